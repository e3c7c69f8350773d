#include <dlfcn.h>

#include "host/GaugeModule.h"
#include "winshim/NativeBitmaps.h"

namespace {

class SharedObjectModule final : public GaugeModule {
public:
    SharedObjectModule(void* handle, ::Linkage* linkage, ::ImportTable* importTable)
        : handle(handle), linkage(linkage), importTable(importTable) {}
    ~SharedObjectModule() override { dlclose(handle); }

    void* Handle() const override { return handle; }
    ::Linkage* LinkageRecord() const override { return linkage; }
    ::ImportTable* ImportTableRecord() const override { return importTable; }

    bool Contains(const void* address) const override {
        Dl_info ours{};
        Dl_info theirs{};
        return dladdr(linkage, &ours) != 0 && dladdr(address, &theirs) != 0 &&
               ours.dli_fbase == theirs.dli_fbase;
    }

    std::vector<ModuleBitmap> Bitmaps(std::vector<std::string>& errors) const override {
        std::vector<ModuleBitmap> bitmaps;
        const auto* table = static_cast<const NativeBitmap*>(dlsym(handle, NativeBitmapsSymbol));
        if (table == nullptr) {
            errors.push_back("the module exports no NativeBitmaps table");
            return bitmaps;
        }
        for (; table->bytes != nullptr; ++table) {
            bitmaps.push_back({table->resourceId, table->bytes, table->size, true});
        }
        return bitmaps;
    }

private:
    void* handle;
    ::Linkage* linkage;
    ::ImportTable* importTable;
};

}  // namespace

std::unique_ptr<GaugeModule> LoadSharedObjectModule(const std::string& path, std::string& error) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = "cannot load " + path + ": " + (reason != nullptr ? reason : "unknown");
        return nullptr;
    }
    auto* linkage = static_cast<::Linkage*>(dlsym(handle, "Linkage"));
    auto* importTable = static_cast<::ImportTable*>(dlsym(handle, "ImportTable"));
    if (linkage == nullptr || importTable == nullptr) {
        dlclose(handle);
        error = path + " exports no Linkage or no ImportTable";
        return nullptr;
    }
    return std::make_unique<SharedObjectModule>(handle, linkage, importTable);
}

std::unique_ptr<GaugeModule> LoadGaugeModule(const std::string& path, std::string& error) {
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".gau") == 0) {
        return LoadPeGaugeModule(path, error);
    }
    return LoadSharedObjectModule(path, error);
}
