/*
 * Binds an image's imports in place. It walks the descriptor table until an entry whose name and
 * address table are both 0, and each descriptor's lookup table until its zero entry. Every named
 * function goes through the resolver, and its address is stored in the matching slot of the
 * address table. One counter, shared across all DLLs, caps how many functions are bound. The first
 * failure sets error and stops the walk, and slots written before it keep their addresses.
 */
#include "host/pe/PeImports.h"

#include "host/pe/PeText.h"

namespace {

// Text rejects a name longer than its limit just as it rejects an unterminated one, so both
// produce the same message.
constexpr size_t MaxDllNameLength = 255;
constexpr size_t MaxFunctionNameLength = 4096;
constexpr uint32_t MaxImports = 65536;  // over every DLL; keeps a hostile image from asking forever

// A slot holds 4 bytes. On a 64-bit host the resolver may return an address above 4 GiB, while on
// a 32-bit host every address fits.
bool FitsIn32Bits(uintptr_t address) {
    if constexpr (sizeof(uintptr_t) > 4) {
        return address <= UINT32_MAX;
    }
    return true;
}

bool BindFunction(const PeImageView& image, std::string_view dll, uint32_t lookup, uint64_t slotRva,
                  const PeImportResolver& resolve, std::string& error) {
    if ((lookup & ImportByOrdinalFlag) != 0) {
        error = "unsupported: imports " + PePrintable(dll) + "!#" + std::to_string(lookup & 0xFFFF) +
                " by ordinal; the host binds imports by name only";
        return false;
    }
    // A two-byte hint comes before the name.
    const std::optional<std::string_view> function = image.Text(lookup + 2, MaxFunctionNameLength);
    if (!function || function->empty()) {
        error = "malformed: an import from " + PePrintable(dll) + " names its function at RVA " + PeHex(lookup) +
                ", outside the image or unterminated";
        return false;
    }
    // The slot is checked before the resolver is asked, so a broken address table fails without a
    // lookup.
    unsigned char* slot = image.At(slotRva, 4);
    if (slot == nullptr) {
        error = "malformed: the import address table of " + PePrintable(dll) + " runs past the image";
        return false;
    }
    const uintptr_t address = resolve(dll, *function);
    if (address == 0) {
        error = "imports " + PePrintable(dll) + "!" + PePrintable(*function) + ", which the host does not provide";
        return false;
    }
    if (!FitsIn32Bits(address)) {
        error = "the host's address " + PeHex(address) + " for " + PePrintable(dll) + "!" + PePrintable(*function) +
                " does not fit 32 bits";
        return false;
    }
    StoreLe32(slot, static_cast<uint32_t>(address));
    return true;
}

bool BindDll(const PeImageView& image, const ImportDescriptor& descriptor, const PeImportResolver& resolve,
             uint32_t& bound, std::string& error) {
    const std::optional<std::string_view> dll = image.Text(descriptor.name, MaxDllNameLength);
    if (!dll || dll->empty()) {
        error = "malformed: an import descriptor names its DLL at RVA " + PeHex(descriptor.name) +
                ", outside the image, unterminated or empty";
        return false;
    }
    // When the address table doubles as the lookup table, each entry is read before BindFunction
    // overwrites that same slot, so the walk still sees the original entries.
    const uint32_t lookupTable =
        descriptor.originalFirstThunk != 0 ? descriptor.originalFirstThunk : descriptor.firstThunk;
    // index and the sums built from it are 64-bit, so a table near the top of the 32-bit range
    // runs past the image instead of wrapping back into it.
    for (uint64_t index = 0;; ++index) {
        const std::optional<uint32_t> lookup = image.Le32(lookupTable + index * 4);
        if (!lookup) {
            error = "malformed: the import lookup table of " + PePrintable(*dll) + " runs past the image";
            return false;
        }
        if (*lookup == 0) {
            return true;
        }
        // Counted before binding, so the 65537th function over all DLLs fails even if it would
        // resolve.
        if (++bound > MaxImports) {
            error = "unsupported: the image imports more than " + std::to_string(MaxImports) + " functions";
            return false;
        }
        if (!BindFunction(image, *dll, *lookup, descriptor.firstThunk + index * 4, resolve, error)) {
            return false;
        }
    }
}

}  // namespace

bool BindPeImports(const PeHeaders& headers, const PeImageView& image, const PeImportResolver& resolve,
                   std::string& error) {
    const DataDirectory directory = headers.directories[ImportDirectoryIndex];
    if (directory.rva == 0) {
        return true;
    }
    uint32_t bound = 0;
    for (uint64_t rva = directory.rva;; rva += ImportDescriptor::Size) {
        const unsigned char* bytes = image.At(rva, ImportDescriptor::Size);
        if (bytes == nullptr) {
            error = "malformed: the import descriptors run past the image without an empty one to end them";
            return false;
        }
        const ImportDescriptor descriptor = ImportDescriptor::Read(bytes);
        if (descriptor.name == 0 && descriptor.firstThunk == 0) {
            return true;
        }
        if (descriptor.name == 0 || descriptor.firstThunk == 0) {
            error = "malformed: the import descriptor at RVA " + PeHex(rva) + " lacks a DLL name or an address table";
            return false;
        }
        if (!BindDll(image, descriptor, resolve, bound, error)) {
            return false;
        }
    }
}
