#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/CommandRun.h"
#include "tests/support/PanelHelpers.h"

namespace {

// A stranger's panel handed to the bench: each fault one line, and the exit
// status the bench documents (2: the panel file is no usable file; 1: the
// panel is broken or a command failed; 0: warnings only).
struct HostileBenchCase {
    const char* name;
    const char* panel;   // the panel.cfg written, or null for none
    const char* script;  // the bench's lines; PANEL and FOLDER stand for the paths
    int exitStatus;
    const char* expected;  // a part of one line
    size_t errors;         // {"error": ...} lines
    bool draws = false;    // needs the renderer, which the 32-bit bench has not
};

constexpr const char* HiddenFlood =
    "[Window00]\nsize_mm=100,100\ngauge00=hosttest, 0, 0, 20\n"
    "[Window01]\nsize_mm=100,100\nvisible=0\ngauge00=hostile-timer-flood, 0, 0, 50, 50\n";

const HostileBenchCase hostileCases[] = {
    {"a missing panel", nullptr, "panel FOLDER/none.cfg", 2, "No such file", 1},
    {"a folder as the panel", nullptr, "panel FOLDER", 2, "it is a folder", 1},
    {"a bitmap as the panel", nullptr, "panel FOLDER/green.bmp", 2, "a NUL byte at offset", 1},
    {"every gauge missing", "[Window00]\nsize_mm=100,100\ngauge00=nothere, 0, 0\n", "panel PANEL", 1,
     "none of its 1 gauges", 1},
    {"a damaged gauge file", "[Window00]\nsize_mm=100,100\ngauge00=hosttest, 0, 0, 20\ngauge01=broken, 50, 0, 20\n",
     "panel PANEL --gauges FOLDER/Gauges", 1, ":4: gauge01: ", 1},
    {"paths and a library in the gauge lines",
     "[Window00]\nsize_mm=100,100\ngauge00=/tmp/evil.so, 0, 0\ngauge01=../x/evil.so!x, 0, 0\n"
     "gauge02=aircraft/panel/innocent.dat, 0, 0\n",
     "panel PANEL", 1, "is a path; a gauge line names a gauge, looked up in the gauge folders", 1},
    {"a key typo", "[Window00]\nsize_mm=100,100\nguage03=hosttest, 0, 0\ngauge00=hosttest, 0, 0\n", "panel PANEL", 0,
     "did you mean 'gauge03'?", 0},
    {"names in another case", "[Window00]\n# upper case\nfile=GREEN.BMP\ngauge00=HOSTTEST, 0, 0\n", "panel PANEL", 0,
     R"("name":"HOSTTEST","line":4,"loaded":true)", 0},
    // A gauge that floods the timers at install, in a pop-up: nothing of it
    // runs until the pop-up is first drawn or clicked.
    {"a hidden window's gauge, not yet shown", HiddenFlood, "panel PANEL", 0, R"("visible":false,"shown":false)", 0},
    {"a hidden window's gauge, once clicked", HiddenFlood, "panel PANEL\nclick 10 10 --window 1", 1,
     "in GaugeInstall: SetTimer would set a timer beyond", 1},
    {"a window too small to draw", "[Window00]\nsize_mm=0.4,0.4\ngauge00=hosttest, 0, 0\n", "panel PANEL\nframe 50",
     1, "a window of 0 x 0 pixels", 2, true},
    {"a bitmap too wide to draw", "[Window00]\nfile=wide.bmp\ngauge00=hosttest, 0, 0\n",
     "panel PANEL\nrender FOLDER/out.png", 0, "BMP size 40000 x 1 not supported", 0, true},
};

std::string Replaced(std::string text, const std::string& word, const std::string& by) {
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + by.size())) {
        text.replace(at, word.size(), by);
    }
    return text;
}

// A 1-bit bitmap, all its pixels the palette's first colour.
std::string OneBitBitmap(uint32_t width, uint32_t height) {
    const uint32_t stride = (width + 31) / 32 * 4;
    std::string file(62 + stride * height, '\0');
    const auto put = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            file[at + i] = static_cast<char>(value >> (8 * i));
        }
    };
    file[0] = 'B';
    file[1] = 'M';
    put(2, static_cast<uint32_t>(file.size()));
    put(10, 62);
    put(14, 40);
    put(18, width);
    put(22, height);
    file[26] = 1;
    file[28] = 1;
    put(54, 0x00A000);
    return file;
}

TEST(BenchHostilePanel, EachFaultIsOneLineWithTheDocumentedExitStatus) {
    const bool drawing = std::getenv("GAUGE_EMULATED") == nullptr;
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "bench-hostile";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "Gauges");
    std::ofstream(folder / "Gauges" / "BROKEN.GAU") << "MZ and nothing of a DLL";
    std::ofstream(folder / "green.bmp", std::ios::binary) << OneBitBitmap(64, 48);
    std::ofstream(folder / "wide.bmp", std::ios::binary) << OneBitBitmap(40000, 1);
    for (const HostileBenchCase& hostile : hostileCases) {
        if (hostile.draws && !drawing) {
            continue;
        }
        SCOPED_TRACE(hostile.name);
        const std::string panel = (folder / "panel.cfg").string();
        if (hostile.panel != nullptr) {
            std::ofstream(panel, std::ios::binary) << hostile.panel;
        }
        const std::string script = (folder / "script.txt").string();
        std::ofstream(script) << Replaced(Replaced(hostile.script, "PANEL", panel), "FOLDER", folder.string()) << "\n";
        const CommandRun run = RunCommand(std::string(GAUGE_BENCH_PATH) + " " + script);
        EXPECT_EQ(run.exitStatus, hostile.exitStatus) << JoinLines(run.lines);
        size_t errors = 0;
        bool expectedSeen = false;
        for (const std::string& line : run.lines) {
            errors += line.starts_with(R"({"error":)") ? 1 : 0;
            expectedSeen = expectedSeen || line.find(hostile.expected) != std::string::npos;
            EXPECT_LT(line.size(), 600u) << line;
        }
        EXPECT_TRUE(expectedSeen) << JoinLines(run.lines);
        EXPECT_EQ(errors, hostile.errors) << JoinLines(run.lines);
        std::filesystem::remove(panel);
    }
}

}  // namespace
