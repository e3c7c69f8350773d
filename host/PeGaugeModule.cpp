#include "host/GaugeModule.h"

#if defined(__i386__)

#include "host/WindowsImports.h"
#include "host/pe/PeModule.h"

namespace {

constexpr uint32_t BitmapResourceType = 2;
constexpr uint32_t ImportTableOrdinal = 1;
constexpr uint32_t LinkageOrdinal = 2;

class PeGaugeModule final : public GaugeModule {
public:
    explicit PeGaugeModule(std::unique_ptr<PeModule> image) : image(std::move(image)) {}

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

private:
    std::unique_ptr<PeModule> image;
};

}  // namespace

std::unique_ptr<GaugeModule> LoadPeGaugeModule(const std::string& path, std::string& error) {
    // The loader's errors already begin with the path.
    std::unique_ptr<PeModule> image = PeModule::Load(path, WindowsImport, error);
    if (image == nullptr) {
        error = "cannot load " + error;
        return nullptr;
    }
    if (!image->Attach(error)) {
        error = "cannot load " + path + ": " + error;
        return nullptr;
    }
    if (image->ExportByOrdinal(ImportTableOrdinal) == nullptr || image->ExportByOrdinal(LinkageOrdinal) == nullptr) {
        error = path + " exports no ImportTable (ordinal 1) or no Linkage (ordinal 2)";
        return nullptr;
    }
    return std::make_unique<PeGaugeModule>(std::move(image));
}

#else

std::unique_ptr<GaugeModule> LoadPeGaugeModule(const std::string& path, std::string& error) {
    error = "cannot load " + path + ": a .gau holds 32-bit x86 code, which runs only in the 32-bit host "
            "(dist/bin32/gauge-bench)";
    return nullptr;
}

#endif
