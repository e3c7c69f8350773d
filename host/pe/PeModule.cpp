/*
 * Loads a DLL from a file or a buffer. LoadBytes checks the headers, maps the image, applies
 * relocations, binds imports, reads exports and resources, then protects the pages. It stops at
 * the first failure, and the mapping is dropped with it. Protection comes last because the earlier
 * steps write into the pages. The module keeps the mapping, spans, export and resource tables,
 * image size and entry point, and answers each lookup with a pointer into its mapping. Attach and
 * Detach run the entry routine, which only an i386 build can call; the destructor detaches.
 */
#include "host/pe/PeModule.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/pe/PeRelocations.h"
#include "host/pe/PeSpans.h"

namespace {

constexpr long MaxFileSize = 128L << 20;
#if defined(__i386__)
constexpr uint32_t ProcessDetach = 0;
constexpr uint32_t ProcessAttach = 1;

using EntryRoutine = int(__attribute__((stdcall)) *)(void* instance, uint32_t reason, void* reserved);

// False when the routine said FALSE, or the runner found that it faulted.
bool CallEntry(void* base, uint32_t entryPoint, uint32_t reason, const PeModule::CallRunner& run, std::string& error) {
    const auto entry = reinterpret_cast<EntryRoutine>(static_cast<unsigned char*>(base) + entryPoint);
    bool said = false;
    // The call is wrapped so that a runner can make it its own way. said stays false unless the
    // routine returns nonzero.
    const std::function<void()> call = [&] { said = entry(base, reason, nullptr) != 0; };
    if (!run) {
        call();
        return said;
    }
    // A runner failure fails the call even if said was set, and its reason comes back through
    // error.
    return run(call, error) && said;
}
#endif

bool ReadFile(const std::string& path, std::vector<unsigned char>& bytes, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot open: " + std::string(std::strerror(errno));
        return false;
    }
    // ftell gives -1 on failure, and size stays -1 when the seek to the end fails; both cases land
    // in the size < 0 branch.
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        size = std::ftell(file);
    }
    if (size < 0 || size > MaxFileSize || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        // Only an oversized file gets its own message. A failed size read and a failed seek back
        // share one message.
        error = size > MaxFileSize ? "unsupported: the file is larger than 128 MiB" : "cannot read the file's size";
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    const bool complete = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    if (!complete) {
        error = "cannot read the whole file";
    }
    return complete;
}

}  // namespace

std::unique_ptr<PeModule> PeModule::Load(const std::string& path, const PeImportResolver& resolve, std::string& error) {
    std::vector<unsigned char> bytes;
    std::unique_ptr<PeModule> module;
    if (ReadFile(path, bytes, error)) {
        module = LoadBytes(bytes.data(), bytes.size(), resolve, error);
    }
    // Failures from reading and from loading both get the path put in front.
    if (module == nullptr) {
        error = path + ": " + error;
    }
    return module;
}

std::unique_ptr<PeModule> PeModule::LoadBytes(const unsigned char* bytes, size_t size, const PeImportResolver& resolve,
                                              std::string& error) {
    PeHeaders headers;
    PeMapping mapping;
    if (!ReadPeHeaders(bytes, size, headers, error) || !MapPeImage(bytes, headers, mapping, error)) {
        return nullptr;
    }
    // The view spans sizeOfImage rather than the page-rounded mapping, so the image's tables
    // cannot reach the padding past it.
    const PeImageView image(mapping.Base(), headers.sizeOfImage);
    // Computed once: exports and resources are checked against these spans, and the module keeps
    // them.
    const std::vector<PeSpan> spans = PeImageSpans(headers);
    PeExports exports;
    PeResources resources;
    if (!RelocatePeImage(headers, image, error) || !BindPeImports(headers, image, resolve, error) ||
        !ReadPeExports(headers, image, spans, exports, error) ||
        !ReadPeResources(headers, image, spans, resources, error) || !ProtectPeImage(headers, mapping, error)) {
        return nullptr;
    }
    // Cleared so that success always returns an empty error.
    error.clear();
    return std::unique_ptr<PeModule>(
        new PeModule(std::move(mapping), headers, spans, std::move(exports), std::move(resources)));
}

