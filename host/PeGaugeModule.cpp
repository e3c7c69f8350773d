#include "host/GaugeModule.h"

#if defined(__i386__)

#include <filesystem>

#include "host/GaugeGuard.h"
#include "host/HostFpu.h"
#include "host/WindowsImports.h"
#include "host/pe/PeModule.h"

namespace {

constexpr uint32_t BitmapResourceType = 2;
constexpr uint32_t ImportTableOrdinal = 1;
constexpr uint32_t LinkageOrdinal = 2;

ModuleMemory MemoryOf(const PeModule& image, const std::string& path) {
    const auto base = reinterpret_cast<uintptr_t>(image.Base());
    std::vector<MemoryRange> ranges;
    for (const PeSpan& span : image.Spans()) {
        unsigned access = 0;
        access |= (span.access & PeRead) != 0 ? MemoryRead : 0;
        access |= (span.access & PeWrite) != 0 ? MemoryWrite : 0;
        access |= (span.access & PeExecute) != 0 ? MemoryExecute : 0;
        ranges.push_back({base + span.offset, base + span.offset + span.length, access});
    }
    return ModuleMemory(std::filesystem::path(path).filename().string(), base, std::move(ranges));
}

// The entry routine runs guarded as every other call into the module does.
PeModule::CallRunner GuardedIn(const ModuleMemory& memory) {
    return [&memory](const std::function<void()>& call, std::string& error) {
        const HostFpu::State found = HostFpu::EnterGauge();
        GaugeGuard::Fault fault;
        if (!GaugeGuard::RunCall(call, memory, {"DllMain"}, fault)) {
            HostFpu::RecoverFromFault(found);
            error = GaugeGuard::Describe(fault, memory);
            return false;
        }
        HostFpu::LeaveGauge(found);
        return true;
    };
}

class PeGaugeModule final : public GaugeModule {
public:
    PeGaugeModule(std::unique_ptr<PeModule> image, ModuleMemory memory)
        : image(std::move(image)), memory(std::move(memory)) {}
    ~PeGaugeModule() override { image->Detach(GuardedIn(memory)); }

    void* Handle() const override { return image->Base(); }
    ::Linkage* LinkageRecord() const override {
        return static_cast<::Linkage*>(image->ExportByOrdinal(LinkageOrdinal));
    }
    ::ImportTable* ImportTableRecord() const override {
        return static_cast<::ImportTable*>(image->ExportByOrdinal(ImportTableOrdinal));
    }
    bool Contains(const void* address) const override { return image->Contains(address); }

    std::vector<ModuleBitmap> Bitmaps(std::vector<std::string>&) const override {
        std::vector<ModuleBitmap> bitmaps;
        for (uint32_t id : image->ResourceIds(BitmapResourceType)) {
            if (auto resource = image->FindResource(BitmapResourceType, id)) {
                bitmaps.push_back({static_cast<int32_t>(id), resource->bytes, resource->size, false});
            }
        }
        return bitmaps;
    }

    const ModuleMemory& Memory() const override { return memory; }
    void Abandon() override { image->Abandon(); }

private:
    std::unique_ptr<PeModule> image;
    ModuleMemory memory;
};

}  // namespace

std::unique_ptr<GaugeModule> LoadPeGaugeModule(const std::string& path, std::string& error) {
    // The loader's errors already begin with the path.
    std::unique_ptr<PeModule> image = PeModule::Load(path, WindowsImport, error);
    if (image == nullptr) {
        error = "cannot load " + error;
        return nullptr;
    }
    if (image->ExportByOrdinal(ImportTableOrdinal) == nullptr || image->ExportByOrdinal(LinkageOrdinal) == nullptr) {
        error = path + " exports no ImportTable (ordinal 1) or no Linkage (ordinal 2)";
        return nullptr;
    }
    ModuleMemory memory = MemoryOf(*image, path);
    if (!image->Attach(error, GuardedIn(memory))) {
        // A routine that faulted is not run again to detach.
        image->Abandon();
        error = "cannot load " + path + ": " + error;
        return nullptr;
    }
    return std::make_unique<PeGaugeModule>(std::move(image), std::move(memory));
}

#else

std::unique_ptr<GaugeModule> LoadPeGaugeModule(const std::string& path, std::string& error) {
    error = "cannot load " + path + ": a .gau holds 32-bit x86 code, which runs only in the 32-bit host "
            "(dist/bin32/gauge-bench)";
    return nullptr;
}

#endif
