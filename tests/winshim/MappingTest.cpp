#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "winshim/ShimControl.h"

namespace {

constexpr const char* BlockName = "HostTestBlock";

class Mapping : public ::testing::Test {
protected:
    void SetUp() override { WinShim::Reset(true); }
    void TearDown() override { WinShim::Reset(true); }

    static HANDLE Create(const char* name = BlockName, DWORD size = 20) {
        return CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name);
    }
    static int32_t* View(HANDLE mapping, SIZE_T bytes = 20) {
        return static_cast<int32_t*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, bytes));
    }
};

TEST_F(Mapping, FirstCreateMakesAZeroBlockLaterOnesOpenIt) {
    HANDLE first = Create();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), 0u);
    int32_t* view = View(first);
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(view[i], 0);
    }
    view[2] = 17;

    HANDLE second = Create();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    int32_t* again = View(second);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, view);
    EXPECT_EQ(again[2], 17);
    again[4] = -3;
    EXPECT_EQ(view[4], -3);
}

TEST_F(Mapping, ViewsAreCountedUntilUnmapped) {
    HANDLE mapping = Create();
    int32_t* first = View(mapping);
    int32_t* second = View(mapping);
    View(Create("OtherBlock"));
    EXPECT_EQ(WinShim::LiveViewCount(BlockName), 2);
    EXPECT_EQ(WinShim::LiveViewCount(), 3);
    EXPECT_EQ(UnmapViewOfFile(first), TRUE);
    EXPECT_EQ(WinShim::LiveViewCount(BlockName), 1);
    EXPECT_EQ(UnmapViewOfFile(first), FALSE);
    EXPECT_EQ(UnmapViewOfFile(second), TRUE);
    EXPECT_EQ(WinShim::LiveViewCount(BlockName), 0);
}

TEST_F(Mapping, TheHostsViewSharesTheBytesAndIsNotCounted) {
    EXPECT_EQ(WinShim::HostView(BlockName, 20, false), nullptr);
    auto* hostFields = static_cast<int32_t*>(WinShim::HostView(BlockName, 20, true));
    ASSERT_NE(hostFields, nullptr);
    hostFields[0] = 24;

    int32_t* view = View(Create());
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(view[0], 24);
    view[1] = -24;
    EXPECT_EQ(hostFields[1], -24);
    EXPECT_EQ(WinShim::HostView(BlockName, 20, false), hostFields);
    EXPECT_EQ(WinShim::LiveViewCount(BlockName), 1);
}

TEST_F(Mapping, AnInjectedCreateFailureHitsTheNextCallOnly) {
    WinShim::FailNextMapping(5);
    EXPECT_EQ(Create(), nullptr);
    EXPECT_EQ(GetLastError(), 5u);
    EXPECT_EQ(WinShim::HostView(BlockName, 20, false), nullptr);
    EXPECT_NE(Create(), nullptr);
    EXPECT_EQ(GetLastError(), 0u);
}

TEST_F(Mapping, AnInjectedViewFailureHitsTheNextCallOnly) {
    HANDLE mapping = Create();
    WinShim::FailNextView();
    EXPECT_EQ(View(mapping), nullptr);
    EXPECT_EQ(WinShim::LiveViewCount(BlockName), 0);
    EXPECT_NE(View(mapping), nullptr);
}

TEST_F(Mapping, BadRequestsFail) {
    EXPECT_EQ(Create(BlockName, 0), nullptr);
    EXPECT_EQ(GetLastError(), 87u);
    HANDLE mapping = Create();
    EXPECT_EQ(View(mapping, 1 << 20), nullptr);
    EXPECT_EQ(View(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), 6u);
}

TEST_F(Mapping, ASizeRoundsUpToWholePages) {
    HANDLE mapping = Create();
    auto* whole = static_cast<unsigned char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(whole, nullptr);
    const long page = sysconf(_SC_PAGESIZE);
    whole[page - 1] = 0x5A;
    EXPECT_EQ(static_cast<unsigned char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 20))[page - 1], 0x5A);
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, page + 1), nullptr);
}

TEST_F(Mapping, NamedBlocksLiveUntilTheHostDropsThem) {
    View(Create())[3] = 9;
    WinShim::Reset();
    int32_t* kept = View(Create());
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(kept[3], 9);
    WinShim::Reset(true);
    int32_t* fresh = View(Create());
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(fresh[3], 0);
}

// As on Windows, a block goes once no handle or view holds it.
TEST_F(Mapping, ANamedBlockGoesWithItsLastHandleAndView) {
    HANDLE first = Create();
    int32_t* view = View(first);
    view[3] = 9;
    CloseHandle(first);
    HANDLE again = Create();
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(again);
    UnmapViewOfFile(view);
    HANDLE fresh = Create();
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(View(fresh)[3], 0);
}

TEST_F(Mapping, SizesAreCappedEachAndAllTogether) {
    const DWORD most = static_cast<DWORD>(WinShim::LargestMapping);
    EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 1, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), 8u);
    EXPECT_EQ(Create(nullptr, most + 1), nullptr);
    HANDLE first = Create(nullptr, most / 2 + 4096);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Create(nullptr, most / 2), nullptr);
    EXPECT_EQ(GetLastError(), 8u);
    // Closed, the first no longer counts.
    CloseHandle(first);
    HANDLE second = Create(nullptr, most / 2);
    EXPECT_NE(second, nullptr);
    CloseHandle(second);
}

TEST_F(Mapping, LastErrorBelongsToEachThread) {
    Create();
    Create();
    ASSERT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    DWORD otherThread = 1;
    std::thread([&otherThread] { otherThread = GetLastError(); }).join();
    EXPECT_EQ(otherThread, 0u);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
}

}  // namespace
