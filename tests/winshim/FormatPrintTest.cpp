#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "winshim/ShimControl.h"
#include "winshim/Windows.h"

namespace {

struct NumberCase {
    const char* format;
    int value;
    const char* expected;
};

const NumberCase numberCases[] = {
    {"%d", 42, "42"},
    {"%d", -42, "-42"},
    {"%i", 7, "7"},
    {"%d", INT_MIN, "-2147483648"},
    {"%2d", 5, " 5"},
    {"%2d", 123, "123"},
    {"%02d", 5, "05"},
    {"%05d", -42, "-0042"},
    {"%-3d|", 5, "5  |"},
    {"%.3d", 7, "007"},
    {"%u", -1, "4294967295"},
    {"%x", 255, "ff"},
    {"%X", 255, "FF"},
    {"%#x", 255, "0xff"},
    {"%08X", 0xBEEF, "0000BEEF"},
    {"%hd", 65535, "-1"},
    {"%%%d%%", 1, "%1%"},
    {"[%3c]", 'x', "[  x]"},
};

TEST(FormatPrint, NumbersAndCharacters) {
    for (const NumberCase& number : numberCases) {
        SCOPED_TRACE(number.format);
        char buffer[64];
        const int length = wsprintfA(buffer, number.format, number.value);
        EXPECT_STREQ(buffer, number.expected);
        EXPECT_EQ(length, static_cast<int>(std::string(number.expected).size()));
    }
}

TEST(FormatPrint, LongArgumentsAreReadAsTheCallerPassedThem) {
    char buffer[64];
    wsprintfA(buffer, "%ld %lu %lx", -5L, 7UL, 0xABUL);
    EXPECT_STREQ(buffer, "-5 7 ab");
}

TEST(FormatPrint, Strings) {
    char buffer[64];
    wsprintfA(buffer, "%s|%5s|%-5s|%.2s", "abc", "abc", "abc", "abc");
    EXPECT_STREQ(buffer, "abc|  abc|abc  |ab");
    wsprintfA(buffer, "%s", static_cast<const char*>(nullptr));
    EXPECT_STREQ(buffer, "(null)");
}

TEST(FormatPrint, NoFloatingPointAnUnknownConversionPrintsItsLetter) {
    char buffer[64];
    wsprintfA(buffer, "%f %d", 3);
    EXPECT_STREQ(buffer, "f 3");
}

// What the host's checks allow of the caller: here one buffer, and any
// writable view it mapped.
char allowed[16];
std::vector<std::string> refusals;

TEST(FormatPrint, WritesOnlyWhereTheCallerMayWriteTheWholeText) {
    refusals.clear();
    WinShim::SetCallerChecks({
        .mayWrite = [](const void* address, size_t size) {
            const auto* at = static_cast<const char*>(address);
            return at >= allowed && at <= allowed + sizeof allowed && size <= sizeof allowed - (at - allowed);
        },
        .refused = [](const char* service, const std::string& why) { refusals.push_back(service + (" " + why)); },
    });
    EXPECT_EQ(wsprintfA(allowed, "%d", 42), 2);
    EXPECT_STREQ(allowed, "42");
    char other[16] = "untouched";
    EXPECT_EQ(wsprintfA(other, "%d", 42), 0);
    EXPECT_STREQ(other, "untouched");
    EXPECT_EQ(GetLastError(), 87u);
    // A text that would run past the end is refused whole.
    EXPECT_EQ(wsprintfA(allowed + 10, "%s", "too long"), 0);
    EXPECT_STREQ(allowed + 10, "");
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_NE(refusals[0].find("wsprintfA was handed the destination 0x"), std::string::npos) << refusals[0];

    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, nullptr);
    auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    EXPECT_EQ(wsprintfA(view, "%s", "mapped"), 6);
    EXPECT_STREQ(view, "mapped");
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    WinShim::SetCallerChecks({});
}

TEST(FormatPrint, WritesAtMost1024CharactersAndTheNul) {
    const std::string longText(2000, 'a');
    std::string buffer(1100, '#');
    EXPECT_EQ(wsprintfA(buffer.data(), "%s", longText.c_str()), 1024);
    EXPECT_EQ(buffer[1023], 'a');
    EXPECT_EQ(buffer[1024], '\0');
    EXPECT_EQ(buffer[1025], '#');
}

}  // namespace
