#include <gtest/gtest.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/Panel.h"
#include "host/PanelConfig.h"
#include "host/render/PanelWindowRenderer.h"
#include "host/render/PngWriter.h"
#include "tests/support/PanelHelpers.h"
#include "winshim/ShimControl.h"

namespace {

// A stranger's panel folder, written fresh for each test, and a panel opened
// from it. Nothing a stranger writes may bring down the host.
class HostilePanel : public ::testing::Test {
protected:
    void SetUp() override {
        WinShim::Reset(true);
        folder = std::filesystem::path(::testing::TempDir()) / "hostile" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }

    void TearDown() override {
        panel.Close();
        WinShim::Reset(true);
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    void Open(const std::string& text) {
        configPath = Write("panel.cfg", text);
        panel.Open(configPath);
    }

    // Every window drawn, and a frame of each added to an animation.
    void DrawEveryWindow() {
        for (size_t window = 0; window < panel.Windows().size(); ++window) {
            const RenderResult rendered = RenderPanelWindow(panel, window);
            EXPECT_TRUE(rendered.problems.empty()) << JoinLines(rendered.problems);
            AnimatedPng animation;
            std::string error;
            EXPECT_TRUE(animation.AddFrame(rendered.canvas, 50, &error)) << error;
        }
    }

    bool Warned(const std::string& part) const {
        for (const std::string& warning : panel.Warnings()) {
            if (warning.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::filesystem::path folder;
    std::string configPath;
    Panel panel;
};

// A 1-bit bitmap of width x height, all one colour.
std::string OneBitBmp(uint32_t width, uint32_t height) {
    const uint32_t stride = (width + 31) / 32 * 4;
    const uint32_t offset = 14 + 40 + 8;
    std::string file(offset + stride * height, '\0');
    auto put = [&](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            file[at + i] = static_cast<char>(value >> (8 * i));
        }
    };
    file[0] = 'B';
    file[1] = 'M';
    put(2, static_cast<uint32_t>(file.size()), 4);
    put(10, offset, 4);
    put(14, 40, 4);
    put(18, width, 4);
    put(22, height, 4);
    put(26, 1, 2);
    put(28, 1, 2);
    put(54 + 4, 0x00FF00, 3);
    return file;
}

bool LoadedFrom(const std::string& folder) {
    struct Search {
        std::string folder;
        bool found = false;
    } search{std::filesystem::canonical(folder).string(), false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto& s = *static_cast<Search*>(data);
            if (info->dlpi_name != nullptr && std::string(info->dlpi_name).find(s.folder) != std::string::npos) {
                s.found = true;
            }
            return 0;
        },
        &search);
    return search.found;
}

// A native module in the stranger's folder, named every way a line could
// reach it, with the current folder there too: none is loaded.
TEST_F(HostilePanel, AStrangersFolderWithALibraryLoadsNothingOutsideTheGaugeFolders) {
    const std::string module = (std::filesystem::path(PanelHost::ModuleFolder()) / "hosttest.so").string();
    std::filesystem::copy_file(module, folder / "evil.so");
    std::filesystem::copy_file(module, folder / "innocent.dat");
    std::filesystem::create_directories(folder / "sub");
    std::filesystem::copy_file(module, folder / "sub" / "evil.so");
    const std::string evil = (folder / "evil.so").string();
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    Open("[Window00]\n"
         "size_mm=400,100\n"
         "gauge00=" + evil + ", 0, 0, 20, 20\n"
         "gauge01=evil, 20, 0, 20, 20\n"
         "gauge02=evil.so, 40, 0, 20, 20\n"
         "gauge03=../" + folder.filename().string() + "/evil.so!x, 60, 0, 20, 20\n"
         "gauge04=sub/evil, 80, 0, 20, 20\n"
         "gauge05=innocent.dat, 100, 0, 20, 20\n"
         "gauge06=sub\\evil, 120, 0, 20, 20\n"
         "gauge07=.., 140, 0, 20, 20\n");
    std::filesystem::current_path(before);
    EXPECT_FALSE(LoadedFrom(folder.string()));
    ASSERT_EQ(panel.Gauges().size(), 8u);
    for (const PanelGauge& gauge : panel.Gauges()) {
        EXPECT_EQ(gauge.host, nullptr) << gauge.label;
    }
    EXPECT_EQ(panel.Warnings().size(), 8u) << JoinLines(panel.Warnings());
    EXPECT_TRUE(Warned(":3: gauge00: '" + evil.substr(0, 40) + "'")) << JoinLines(panel.Warnings());
    EXPECT_TRUE(Warned("is a path")) << JoinLines(panel.Warnings());
    ASSERT_EQ(panel.Faults().size(), 1u) << JoinLines(panel.Faults());
    EXPECT_NE(panel.Faults()[0].find("none of its 8 gauges"), std::string::npos) << panel.Faults()[0];
}

// Names in any case, in any order, reach the one file of the gauge folder.
TEST_F(HostilePanel, GaugeAndBitmapNamesAreTakenInAnyCase) {
    Write("green-bg.bmp", OneBitBmp(64, 32));
    Open("[Window00]\n"
         "file=GREEN-BG.BMP\n"
         "gauge00=HOSTTEST, 0, 0, 20\n"
         "gauge01=hosttest.GAU, 30, 0, 20\n");
    EXPECT_TRUE(panel.Warnings().empty()) << JoinLines(panel.Warnings());
    EXPECT_TRUE(panel.Faults().empty()) << JoinLines(panel.Faults());
    ASSERT_EQ(panel.Gauges().size(), 2u);
    ASSERT_NE(panel.Gauges()[0].host, nullptr);
    EXPECT_EQ(panel.Gauges()[0].host, panel.Gauges()[1].host);
    EXPECT_EQ(panel.Windows()[0].pixels.width, 64);
    EXPECT_TRUE(panel.TakeErrors().empty());
}

// The simulator calls only the routines a header names: the misbehaving
// gauge has no Initialize, and opening its panel calls none.
TEST_F(HostilePanel, OpeningCallsOnlyTheRoutinesTheHeaderNames) {
    Open("[Window00]\n"
         "gauge00=misbehaving-null-write, 0, 0\n");
    ASSERT_EQ(panel.Gauges().size(), 1u);
    ASSERT_NE(panel.Gauges()[0].host, nullptr);
    const std::vector<std::string> errors = panel.TakeErrors();
    EXPECT_TRUE(errors.empty()) << JoinLines(errors);
}

struct UnreadableCase {
    const char* name;
    const char* path;  // under the folder; empty: the folder itself
    const char* reason;
};

// What is no panel file is one fault and nothing opened, without a hang.
TEST_F(HostilePanel, WhatIsNoPanelFileIsOneFault) {
    Write("picture.bmp", OneBitBmp(8, 8));
    ASSERT_EQ(mkfifo((folder / "fifo.cfg").c_str(), 0600), 0);
    const UnreadableCase cases[] = {
        {"missing", "none.cfg", "No such file"},
        {"a folder", "", "a folder"},
        {"a FIFO", "fifo.cfg", "not a regular file"},
        {"a bitmap", "picture.bmp", "NUL byte"},
    };
    for (const UnreadableCase& unreadable : cases) {
        SCOPED_TRACE(unreadable.name);
        panel.Open((folder / unreadable.path).string());
        EXPECT_TRUE(panel.Unreadable());
        ASSERT_EQ(panel.Faults().size(), 1u);
        EXPECT_NE(panel.Faults()[0].find(unreadable.reason), std::string::npos) << panel.Faults()[0];
        EXPECT_LT(panel.Faults()[0].size(), 200u) << panel.Faults()[0];
        EXPECT_TRUE(panel.Windows().empty());
    }
    panel.Open("/dev/zero");
    EXPECT_TRUE(panel.Unreadable());
}

struct HostileCase {
    const char* name;
    const char* text;     // the panel.cfg
    const char* warning;  // a part of the one warning it gets
    size_t windows;       // left after it
};

// Each found by hand or by the fuzzers once brought the host down or grew
// without bound; now each is one warning, and what is left draws.
const HostileCase hostileCases[] = {
    {"a window too small to draw", "[Window00]\nsize_mm=0.4,0.4\ngauge00=hosttest, 0, 0\n", "a window of 0 x 0", 0},
    {"a gauge far away", "[Window00]\nsize_mm=100,100\ngauge00=hosttest, 1e308, 0\n", "'1e308' is not a number", 1},
    {"a gauge box too large", "[Window00]\ngauge00=hosttest, 0, 0, 30000, 30000\n", "a box of 30000 x 30000", 1},
    {"a gauge box too small", "[Window00]\nsize_mm=100,100\ngauge00=hosttest, 0, 0, 0.001, 0.001\n", "a box of", 1},
    {"a scale that blows a gauge up", "[Window00]\nfile=bg.bmp\nsize_mm=0.01,0.01\ngauge00=hosttest, 0, 0\n",
     "left out", 1},
    {"nan", "[Window00]\nsize_mm=100,100\ngauge00=hosttest, nan, 0\n", "'nan' is not a number", 1},
    {"inf", "[Window00]\nsize_mm=100,100\ngauge00=hosttest, 0, 0, inf\n", "'inf' is not a size", 1},
    {"-inf", "[Window00]\nsize_mm=100,-inf\n", "'100,-inf' is not a width", 1},
    {"a window too large", "[Window00]\nsize_mm=90000,10\n", "beyond the 1 to 4096", 0},
    {"a bitmap too wide", "[Window00]\nfile=wide.bmp\nsize_mm=100,100\n", "BMP size 40000 x 1", 1},
    {"a folder as the bitmap", "[Window00]\nfile=.\nsize_mm=100,100\n", "is a folder", 1},
    {"a path as the bitmap", "[Window00]\nfile=/dev/zero\nsize_mm=100,100\n", "is a path", 1},
    {"a FIFO as the bitmap", "[Window00]\nfile=fifo.bmp\nsize_mm=100,100\n", "not a regular file", 1},
    {"a missing bitmap", "[Window00]\nfile=none.bmp\nsize_mm=100,100\n", "no bitmap 'none.bmp'", 1},
    {"a gauge name that is no UTF-8", "[Window00]\nsize_mm=100,100\ngauge00=dra\xFFKSS, 0, 0\n",
     "no gauge 'dra\\xFFKSS'", 1},
};

TEST_F(HostilePanel, EachHostileLineIsOneWarningAndTheRestDraws) {
    Write("bg.bmp", OneBitBmp(100, 100));
    Write("wide.bmp", OneBitBmp(40000, 1));
    ASSERT_EQ(mkfifo((folder / "fifo.bmp").c_str(), 0600), 0);
    for (const HostileCase& hostile : hostileCases) {
        SCOPED_TRACE(hostile.name);
        Open(hostile.text);
        ASSERT_EQ(panel.Warnings().size(), 1u) << JoinLines(panel.Warnings());
        EXPECT_NE(panel.Warnings()[0].find(hostile.warning), std::string::npos) << panel.Warnings()[0];
        EXPECT_EQ(panel.Windows().size(), hostile.windows);
        panel.Update();
        DrawEveryWindow();
        EXPECT_TRUE(panel.TakeErrors().empty());
    }
}

// A gauge file found but not loadable is a broken panel, unlike a missing one.
TEST_F(HostilePanel, ADamagedGaugeFileIsAFaultAndAMissingOneAWarning) {
    const std::filesystem::path gauges = folder / "Gauges";
    std::filesystem::create_directories(gauges);
    std::ofstream(gauges / "BROKEN.GAU") << "MZ not a DLL";
    GaugeFolders folders = DefaultGaugeFolders();
    folders.named.push_back(gauges.string());
    panel.SetGaugeFolders(folders);
    Open("[Window00]\n"
         "size_mm=300,100\n"
         "gauge00=hosttest, 0, 0, 50\n"
         "gauge01=broken, 100, 0, 50, 50\n"
         "gauge02=absent, 200, 0, 50, 50\n");
    ASSERT_EQ(panel.Faults().size(), 1u) << JoinLines(panel.Faults());
    EXPECT_TRUE(panel.Faults()[0].starts_with(configPath + ":4: gauge01: ")) << panel.Faults()[0];
    ASSERT_EQ(panel.Warnings().size(), 1u) << JoinLines(panel.Warnings());
    EXPECT_TRUE(panel.Warnings()[0].starts_with(configPath + ":5: gauge02: no gauge 'absent' in ")) << panel.Warnings()[0];
    EXPECT_NE(panel.Warnings()[0].find(", nor in " + gauges.string()), std::string::npos) << panel.Warnings()[0];
    EXPECT_FALSE(panel.Unreadable());
    DrawEveryWindow();
}

TEST_F(HostilePanel, ManyMissingGaugesGrowNoOutput) {
    std::string text = "[Window00]\nsize_mm=100,100\n";
    for (int i = 0; i < 300; ++i) {
        text += "gauge" + std::to_string(i) + "=missing" + std::to_string(i) + ", 0, 0, 10, 10\n";
    }
    Open(text);
    ASSERT_EQ(panel.Warnings().size(), 201u);
    EXPECT_EQ(panel.Warnings().back(), configPath + ": 100 more warnings about its gauges left out");
    ASSERT_EQ(panel.Faults().size(), 1u);
    EXPECT_NE(panel.Faults()[0].find("none of its 300 gauges"), std::string::npos);
}

TEST_F(HostilePanel, APanelWithoutWindowsIsAFault) {
    Open("gauge00=hosttest, 0, 0\n");
    ASSERT_EQ(panel.Faults().size(), 1u);
    EXPECT_NE(panel.Faults()[0].find("no [WindowNN] section"), std::string::npos);
}

}  // namespace
