/*
 * Checks, for each gauge in ShippedFiles, what PeModule::Load makes of the built file. SetUp reads
 * the raw bytes into a FileLayout for the file's own header values, then loads the same path
 * through a RecordingResolver, skipping the test when the file has not been built. Each test
 * compares the mapped image with the file: its size and alignment below 4 GiB, its two exports and
 * their relocated pointers, its bitmap and version resources, its bound import slots, its page
 * protections and its entry routine.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/pe/PeModule.h"
#include "tests/pe/FileLayout.h"
#include "tests/pe/RecordingResolver.h"
#include "tests/pe/ShippedFiles.h"

// Each shipped .gau loaded as the 32-bit host will load it: relocated to
// wherever it was mapped, its imports bound, its records and bitmaps where the
// host looks for them.

namespace {

// The export list must be exactly these two ordinals, so ordinals 0 and 3 must resolve to nothing.
constexpr uint32_t ImportTableOrdinal = 1;
constexpr uint32_t LinkageOrdinal = 2;
constexpr uint32_t BitmapType = 2;    // RT_BITMAP
constexpr uint32_t VersionType = 16;  // RT_VERSION
// A .bmp file begins with a 14-byte file header that the bitmap resource does not hold, so
// resource bytes line up with the file from this offset.
constexpr size_t BitmapFileHeaderSize = 14;

// Copies four bytes with memcpy so that addresses inside the image need no alignment; the value is
// in host byte order.
uint32_t Word(const void* address) {
    uint32_t value;
    std::memcpy(&value, address, sizeof value);
    return value;
}

// Turns a 32-bit pointer stored in the image back into an address, which works because the image
// is mapped below 4 GiB.
const void* Pointer(uint32_t address) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(address));
}

// The permissions ("r-xp" and the like) of the mapping that holds the address.
std::string PagePermissions(const void* address) {
    std::ifstream maps("/proc/self/maps");
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        uintptr_t start = 0;
        uintptr_t end = 0;
        char dash = 0;
        std::string permissions;
        // Each maps line starts as "start-end perms" in hex, so the dash is read into a char and
        // the next token is the permission string.
        fields >> std::hex >> start >> dash >> end >> permissions;
        if (at >= start && at < end) {
            return permissions;
        }
    }
    // An address in no listed range gets this, which no expectation matches.
    return "unmapped";
}

// Under qemu-user the maps a guest reads show no code page executable, its
// own included; there only read and write can be checked.
bool MapsShowExecute() {
    // Looks up the page holding this function's own code: if its third permission character is not
    // 'x', the maps hide execute rights everywhere.
    return PagePermissions(reinterpret_cast<const void*>(&PagePermissions))[2] == 'x';
}

class ShippedImageTest : public testing::TestWithParam<ShippedFile> {
protected:
    void SetUp() override {
        std::optional<std::vector<unsigned char>> read = ReadShippedFile(GetParam());
        if (!read) {
            // Skipping in SetUp keeps the test body from running against an empty module.
            GTEST_SKIP() << ShippedPath(GetParam()) << " is missing: run ./build first";
        }
        bytes = std::move(*read);
        layout.emplace(bytes);
        std::string error;
        // A fresh resolver per test means asked and given hold only this load's imports, in the
        // order the loader requested them.
        module = PeModule::Load(ShippedPath(GetParam()), resolver.Resolver(), error);
        ASSERT_NE(module, nullptr) << error;
        EXPECT_EQ(error, "");
    }

    const unsigned char* At(uint32_t rva) const { return static_cast<const unsigned char*>(module->Base()) + rva; }
    uint32_t RvaOf(const void* address) const {
        return static_cast<uint32_t>(static_cast<const unsigned char*>(address) - At(0));
    }
    // How far the image moved from its preferred base.
    uint32_t Delta() const {
        // Unsigned wrap keeps this right when the image lands below its preferred base: preferred
        // 0x00400000 mapped at 0x00300000 gives 0xFFF00000, and adding that to a 32-bit file
        // pointer wraps to the moved address.
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(module->Base())) - layout->imageBase;
    }

    std::vector<unsigned char> bytes;
    std::optional<FileLayout> layout;
    RecordingResolver resolver;
    std::unique_ptr<PeModule> module;
};

TEST_P(ShippedImageTest, MapsTheWholeImageBelow4GiB) {
    const uint64_t base = reinterpret_cast<uintptr_t>(module->Base());
    EXPECT_EQ(module->Size(), layout->sizeOfImage);
    // The end may reach exactly 2^32 but no further, so every byte of the image has a 32-bit
    // address.
    EXPECT_LE(base + module->Size(), uint64_t{1} << 32);
    EXPECT_EQ(base % 4096, 0u);
    EXPECT_TRUE(module->Contains(At(0)));
    EXPECT_TRUE(module->Contains(At(layout->sizeOfImage - 1)));
    // One byte past each end must fall outside the image.
    EXPECT_FALSE(module->Contains(At(layout->sizeOfImage)));
    EXPECT_FALSE(module->Contains(At(0) - 1));
}

TEST_P(ShippedImageTest, ExportsImportTableAndLinkageByOrdinalAndName) {
    EXPECT_EQ(module->ExportOrdinals(), (std::vector<uint32_t>{ImportTableOrdinal, LinkageOrdinal}));
    ASSERT_NE(module->ExportByOrdinal(ImportTableOrdinal), nullptr);
    ASSERT_NE(module->ExportByOrdinal(LinkageOrdinal), nullptr);
    EXPECT_EQ(module->ExportByName("ImportTable"), module->ExportByOrdinal(ImportTableOrdinal));
    EXPECT_EQ(module->ExportByName("Linkage"), module->ExportByOrdinal(LinkageOrdinal));
    EXPECT_TRUE(module->Contains(module->ExportByOrdinal(ImportTableOrdinal)));
    EXPECT_TRUE(module->Contains(module->ExportByOrdinal(LinkageOrdinal)));
    EXPECT_EQ(module->ExportByOrdinal(0), nullptr);
    EXPECT_EQ(module->ExportByOrdinal(3), nullptr);
    EXPECT_EQ(module->ExportByName("linkage"), nullptr);
    EXPECT_EQ(module->ExportByName("DllMain"), nullptr);
}

TEST_P(ShippedImageTest, ExportedRecordsStartWithTheirIds) {
    EXPECT_EQ(Word(module->ExportByName("ImportTable")), 0x0Fu);
    EXPECT_EQ(Word(module->ExportByName("Linkage")), 0x13u);
}

// Linkage holds the module routines and the gauge header, whose name pointer
// leads to the gauge's name: two levels of pointers the relocations must move.
TEST_P(ShippedImageTest, LinkagePointersMoveWithTheImage) {
    const auto* linkage = static_cast<const unsigned char*>(module->ExportByName("Linkage"));
    // The record's offset in the file lets each field be compared with its unrelocated value.
    const size_t inFile = layout->FileOffset(RvaOf(linkage));
    // Fields 4, 8 and 24 are pointers: each must equal its file value plus Delta and land inside
    // the image.
    for (const size_t field : {4, 8, 24}) {
        SCOPED_TRACE(field);
        EXPECT_EQ(Word(linkage + field), GetU32(bytes, inFile + field) + Delta());
        EXPECT_TRUE(module->Contains(Pointer(Word(linkage + field))));
    }
    EXPECT_EQ(Word(linkage + 28), 0u);  // the list's end stays null

    const void* header = Pointer(Word(linkage + 24));
    ASSERT_TRUE(module->Contains(header));
    const auto* name = static_cast<const char*>(Pointer(Word(static_cast<const unsigned char*>(header) + 4)));
    ASSERT_TRUE(module->Contains(name));
    // Bounds strnlen by the bytes left to the image's end, so a name without a terminator cannot
    // read past the mapping.
    const size_t room = static_cast<size_t>(At(layout->sizeOfImage) - reinterpret_cast<const unsigned char*>(name));
    EXPECT_EQ(std::string(name, strnlen(name, room)), GetParam().gauge);
}

TEST_P(ShippedImageTest, BitmapsAreThePaintedOnes) {
    const auto painted = PaintedBitmaps(GetParam());
    ASSERT_FALSE(painted.empty()) << "no painted bitmaps beside " << ShippedPath(GetParam());
    std::vector<uint32_t> paintedIds;
    for (const auto& [id, file] : painted) {
        SCOPED_TRACE(id);
        paintedIds.push_back(id);
        const std::optional<PeModule::Resource> bitmap = module->FindResource(BitmapType, id);
        ASSERT_TRUE(bitmap.has_value());
        ASSERT_GE(bitmap->size, 40u);
        EXPECT_EQ(Word(bitmap->bytes), 40u);  // BITMAPINFOHEADER's biSize
        EXPECT_TRUE(module->Contains(bitmap->bytes));
        EXPECT_TRUE(module->Contains(bitmap->bytes + bitmap->size - 1));
        // The resource must be exactly the .bmp file minus its file header, then match it byte for
        // byte.
        ASSERT_EQ(bitmap->size + BitmapFileHeaderSize, file.size());
        EXPECT_EQ(std::memcmp(bitmap->bytes, file.data() + BitmapFileHeaderSize, bitmap->size), 0);
    }
    // Since PaintedBitmaps sorts by id, this requires ResourceIds to list the bitmap ids in
    // ascending order with none extra.
    EXPECT_EQ(module->ResourceIds(BitmapType), paintedIds);
}

TEST_P(ShippedImageTest, FindsOnlyResourcesThatExist) {
    EXPECT_EQ(module->ResourceIds(VersionType), std::vector<uint32_t>{1});
    EXPECT_TRUE(module->FindResource(VersionType, 1).has_value());
    EXPECT_FALSE(module->FindResource(BitmapType, 0x0FFF).has_value());
    EXPECT_FALSE(module->FindResource(BitmapType, 1).has_value());
    EXPECT_FALSE(module->FindResource(3, 0x1000).has_value());
    EXPECT_TRUE(module->ResourceIds(99).empty());
}

TEST_P(ShippedImageTest, ImportSlotsHoldTheResolvedAddresses) {
    ASSERT_FALSE(resolver.given.empty());
    // Directory 12 is the import address table. Its nonzero 32-bit slots, in table order, must
    // equal the resolver's answers in the order it gave them; zero slots are skipped.
    const uint32_t table = layout->DirectoryRva(12);
    const uint32_t size = layout->DirectorySize(12);
    std::vector<uint32_t> slots;
    for (uint32_t offset = 0; offset + 4 <= size; offset += 4) {
        if (const uint32_t slot = Word(At(table + offset)); slot != 0) {
            slots.push_back(slot);
        }
    }
    EXPECT_EQ(slots, resolver.given);
}

TEST_P(ShippedImageTest, PagesHaveTheirSectionsProtection) {
    EXPECT_EQ(PagePermissions(At(0)), "r--p");                                                // headers
    // The code page may show r--p only where the maps never show execute.
    EXPECT_EQ(PagePermissions(At(layout->entryPoint)), MapsShowExecute() ? "r-xp" : "r--p");  // code
    // The ImportTable record sits in a writable page.
    EXPECT_EQ(PagePermissions(module->ExportByName("ImportTable")), "rw-p");                  // the host writes it
    EXPECT_EQ(PagePermissions(At(layout->SectionNamed(".rdata").virtualAddress)), "r--p");
}

TEST_P(ShippedImageTest, AttachRunsTheEntryRoutineOnlyInAnI386Host) {
    std::string error;
#if defined(__i386__)
    // Attach runs the entry routine only in an i386 build; elsewhere it must fail with an error
    // naming i386.
    EXPECT_TRUE(module->Attach(error)) << error;
#else
    EXPECT_FALSE(module->Attach(error));
    EXPECT_NE(error.find("i386"), std::string::npos) << error;
#endif
}

// Each ShippedFiles entry becomes one instantiation, named by its testName.
INSTANTIATE_TEST_SUITE_P(Gauges, ShippedImageTest, testing::ValuesIn(ShippedFiles),
                         [](const testing::TestParamInfo<ShippedFile>& info) { return info.param.testName; });

}  // namespace
