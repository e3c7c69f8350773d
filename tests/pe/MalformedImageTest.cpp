/*
 * Breaks one field of the shipped image per Corruption entry and checks that PeModule::LoadBytes
 * refuses each copy with a one-line message holding that entry's text; a second test cuts the file
 * at header and section boundaries and expects every cut refused. Each corruption gets a
 * FileLayout of the intact original, so offsets come from unbroken headers even after an earlier
 * write in the same lambda. The helpers walk the import, export, relocation and resource
 * directories through that layout. Load copies exactly the given prefix into a fresh vector, so
 * any read past it leaves the allocation.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/pe/PeModule.h"
#include "tests/pe/FileLayout.h"
#include "tests/pe/RecordingResolver.h"
#include "tests/pe/ShippedFiles.h"

// Copies of a real image, each broken in one place, are refused with a
// one-line reason, and without reading outside the bytes they were given
// (the sanitizer build proves that part).

namespace {

using Bytes = std::vector<unsigned char>;

// In a resource entry the top bit marks a subdirectory; in an import lookup entry it marks an
// import by ordinal.
constexpr uint32_t HighBit = 0x80000000;
// Below HighBit, so it is not taken as that flag, yet far past the image.
constexpr uint32_t FarRva = 0x7FFFFFF0;

// File offsets of records inside the image's tables.
size_t ImportDescriptorAt(const FileLayout& layout) {
    // Directory 1 is imports; the first descriptor starts the directory.
    return layout.FileOffset(layout.DirectoryRva(1));
}
size_t ExportDirectoryAt(const FileLayout& layout) {
    return layout.FileOffset(layout.DirectoryRva(0));
}
size_t ExportTableAt(const Bytes& bytes, const FileLayout& layout, size_t field) {
    // field is an offset inside the export directory: 28 for the address table, 32 for the name
    // pointers, 36 for the name ordinals.
    return layout.FileOffset(GetU32(bytes, ExportDirectoryAt(layout) + field));
}
size_t RelocationsAt(const FileLayout& layout) {
    return layout.FileOffset(layout.DirectoryRva(5));
}
// An offset inside the resource directory, as a file offset.
size_t ResourceAt(const FileLayout& layout, uint32_t offset) {
    // Resource offsets are relative to directory 2's RVA.
    return layout.FileOffset(layout.DirectoryRva(2) + offset);
}
// The offset of the first entry down the type, name and language tables.
uint32_t FirstEntry(const Bytes& bytes, const FileLayout& layout, int level) {
    uint32_t table = 0;
    for (int down = 0; down < level; ++down) {
        // Each table has a 16-byte header, and its first entry's target sits at +4 with the
        // subdirectory bit masked off. Level 0 gives 16, the root's first entry; level 1 follows
        // it to the name table and gives that table's offset + 16; level 2 reaches the language
        // table's first entry.
        table = GetU32(bytes, ResourceAt(layout, table + 16) + 4) & ~HighBit;
    }
    return table + 16;
}
uint32_t FirstDataEntry(const Bytes& bytes, const FileLayout& layout) {
    // The first language entry points to a data entry whose first field is the data's RVA and
    // second its size.
    return GetU32(bytes, ResourceAt(layout, FirstEntry(bytes, layout, 2)) + 4);
}

// apply writes into a copy using offsets from the intact layout; errorPart is text the refusal
// message must contain.
struct Corruption {
    const char* name;
    void (*apply)(Bytes& bytes, const FileLayout& layout);
    const char* errorPart;
};

// gtest prints parameters through PrintTo, so a failure shows the corruption's name instead of raw
// bytes.
void PrintTo(const Corruption& corruption, std::ostream* out) {
    *out << corruption.name;
}

// Offsets follow the PE format: COFF +2 section count, +16 optional header size, +18 and +19
// characteristics; optional header +16 entry point, +28 image base, +32 and +36 alignments, +56
// SizeOfImage, +60 SizeOfHeaders, +92 directory count; section header +8 virtual size, +12
// address, +16 raw size, +20 raw offset, +39 the characteristics' top byte, whose 0x20, 0x40 and
// 0x80 bits mean execute, read and write.
const Corruption Corruptions[] = {
    {"NoMzSignature", [](Bytes& b, const FileLayout&) { b[0] = 'X'; }, "no MZ signature"},
    {"PeOffsetAtTheEnd", [](Bytes& b, const FileLayout&) { PutU32(b, 0x3C, static_cast<uint32_t>(b.size() - 8)); },
     "PE header offset"},
    {"PeOffsetHuge", [](Bytes& b, const FileLayout&) { PutU32(b, 0x3C, 0xFFFFFFF0); }, "PE header offset"},
    {"NoPeSignature", [](Bytes& b, const FileLayout& l) { b[l.peOffset + 1] = 'X'; }, "no PE signature"},
    {"AmdMachine", [](Bytes& b, const FileLayout& l) { PutU16(b, l.coffOffset, 0x8664); }, "machine 0x8664"},
    {"NoSections", [](Bytes& b, const FileLayout& l) { PutU16(b, l.coffOffset + 2, 0); }, "0 sections"},
    {"TooManySections", [](Bytes& b, const FileLayout& l) { PutU16(b, l.coffOffset + 2, 200); }, "200 sections"},
    {"MoreSectionsThanTheHeadersHold", [](Bytes& b, const FileLayout& l) { PutU16(b, l.coffOffset + 2, 90); },
     "SizeOfHeaders"},
    {"NotExecutable", [](Bytes& b, const FileLayout& l) { b[l.coffOffset + 18] &= ~0x02; }, "not an image"},
    {"NotADll", [](Bytes& b, const FileLayout& l) { b[l.coffOffset + 19] &= ~0x20; }, "not a DLL"},
    {"OptionalHeaderTooSmall", [](Bytes& b, const FileLayout& l) { PutU16(b, l.coffOffset + 16, 64); },
     "optional header"},
    {"Pe32PlusMagic", [](Bytes& b, const FileLayout& l) { PutU16(b, l.optionalOffset, 0x20B); }, "PE32+"},
    {"UnknownMagic", [](Bytes& b, const FileLayout& l) { PutU16(b, l.optionalOffset, 0x107); }, "magic 0x107"},
    {"SeventeenDirectories", [](Bytes& b, const FileLayout& l) { PutU32(b, l.optionalOffset + 92, 17); },
     "17 data directories"},
    {"SectionAlignmentBelowAPage", [](Bytes& b, const FileLayout& l) { PutU32(b, l.optionalOffset + 32, 0x200); },
     "section alignment"},
    {"FileAlignmentNotAPowerOfTwo", [](Bytes& b, const FileLayout& l) { PutU32(b, l.optionalOffset + 36, 0x300); },
     "file alignment"},
    {"SizeOfImageHuge", [](Bytes& b, const FileLayout& l) { PutU32(b, l.optionalOffset + 56, 0x7FFFF000); },
     "SizeOfImage"},
    {"SizeOfImageBelowTheDirectories",
     [](Bytes& b, const FileLayout& l) { PutU32(b, l.optionalOffset + 56, l.DirectoryRva(5)); },
     "relocation directory"},
    {"SizeOfHeadersShort", [](Bytes& b, const FileLayout& l) { PutU32(b, l.optionalOffset + 60, 0x100); },
     "SizeOfHeaders"},
    {"PreferredBaseUnaligned", [](Bytes& b, const FileLayout& l) { PutU32(b, l.optionalOffset + 28, l.imageBase + 1); },
     "preferred base"},
    {"DirectoryOutsideTheImage", [](Bytes& b, const FileLayout& l) { PutU32(b, l.DirectoryField(1), FarRva); },
     "import directory"},
    {"TlsDirectory",
     [](Bytes& b, const FileLayout& l) {
         // Directory 9 is TLS; pointing it at the second section for 24 bytes gives the image a
         // TLS directory, which is expected to be refused.
         PutU32(b, l.DirectoryField(9), l.sections[1].virtualAddress);
         PutU32(b, l.DirectoryField(9) + 4, 24);
     },
     "TLS"},
    {"SectionRawDataPastTheFile",
     [](Bytes& b, const FileLayout& l) {
         // Enlarging the last section's raw size by 0x200 is expected to carry its raw data past
         // the file's end.
         PutU32(b, l.sections.back().headerOffset + 16, l.sections.back().rawSize + 0x200);
     },
     "runs past the end of the file"},
    {"SectionRawDataOffsetHuge",
     [](Bytes& b, const FileLayout& l) { PutU32(b, l.sections[0].headerOffset + 20, 0xFFFFFE00); },
     "runs past the end of the file"},
    {"SectionPastTheImage",
     [](Bytes& b, const FileLayout& l) { PutU32(b, l.sections.back().headerOffset + 8, 0x10000); },
     "runs past the end of the image"},
    {"SectionsOverlap",
     [](Bytes& b, const FileLayout& l) { PutU32(b, l.sections[1].headerOffset + 12, l.sections[0].virtualAddress); },
     "overlaps"},
    {"SectionMisaligned",
     [](Bytes& b, const FileLayout& l) {
         // Moving the second section up 0x200 keeps it clear of the first but off page alignment.
         PutU32(b, l.sections[1].headerOffset + 12, l.sections[1].virtualAddress + 0x200);
     },
     "misaligned"},
    {"EntryPointInData",
     [](Bytes& b, const FileLayout& l) { PutU32(b, l.optionalOffset + 16, l.SectionNamed(".data").virtualAddress); },
     "entry point"},
    {"RelocationBlockTooSmall", [](Bytes& b, const FileLayout& l) { PutU32(b, RelocationsAt(l) + 4, 4); }, "bad size"},
    {"RelocationBlockPastItsDirectory",
     [](Bytes& b, const FileLayout& l) { PutU32(b, RelocationsAt(l) + 4, 0x7FFFFFF0); }, "bad size"},
    {"RelocationOutsideTheImage", [](Bytes& b, const FileLayout& l) { PutU32(b, RelocationsAt(l), 0x7FFFF000); },
     "outside the image"},
    {"RelocationOnTheImagesLastBytes",
     [](Bytes& b, const FileLayout& l) {
         // The block's page becomes the image's last page and its first entry a type-3 fixup of
         // four bytes at 0xFFE; with SizeOfImage 0x5000 that covers 0x4FFE to 0x5001, two bytes
         // past the end.
         PutU32(b, RelocationsAt(l), l.sizeOfImage - 0x1000);
         PutU16(b, RelocationsAt(l) + 8, 0x3000 | 0xFFE);
     },
     "outside the image"},
    {"RelocationOfType64Bits", [](Bytes& b, const FileLayout& l) { PutU16(b, RelocationsAt(l) + 8, 0xA000 | 0x004); },
     "relocation type 10"},
    {"ImportDllNameOutsideTheImage",
     [](Bytes& b, const FileLayout& l) { PutU32(b, ImportDescriptorAt(l) + 12, FarRva); }, "names its DLL"},
    {"ImportFunctionNameOutsideTheImage",
     [](Bytes& b, const FileLayout& l) { PutU32(b, l.FileOffset(GetU32(b, ImportDescriptorAt(l))), FarRva); },
     "names its function"},
    {"ImportByOrdinal",
     [](Bytes& b, const FileLayout& l) { PutU32(b, l.FileOffset(GetU32(b, ImportDescriptorAt(l))), HighBit | 5); },
     "by ordinal"},
    {"ImportAddressTablePastTheImage",
     [](Bytes& b, const FileLayout& l) { PutU32(b, ImportDescriptorAt(l) + 16, l.sizeOfImage - 2); },
     "import address table"},
    {"ImportDescriptorWithoutAddressTable",
     [](Bytes& b, const FileLayout& l) { PutU32(b, ImportDescriptorAt(l) + 16, 0); }, "address table"},
    {"ExportOrdinalBasePast65535", [](Bytes& b, const FileLayout& l) { PutU32(b, ExportDirectoryAt(l) + 16, 0xFFFF); },
     "run past 65535"},
    {"ExportCountPast65535", [](Bytes& b, const FileLayout& l) { PutU32(b, ExportDirectoryAt(l) + 20, 0x10000000); },
     "run past 65535"},
    {"ExportAddressTableOutsideTheImage",
     [](Bytes& b, const FileLayout& l) { PutU32(b, ExportDirectoryAt(l) + 28, FarRva); }, "export address table"},
    {"ExportOutsideTheImage", [](Bytes& b, const FileLayout& l) { PutU32(b, ExportTableAt(b, l, 28), FarRva); },
     "export ordinal 1"},
    {"ExportInAnExecuteOnlySection",
     [](Bytes& b, const FileLayout& l) {
         // The first export moves to the entry point in .text, then clearing 0x40 at +39 leaves
         // .text executable but unreadable.
         PutU32(b, ExportTableAt(b, l, 28), l.entryPoint);
         b[l.SectionNamed(".text").headerOffset + 39] &= ~0x40;
     },
     "export ordinal 1"},
    {"ExportNameOutsideTheImage", [](Bytes& b, const FileLayout& l) { PutU32(b, ExportTableAt(b, l, 32), FarRva); },
     "export name 0"},
    {"ExportNameForAMissingOrdinal", [](Bytes& b, const FileLayout& l) { PutU16(b, ExportTableAt(b, l, 36), 5); },
     "beyond the address table"},
    {"ExportNameTablesTooLong", [](Bytes& b, const FileLayout& l) { PutU32(b, ExportDirectoryAt(l) + 24, 0x40000000); },
     "export name tables"},
    {"ResourceTableLeadingToItself",
     [](Bytes& b, const FileLayout& l) { PutU32(b, ResourceAt(l, 16) + 4, HighBit | 0); }, "reached twice"},
    {"ResourceTableLeadingToItsParent",
     [](Bytes& b, const FileLayout& l) { PutU32(b, ResourceAt(l, FirstEntry(b, l, 1)) + 4, HighBit | 0); },
     "reached twice"},
    {"ResourceTableOutOfRange",
     [](Bytes& b, const FileLayout& l) { PutU32(b, ResourceAt(l, 16) + 4, HighBit | 0x7FFFFFF0); },
     "outside the resource directory"},
    {"ResourceEntriesPastTheDirectory", [](Bytes& b, const FileLayout& l) { PutU16(b, ResourceAt(l, 14), 0xFFFF); },
     "run past the resource directory"},
    {"ResourceDataAtTheTypeLevel", [](Bytes& b, const FileLayout& l) { b[ResourceAt(l, 16) + 7] &= 0x7F; },
     "leads to data above"},
    {"ResourceTablesFourLevelsDeep",
     [](Bytes& b, const FileLayout& l) { b[ResourceAt(l, FirstEntry(b, l, 2)) + 7] |= 0x80; }, "deeper"},
    {"ResourceDataEntryOutOfRange",
     [](Bytes& b, const FileLayout& l) { PutU32(b, ResourceAt(l, FirstEntry(b, l, 2)) + 4, 0x7FFFFFF0); },
     "outside the resource directory"},
    {"ResourceDataOutsideTheImage",
     [](Bytes& b, const FileLayout& l) { PutU32(b, ResourceAt(l, FirstDataEntry(b, l)), FarRva); },
     "outside the readable sections"},
    {"ResourceDataRunningPastTheImage",
     [](Bytes& b, const FileLayout& l) { PutU32(b, ResourceAt(l, FirstDataEntry(b, l)) + 4, l.sizeOfImage); },
     "outside the readable sections"},
    {"ResourcesInAnUnreadableSection",
     [](Bytes& b, const FileLayout& l) { b[l.SectionNamed(".rsrc").headerOffset + 39] &= 0x1F; },
     "outside the readable sections"},
};

// SetUp only reads the bytes; each test builds its own FileLayout.
class MalformedImageTest : public testing::TestWithParam<Corruption> {
protected:
    void SetUp() override {
        std::optional<Bytes> read = ReadShippedFile(ShippedFiles[0]);
        if (!read) {
            GTEST_SKIP() << ShippedPath(ShippedFiles[0]) << " is missing: run ./build first";
        }
        original = std::move(*read);
    }

    // Loads exactly these bytes, so that any read past them is out of bounds.
    std::unique_ptr<PeModule> Load(const unsigned char* bytes, size_t size, std::string& error) {
        // A vector of exactly size bytes leaves no trailing bytes of the original for an overread
        // to land on unnoticed.
        const Bytes exact(bytes, bytes + size);
        return PeModule::LoadBytes(exact.data(), exact.size(), resolver.Resolver(), error);
    }

    void ExpectRefused(const Bytes& bytes, size_t size, const std::string& errorPart) {
        std::string error;
        EXPECT_EQ(Load(bytes.data(), size, error), nullptr);
        // An empty errorPart matches any message, so truncation checks only refusal and a single
        // line.
        EXPECT_NE(error.find(errorPart), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }

    Bytes original;
    RecordingResolver resolver;
};

TEST_P(MalformedImageTest, IsRefusedWithItsReason) {
    // The layout reads the intact original, so its offsets stay valid while apply writes into
    // corrupt.
    const FileLayout layout(original);
    Bytes corrupt = original;
    GetParam().apply(corrupt, layout);
    ExpectRefused(corrupt, corrupt.size(), GetParam().errorPart);
}

// Each instance is named after its Corruption's name.
INSTANTIATE_TEST_SUITE_P(Dravelo, MalformedImageTest, testing::ValuesIn(Corruptions),
                         [](const testing::TestParamInfo<Corruption>& info) { return info.param.name; });

// Cut at every boundary between headers and inside every section's raw data.
TEST_F(MalformedImageTest, TruncatedFilesAreRefused) {
    const FileLayout layout(original);
    // Cuts: empty, inside and at the end of the 64-byte DOS header, at the PE signature and three
    // bytes into it, one short of the COFF header, at the optional header and one short of its 96
    // fixed PE32 bytes, one short of the section table and of its last entry, one short of
    // SizeOfHeaders and of the whole file.
    std::vector<size_t> lengths = {0,
                                   1,
                                   63,
                                   64,
                                   layout.peOffset,
                                   layout.peOffset + 3,
                                   layout.coffOffset + 19,
                                   layout.optionalOffset,
                                   layout.optionalOffset + 95,
                                   layout.sectionTableOffset - 1,
                                   layout.sectionTableOffset + 40 * layout.sections.size() - 1,
                                   layout.sizeOfHeaders - 1,
                                   original.size() - 1};
    for (const FileSection& section : layout.sections) {
        // Sections without raw data add no cuts; rawOffset 0x400 with rawSize 0x200 adds 0x400,
        // 0x500 and 0x5FF.
        if (section.rawSize != 0) {
            lengths.push_back(section.rawOffset);
            lengths.push_back(section.rawOffset + section.rawSize / 2);
            lengths.push_back(section.rawOffset + section.rawSize - 1);
        }
    }
    for (const size_t length : lengths) {
        // Each failure reports which length was cut.
        SCOPED_TRACE(length);
        ExpectRefused(original, length, "");
    }
}

}  // namespace
