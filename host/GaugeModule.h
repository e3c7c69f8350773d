#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/HostRecords.h"
#include "host/ModuleMemory.h"

// A loaded gauge module, whichever kind: a native shared object built for
// this host, or the shipped Windows DLL (.gau) mapped by our own PE loader
// (32-bit x86 hosts only). The host reaches both through this.
struct ModuleBitmap {
    int32_t resourceId;
    const unsigned char* bytes;
    size_t size;
    bool fileHeader;  // a whole .bmp file; otherwise a resource (header, palette, pixels)
};

class GaugeModule {
public:
    virtual ~GaugeModule() = default;

    // What the simulator hands GaugeInstall: the module's own handle.
    virtual void* Handle() const = 0;
    virtual ::Linkage* LinkageRecord() const = 0;
    virtual ::ImportTable* ImportTableRecord() const = 0;
    // Whether code or data at this address belongs to the module.
    virtual bool Contains(const void* address) const = 0;
    // The module's bitmaps; errors for any that cannot be listed.
    virtual std::vector<ModuleBitmap> Bitmaps(std::vector<std::string>& errors) const = 0;
    // Its memory, to check what the gauge hands the host against.
    virtual const ModuleMemory& Memory() const = 0;
    // After the gauge died: none of its code runs again, not even its exit
    // code when it goes (a native module then stays mapped until the process
    // ends).
    virtual void Abandon() = 0;
};

// A .gau file (in any case) goes through the PE loader, anything else
// through dlopen; what is not a regular file is refused before it is opened.
std::unique_ptr<GaugeModule> LoadGaugeModule(const std::string& path, std::string& error);
bool IsGauFile(std::string_view path);
std::unique_ptr<GaugeModule> LoadSharedObjectModule(const std::string& path, std::string& error);
std::unique_ptr<GaugeModule> LoadPeGaugeModule(const std::string& path, std::string& error);