PeModule::PeModule(PeMapping mapping, const PeHeaders& headers, std::vector<PeSpan> spans, PeExports exports,
                   PeResources resources)
    : mapping(std::move(mapping)),
      sizeOfImage(headers.sizeOfImage),
      entryPoint(headers.entryPoint),
      spans(std::move(spans)),
      exports(std::move(exports)),
      resources(std::move(resources)) {}

PeModule::~PeModule() {
    Detach();
}

bool PeModule::Attach(std::string& error, const CallRunner& run) {
    // Without an entry point there is nothing to call, so the module counts as attached. An
    // already attached module is never entered twice.
    if (attached || entryPoint == 0) {
        attached = true;
        return true;
    }
#if defined(__i386__)
    // An empty fault is reported as the routine's refusal; any text the runner set is reported
    // instead.
    if (std::string fault; !CallEntry(Base(), entryPoint, ProcessAttach, run, fault)) {
        error = fault.empty() ? "the library's entry routine refused DLL_PROCESS_ATTACH"
                              : "the library's entry routine " + fault;
        return false;
    }
    attached = true;
    return true;
#else
    (void)run;
    error = "the library's entry routine is 32-bit x86 code, which only an i386 host can run";
    return false;
#endif
}

void PeModule::Detach(const CallRunner& run) {
#if defined(__i386__)
    if (attached && entryPoint != 0) {
        // Cleared before the call, so a later Detach or the destructor does not run the routine a
        // second time. The routine's answer is ignored.
        attached = false;
        std::string fault;
        CallEntry(Base(), entryPoint, ProcessDetach, run, fault);
    }
#else
    (void)run;
#endif
    attached = false;
}

bool PeModule::Contains(const void* address) const {
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    const uintptr_t base = reinterpret_cast<uintptr_t>(Base());
    // at - base is taken only when at >= base, so it cannot wrap. With base 0x10000000 and
    // sizeOfImage 0x5000, 0x10004FFF is inside and 0x10005000 is not.
    return at >= base && at - base < sizeOfImage;
}

void* PeModule::ExportByOrdinal(uint32_t ordinal) const {
    const uint32_t rva = exports.RvaOf(ordinal);
    // An RVA of 0 marks an ordinal with no export, which gives null.
    return rva != 0 ? mapping.Base() + rva : nullptr;
}

void* PeModule::ExportByName(std::string_view name) const {
    const auto found = exports.ordinalByName.find(name);
    return found != exports.ordinalByName.end() ? ExportByOrdinal(found->second) : nullptr;
}

// Ordinals run from ordinalBase, one per table slot, with empty slots skipped: base 5 with RVAs
// {a, 0, b} gives {5, 7}.
std::vector<uint32_t> PeModule::ExportOrdinals() const {
    std::vector<uint32_t> ordinals;
    for (size_t index = 0; index < exports.rvas.size(); ++index) {
        const uint32_t ordinal = exports.ordinalBase + static_cast<uint32_t>(index);
        if (exports.RvaOf(ordinal) != 0) {
            ordinals.push_back(ordinal);
        }
    }
    return ordinals;
}

std::optional<PeModule::Resource> PeModule::FindResource(uint32_t type, uint32_t id) const {
    const auto ofType = resources.byType.find(type);
    if (ofType == resources.byType.end()) {
        return std::nullopt;
    }
    const auto found = ofType->second.find(id);
    if (found == ofType->second.end()) {
        return std::nullopt;
    }
    // Looked up by type, then by id, and returned as a pointer into the mapped image together with
    // the entry's size.
    return Resource{mapping.Base() + found->second.rva, found->second.size};
}

std::vector<uint32_t> PeModule::ResourceIds(uint32_t type) const {
    std::vector<uint32_t> ids;
    const auto ofType = resources.byType.find(type);
    if (ofType != resources.byType.end()) {
        for (const auto& [id, data] : ofType->second) {
            ids.push_back(id);
        }
    }
    return ids;
}

std::vector<uint32_t> PeModule::ResourceTypes() const {
    std::vector<uint32_t> types;
    for (const auto& [type, ofType] : resources.byType) {
        types.push_back(type);
    }
    return types;
}
