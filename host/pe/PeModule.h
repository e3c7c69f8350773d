#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/pe/PeExports.h"
#include "host/pe/PeImports.h"  // PeImportResolver
#include "host/pe/PeMapping.h"
#include "host/pe/PeResources.h"
#include "host/pe/PeSpans.h"

// A 32-bit x86 DLL loaded into this process: mapped below 4 GiB, relocated,
// its imports bound, each section protected as it asks. Its code can only run
// in an i386 process; elsewhere the image is data to read.
class PeModule {
public:
    // Reads, checks and maps the file. Returns null with a one-line error for
    // a malformed, truncated or unsupported file, or an import the resolver
    // does not know, e.g. "imports USER32.dll!MessageBoxA, which the host
    // does not provide".
    static std::unique_ptr<PeModule> Load(const std::string& path, const PeImportResolver& resolve, std::string& error);
    static std::unique_ptr<PeModule> LoadBytes(const unsigned char* bytes, size_t size, const PeImportResolver& resolve,
                                               std::string& error);

    PeModule(const PeModule&) = delete;
    PeModule& operator=(const PeModule&) = delete;
    // Detaches the library if it was attached, then unmaps it.
    ~PeModule();

    // How the entry routine is run: directly by default; a host may run it
    // guarded, and say false with the reason when it faulted.
    using CallRunner = std::function<bool(const std::function<void()>& call, std::string& error)>;

    // Calls the entry routine, a stdcall BOOL (HINSTANCE, DWORD reason,
    // LPVOID), with DLL_PROCESS_ATTACH; FALSE is an error. An image without
    // an entry point attaches trivially; one with an entry point only in an
    // i386 process.
    bool Attach(std::string& error, const CallRunner& run = {});
    // Calls it with DLL_PROCESS_DETACH if attached; the destructor does so
    // directly otherwise.
    void Detach(const CallRunner& run = {});
    // Its code is not to run again, not even to detach.
    void Abandon() { attached = false; }

    void* Base() const { return mapping.Base(); }  // the module handle (HINSTANCE)
    size_t Size() const { return sizeOfImage; }    // SizeOfImage
    bool Contains(const void* address) const;

    void* ExportByOrdinal(uint32_t ordinal) const;  // null if none or forwarded
    void* ExportByName(std::string_view name) const;
    std::vector<uint32_t> ExportOrdinals() const;  // every ordinal with an export, ascending

    struct Resource {
        const unsigned char* bytes;  // inside the image, readable
        size_t size;
    };
    // The resource of a numeric type and id (its first language), e.g. type
    // RT_BITMAP = 2.
    std::optional<Resource> FindResource(uint32_t type, uint32_t id) const;
    std::vector<uint32_t> ResourceIds(uint32_t type) const;  // numeric ids of that type, ascending
    std::vector<uint32_t> ResourceTypes() const;             // numeric types, ascending

    // The image's pages as they are protected: the headers, then each section.
    const std::vector<PeSpan>& Spans() const { return spans; }

private:
    PeModule(PeMapping mapping, const PeHeaders& headers, std::vector<PeSpan> spans, PeExports exports,
             PeResources resources);

    PeMapping mapping;
    uint32_t sizeOfImage;
    uint32_t entryPoint;
    std::vector<PeSpan> spans;
    PeExports exports;
    PeResources resources;
    bool attached = false;
};
