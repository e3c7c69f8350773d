#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/pe/PeFile.h"

// Anonymous pages that hold an image, below 4 GiB so that the image's 32-bit
// addresses are real ones; unmapped when it goes.
class PeMapping {
public:
    PeMapping() = default;
    PeMapping(PeMapping&& other) noexcept;
    PeMapping& operator=(PeMapping&& other) noexcept;
    PeMapping(const PeMapping&) = delete;
    PeMapping& operator=(const PeMapping&) = delete;
    ~PeMapping();

    // size bytes of zeroed read-write pages anywhere below 4 GiB, or exactly
    // at address `at` when it is not 0.
    static bool Reserve(size_t size, uint32_t at, PeMapping& mapping, std::string& error);

    unsigned char* Base() const { return base; }
    size_t Size() const { return size; }
    uint32_t Address() const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(base)); }

    // Sets the protection (PeAccess bits) of whole pages.
    bool Protect(size_t offset, size_t length, unsigned access, std::string& error);

private:
    unsigned char* base = nullptr;
    size_t size = 0;
};

// Reserves the image's pages and copies its headers and sections into them.
// An image that cannot be relocated goes at its preferred base or nowhere.
bool MapPeImage(const unsigned char* bytes, const PeHeaders& headers, PeMapping& mapping, std::string& error);

// Gives the headers and each section their protection, and every other page none.
bool ProtectPeImage(const PeHeaders& headers, PeMapping& mapping, std::string& error);
