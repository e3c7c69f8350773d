/*
 * Reads the image's export directory into PeExports: first the address table, indexed by ordinal
 * minus the base, then the name table mapping each name to its ordinal. ReadPeExports starts from
 * an empty PeExports, succeeds with no exports when the directory RVA is 0, and runs ReadAddresses
 * before ReadNames. Every count and total length is capped before use, so a malformed directory
 * cannot ask for huge tables. RvaOf answers lookups afterwards and gives 0 for ordinals out of
 * range, unused or forwarded.
 */
#include "host/pe/PeExports.h"

#include "host/pe/PeText.h"

namespace {

constexpr uint64_t MaxOrdinal = 0xFFFF;
constexpr uint32_t MaxExportNames = 65536;
constexpr size_t MaxExportNameLength = 4096;
constexpr size_t MaxExportNameBytes = 1u << 20;  // over every name; overlapping names could add up to far more

bool ReadAddresses(const PeImageView& image, const std::vector<PeSpan>& spans, const ExportDirectory& directory,
                   PeExports& exports, std::string& error) {
    // A count of 0 is skipped, because base + 0 - 1 would fall below the base. The sum is done in
    // 64 bits, so a base near 2^32 cannot wrap: base 1 with 65535 functions ends at 65535 and
    // passes, while 65536 functions would end at 65536 and fail.
    if (directory.numberOfFunctions != 0 &&
        uint64_t{directory.ordinalBase} + directory.numberOfFunctions - 1 > MaxOrdinal) {
        error = "malformed: export ordinals from " + std::to_string(directory.ordinalBase) + " to " +
                std::to_string(uint64_t{directory.ordinalBase} + directory.numberOfFunctions - 1) + " run past 65535";
        return false;
    }
    // The length is computed in 64 bits, and a null pointer means the whole table does not lie
    // inside the image.
    const unsigned char* table = image.At(directory.addressOfFunctions, uint64_t{directory.numberOfFunctions} * 4);
    if (table == nullptr) {
        error = "malformed: the export address table (" + std::to_string(directory.numberOfFunctions) +
                " entries at RVA " + PeHex(directory.addressOfFunctions) + ") lies outside the image";
        return false;
    }
    exports.ordinalBase = directory.ordinalBase;
    exports.rvas.resize(directory.numberOfFunctions);
    for (uint32_t index = 0; index < directory.numberOfFunctions; ++index) {
        const uint32_t rva = LoadLe32(table + uint64_t{index} * 4);
        // An RVA of 0 marks an unused ordinal and is kept without a range check.
        if (rva != 0 && !PeRangeReadable(spans, rva, 1)) {
            error = "malformed: export ordinal " + std::to_string(directory.ordinalBase + index) + " at RVA " +
                    PeHex(rva) + " lies outside the readable sections of the image";
            return false;
        }
        exports.rvas[index] = rva;
    }
    return true;
}

bool ReadNames(const PeImageView& image, const ExportDirectory& directory, PeExports& exports, std::string& error) {
    const uint64_t count = directory.numberOfNames;
    const unsigned char* names = image.At(directory.addressOfNames, count * 4);
    const unsigned char* indexes = image.At(directory.addressOfNameOrdinals, count * 2);
    // count comes from a 32-bit field, so count * 4 above cannot overflow 64 bits even before this
    // cap.
    if (count > MaxExportNames || names == nullptr || indexes == nullptr) {
        error = "malformed: the export name tables (" + std::to_string(count) + " names at RVA " +
                PeHex(directory.addressOfNames) + ") lie outside the image or are too long";
        return false;
    }
    size_t nameBytes = 0;
    for (uint64_t entry = 0; entry < count; ++entry) {
        const uint32_t nameRva = LoadLe32(names + entry * 4);
        // The name-ordinal entry is an index into the address table, relative to ordinalBase, not
        // an ordinal itself.
        const uint16_t index = LoadLe16(indexes + entry * 2);
        const std::optional<std::string_view> name = image.Text(nameRva, MaxExportNameLength);
        if (!name || index >= directory.numberOfFunctions) {
            error = "malformed: export name " + std::to_string(entry) + " (at RVA " + PeHex(nameRva) +
                    ") lies outside the image or refers to ordinal index " + std::to_string(index) +
                    " beyond the address table";
            return false;
        }
        nameBytes += name->size();
        // Without this cap, 65536 names of 4096 bytes each could add up to 256 MiB.
        if (nameBytes > MaxExportNameBytes) {
            error = "unsupported: the export names add up to more than 1 MiB";
            return false;
        }
        // emplace keeps the first ordinal when a name appears twice.
        exports.ordinalByName.emplace(*name, directory.ordinalBase + index);
    }
    return true;
}

}  // namespace

uint32_t PeExports::RvaOf(uint32_t ordinal) const {
    // After the first test the subtraction cannot wrap: with base 1 and 3 entries, ordinal 4 gives
    // 3, which is not below 3, so 0.
    if (ordinal < ordinalBase || ordinal - ordinalBase >= rvas.size()) {
        return 0;
    }
    const uint32_t rva = rvas[ordinal - ordinalBase];
    // Written as a subtraction so that rva + size cannot overflow; an RVA that points inside the
    // export directory's own range is text naming another DLL's export.
    const bool forwarded = rva >= directory.rva && rva - directory.rva < directory.size;
    return forwarded ? 0 : rva;
}

bool ReadPeExports(const PeHeaders& headers, const PeImageView& image, const std::vector<PeSpan>& spans,
                   PeExports& exports, std::string& error) {
    // Resetting first keeps anything from an earlier read out of this one.
    exports = PeExports{};
    exports.directory = headers.directories[ExportDirectoryIndex];
    if (exports.directory.rva == 0) {
        return true;
    }
    const unsigned char* bytes = image.At(exports.directory.rva, ExportDirectory::Size);
    if (bytes == nullptr) {
        error = "malformed: the export directory at RVA " + PeHex(exports.directory.rva) + " is cut short";
        return false;
    }
    const ExportDirectory directory = ExportDirectory::Read(bytes);
    return ReadAddresses(image, spans, directory, exports, error) && ReadNames(image, directory, exports, error);
}
