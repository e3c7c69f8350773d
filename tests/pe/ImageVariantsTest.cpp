/*
 * Loads the shipped image, whole or with one field altered, and checks what PeModule does when the
 * resolver lacks an import or returns an unusable address, when the file is missing, and when an
 * export is forwarded or relocations or the entry point are absent. SetUp reads the first shipped
 * file and builds a FileLayout over it. Load hands the bytes to the RecordingResolver, whose asked
 * list and missing name carry one load's findings into the next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/pe/PeModule.h"
#include "tests/pe/FileLayout.h"
#include "tests/pe/RecordingResolver.h"
#include "tests/pe/ShippedFiles.h"

// What the loader makes of what the host can or cannot provide, and of
// well-formed images that take its less common paths.

namespace {

using Bytes = std::vector<unsigned char>;

class ImageVariantsTest : public testing::Test {
protected:
    void SetUp() override {
        std::optional<Bytes> read = ReadShippedFile(ShippedFiles[0]);
        if (!read) {
            // A missing build output skips the test rather than failing it.
            GTEST_SKIP() << ShippedPath(ShippedFiles[0]) << " is missing: run ./build first";
        }
        original = std::move(*read);
        // Emplaced only after original holds the bytes, since the layout keeps a reference to
        // them.
        layout.emplace(original);
    }

    std::unique_ptr<PeModule> Load(const Bytes& bytes, std::string& error) {
        return PeModule::LoadBytes(bytes.data(), bytes.size(), resolver.Resolver(), error);
    }

    Bytes original;
    std::optional<FileLayout> layout;
    RecordingResolver resolver;
};

TEST_F(ImageVariantsTest, AnImportTheHostLacksIsNamed) {
    std::string error;
    ASSERT_NE(Load(original, error), nullptr) << error;
    ASSERT_FALSE(resolver.asked.empty());
    // The last import asked for becomes the one refused, so the next load fails on a name the
    // image surely imports.
    const auto& [dll, function] = resolver.asked.back();
    resolver.missing = dll + "!" + function;

    const std::string path = ShippedPath(ShippedFiles[0]);
    // Loading by path, so the expected message starts with the path.
    EXPECT_EQ(PeModule::Load(path, resolver.Resolver(), error), nullptr);
    EXPECT_EQ(error, path + ": imports " + resolver.missing + ", which the host does not provide");
}

// A message names what the image holds on one line, whatever bytes it holds.
TEST_F(ImageVariantsTest, UnprintableBytesOfANameAreEscaped) {
    Bytes renamed = original;
    // Directory 1 is imports; +12 in the first descriptor is the RVA of its DLL name, turned into
    // that name's file offset.
    const size_t dllName = layout->FileOffset(GetU32(original, layout->FileOffset(layout->DirectoryRva(1)) + 12));
    // The first two characters become a newline and a backslash, expected back as \x0A and \x5C
    // followed by the rest of the name.
    renamed[dllName] = '\n';
    renamed[dllName + 1] = '\\';
    std::string error;
    ASSERT_NE(Load(renamed, error), nullptr) << error;
    const auto& [dll, function] = resolver.asked.back();
    resolver.missing = dll + "!" + function;

    EXPECT_EQ(Load(renamed, error), nullptr);
    // No path prefix here, since LoadBytes has no file name.
    EXPECT_EQ(error, "imports \\x0A\\x5C" + resolver.missing.substr(2) + ", which the host does not provide");
}

TEST_F(ImageVariantsTest, TheResolverSeesNamesAsWritten) {
    std::string error;
    ASSERT_NE(Load(original, error), nullptr) << error;
    ASSERT_FALSE(resolver.asked.empty());
    for (const auto& [dll, function] : resolver.asked) {
        EXPECT_TRUE(dll == "KERNEL32.dll" || dll == "USER32.dll") << dll;
        EXPECT_FALSE(function.empty());
    }
}

TEST_F(ImageVariantsTest, AnAddressAbove4GiBIsRefused) {
    if (sizeof(uintptr_t) == 4) {
        GTEST_SKIP() << "every address fits 32 bits here";
    }
    std::string error;
    // 2^32 is the smallest value that does not fit 32 bits.
    const auto high = [](std::string_view, std::string_view) { return static_cast<uintptr_t>(uint64_t{1} << 32); };
    EXPECT_EQ(PeModule::LoadBytes(original.data(), original.size(), high, error), nullptr);
    EXPECT_NE(error.find("does not fit 32 bits"), std::string::npos) << error;
}

TEST_F(ImageVariantsTest, AMissingFileIsNamed) {
    std::string error;
    EXPECT_EQ(PeModule::Load("/nonexistent/x.gau", resolver.Resolver(), error), nullptr);
    EXPECT_EQ(error.rfind("/nonexistent/x.gau: cannot open", 0), 0u) << error;
}

// An export whose address lies inside the export directory names another
// DLL's function: the host cannot follow it, so it is not handed out.
TEST_F(ImageVariantsTest, AForwardedExportIsNotHandedOut) {
    Bytes forwarding = original;
    // Directory 0 is exports; +28 in it is the RVA of the export address table.
    const size_t directory = layout->FileOffset(layout->DirectoryRva(0));
    const size_t addressTable = layout->FileOffset(GetU32(original, directory + 28));
    // An address inside the export directory's own range marks a forwarder, so ordinal 1 becomes
    // forwarded; the expectations show it is ImportTable, while ordinal 2, Linkage, survives.
    PutU32(forwarding, addressTable, layout->DirectoryRva(0) + 12);
    std::string error;
    const std::unique_ptr<PeModule> module = Load(forwarding, error);
    ASSERT_NE(module, nullptr) << error;
    EXPECT_EQ(module->ExportByOrdinal(1), nullptr);
    EXPECT_EQ(module->ExportByName("ImportTable"), nullptr);
    EXPECT_NE(module->ExportByName("Linkage"), nullptr);
    EXPECT_EQ(module->ExportOrdinals(), std::vector<uint32_t>{2});
}

// Without relocations the image can only go where it was linked, unmoved.
TEST_F(ImageVariantsTest, AnImageWithoutRelocationsGoesToItsPreferredBase) {
    Bytes stripped = original;
    // Directory 5 holds base relocations; zeroing its RVA and size removes them.
    PutU32(stripped, layout->DirectoryField(5), 0);
    PutU32(stripped, layout->DirectoryField(5) + 4, 0);
    std::string error;
    const std::unique_ptr<PeModule> module = Load(stripped, error);
    // An occupied preferred base must fail with a message naming it, and then the test is skipped.
    if (module == nullptr) {
        EXPECT_NE(error.find("preferred base"), std::string::npos) << error;
        GTEST_SKIP() << "the preferred base is taken in this process: " << error;
    }
    EXPECT_EQ(reinterpret_cast<uintptr_t>(module->Base()), layout->imageBase);
    const auto* linkage = static_cast<const unsigned char*>(module->ExportByName("Linkage"));
    // At an unmoved base, 32 bytes of the export must equal the file's bytes at the same RVA.
    const size_t inFile =
        layout->FileOffset(static_cast<uint32_t>(linkage - static_cast<unsigned char*>(module->Base())));
    EXPECT_EQ(std::memcmp(linkage, original.data() + inFile, 32), 0);
}

TEST_F(ImageVariantsTest, AnImageWithoutAnEntryPointAttachesTrivially) {
    Bytes noEntry = original;
    // +16 in the optional header is AddressOfEntryPoint; with it 0, Attach is still expected to
    // succeed.
    PutU32(noEntry, layout->optionalOffset + 16, 0);
    std::string error;
    const std::unique_ptr<PeModule> module = Load(noEntry, error);
    ASSERT_NE(module, nullptr) << error;
    EXPECT_TRUE(module->Attach(error)) << error;
}

}  // namespace
