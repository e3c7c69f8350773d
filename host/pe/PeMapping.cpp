/*
 * Places an image in anonymous private pages and later sets their protection. Reserve maps zeroed
 * read-write pages: at the preferred base for an image that cannot be relocated, and anywhere
 * otherwise. It keeps them only if they end at or below 4 GiB. MapPeImage then copies the headers
 * and each section's file bytes into them. ProtectPeImage can leave pages unwritable, so it has to
 * come after every write into the image. PeMapping owns the pages: its destructor and move
 * assignment unmap them, and a moved-from mapping holds null.
 */
#include "host/pe/PeMapping.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "host/pe/PeSpans.h"
#include "host/pe/PeText.h"

namespace {

int ProtectionOf(unsigned access) {
    int protection = PROT_NONE;
    if ((access & PeRead) != 0) {
        protection |= PROT_READ;
    }
    if ((access & PeWrite) != 0) {
        protection |= PROT_WRITE;
    }
    if ((access & PeExecute) != 0) {
        protection |= PROT_EXEC;
    }
    return protection;
}

// With MAP_FIXED_NOREPLACE the call fails rather than replace an existing mapping; without it `at`
// is only a hint, and Reserve compares the result. MAP_32BIT exists only on x86-64; elsewhere only
// Reserve's 4 GiB check keeps the image low.
void* MapPages(size_t size, uint32_t at) {
    int flags = MAP_PRIVATE | MAP_ANONYMOUS;
    if (at != 0) {
#if defined(MAP_FIXED_NOREPLACE)
        flags |= MAP_FIXED_NOREPLACE;
#endif
    } else {
#if defined(__x86_64__)
        flags |= MAP_32BIT;
#endif
    }
    void* address = reinterpret_cast<void*>(static_cast<uintptr_t>(at));
    return mmap(address, size, PROT_READ | PROT_WRITE, flags, -1, 0);
}

// A relocations-stripped flag or an empty relocation directory leaves the image's addresses
// unadjustable, so it must sit at imageBase.
bool NeedsPreferredBase(const PeHeaders& headers) {
    return (headers.characteristics & FileRelocationsStripped) != 0 ||
           headers.directories[RelocationDirectoryIndex].rva == 0;
}

}  // namespace

PeMapping::PeMapping(PeMapping&& other) noexcept
    : base(std::exchange(other.base, nullptr)), size(std::exchange(other.size, 0)) {}

PeMapping& PeMapping::operator=(PeMapping&& other) noexcept {
    // Without this check, a self-move would unmap the pages it then keeps.
    if (this != &other) {
        if (base != nullptr) {
            munmap(base, size);
        }
        base = std::exchange(other.base, nullptr);
        size = std::exchange(other.size, 0);
    }
    return *this;
}

PeMapping::~PeMapping() {
    if (base != nullptr) {
        munmap(base, size);
    }
}

bool PeMapping::Reserve(size_t size, uint32_t at, PeMapping& mapping, std::string& error) {
    void* pages = MapPages(size, at);
    if (pages == MAP_FAILED) {
        error = "cannot map " + std::to_string(size) + " bytes for the image" +
                (at != 0 ? " at its preferred base " + PeHex(at) : std::string()) + ": " + std::strerror(errno);
        return false;
    }
    // reserved owns the pages from here, so each failed check below unmaps them on return, and
    // mapping is replaced only on success.
    PeMapping reserved;
    reserved.base = static_cast<unsigned char*>(pages);
    reserved.size = size;
    const uint64_t address = reinterpret_cast<uintptr_t>(pages);
    if (at != 0 && address != at) {
        error = "cannot map the image at its preferred base " + PeHex(at) + ": the address is taken";
        return false;
    }
    // The end is compared in 64 bits. Pages at 0xFFFFF000 of size 0x2000 end at 0x100001000 and
    // are refused, while an end of exactly 2^32 passes.
    if (address + size > uint64_t{1} << 32) {
        error = "cannot map the image below 4 GiB (the system gave " + PeHex(address) + ")";
        return false;
    }
    mapping = std::move(reserved);
    return true;
}

bool PeMapping::Protect(size_t offset, size_t length, unsigned access, std::string& error) {
    if (length != 0 && mprotect(base + offset, length, ProtectionOf(access)) != 0) {
        error = "cannot protect the image's pages at RVA " + PeHex(offset) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool MapPeImage(const unsigned char* bytes, const PeHeaders& headers, PeMapping& mapping, std::string& error) {
    const uint32_t at = NeedsPreferredBase(headers) ? headers.imageBase : 0;
    if (NeedsPreferredBase(headers) && at == 0) {
        error = "unsupported: the image has no base relocations and a preferred base of 0";
        return false;
    }
    if (!PeMapping::Reserve(headers.MappedSize(), at, mapping, error)) {
        return false;
    }
    // The pages start zeroed, so bytes past each copySize and the gaps between sections read as 0.
    std::memcpy(mapping.Base(), bytes, headers.sizeOfHeaders);
    for (const PeSection& section : headers.sections) {
        if (section.copySize != 0) {
            std::memcpy(mapping.Base() + section.virtualAddress, bytes + section.rawOffset, section.copySize);
        }
    }
    return true;
}

bool ProtectPeImage(const PeHeaders& headers, PeMapping& mapping, std::string& error) {
    // Every page first loses all access, so any page that no span covers stays inaccessible.
    if (!mapping.Protect(0, mapping.Size(), PeNoAccess, error)) {
        return false;
    }
    for (const PeSpan& span : PeImageSpans(headers)) {
        if (!mapping.Protect(span.offset, span.length, span.access, error)) {
            return false;
        }
    }
    return true;
}
