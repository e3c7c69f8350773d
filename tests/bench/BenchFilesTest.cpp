#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/CommandRun.h"
#include "tests/support/PanelHelpers.h"

// The files the bench writes, PNG and CSV alike: whole, or not at all and an
// error with the system's reason. A write that fails part way is made by a
// file size limit (with SIGXFSZ ignored, a write past it fails with EFBIG).

namespace {

std::string FreshFolder(const std::string& name) {
    const std::string folder = ::testing::TempDir() + "bench-files-" + name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::vector<std::string> Listed(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        names.push_back(std::filesystem::relative(entry.path(), folder).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the bench in folder, its files limited to about 8 KiB.
CommandRun RunLimited(const std::string& folder, const std::string& arguments) {
    return RunCommand("cd " + folder + " && ulimit -f 16 && trap '' XFSZ && " + GAUGE_BENCH_PATH + " " + arguments);
}

constexpr const char* RenderScript = "load dravelo\ninstall\nupdate\nrender \"the face \xC3\xA9.png\" 2\n"
                                     "frame 100\nanimation \"sub folder/moving.png\"\n";

TEST(BenchFiles, AFailedPngWriteLeavesNothing) {
    const std::string folder = FreshFolder("png-limited");
    std::filesystem::create_directories(folder + "/sub folder");
    std::ofstream(folder + "/faces.bench") << RenderScript;
    const CommandRun run = RunLimited(folder, "faces.bench");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(JoinLines(run.lines),
              "{\"error\":\"line 4: render: cannot write the face \xC3\xA9.png: File too large\"}\n"
              "{\"error\":\"line 6: animation: cannot write sub folder/moving.png: File too large\"}\n");
    EXPECT_EQ(Listed(folder), (std::vector<std::string>{"faces.bench", "sub folder"}));
}

// Quoted paths with spaces and UTF-8 names: the path printed names the file.
TEST(BenchFiles, APngIsWrittenWhereItsPrintedPathSays) {
    const std::string folder = FreshFolder("png");
    std::filesystem::create_directories(folder + "/sub folder");
    std::filesystem::create_directories(folder + "/taken.png");
    std::ofstream(folder + "/faces.bench") << RenderScript << "render taken.png\n";
    const CommandRun run = RunCommand("cd " + folder + " && " + GAUGE_BENCH_PATH + " faces.bench");
    ASSERT_EQ(run.lines.size(), 3u) << JoinLines(run.lines);
    EXPECT_TRUE(run.lines[0].starts_with("{\"render\":{\"path\":\"the face \xC3\xA9.png\",")) << run.lines[0];
    EXPECT_TRUE(run.lines[1].starts_with(R"({"animation":{"path":"sub folder/moving.png",)")) << run.lines[1];
    EXPECT_EQ(run.lines[2], R"({"error":"line 7: render: cannot write taken.png: it is a directory"})");
    EXPECT_EQ(Listed(folder), (std::vector<std::string>{"faces.bench", "sub folder", "sub folder/moving.png",
                                                        "taken.png", "the face \xC3\xA9.png"}));
}

TEST(BenchFiles, AFailedCsvWriteLeavesNothingAndFails) {
    const std::string folder = FreshFolder("csv-limited");
    std::ofstream(folder + "/short.toml") << "duration = 2\n[autopilot]\nengage = 1\n";
    const CommandRun run = RunLimited(folder, "fly short.toml --csv flight.csv");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(JoinLines(run.lines), "{\"error\":\"fly: cannot write flight.csv: File too large\"}\n");
    EXPECT_EQ(Listed(folder), std::vector<std::string>{"short.toml"});
}

// A file that was there stays as it was when its replacement fails.
TEST(BenchFiles, AFailedWriteKeepsTheFileItWouldReplace) {
    const std::string folder = FreshFolder("csv-kept");
    std::ofstream(folder + "/short.toml") << "duration = 2\n[autopilot]\nengage = 1\n";
    std::ofstream(folder + "/flight.csv") << "an older flight\n";
    EXPECT_EQ(RunLimited(folder, "fly short.toml --csv flight.csv").exitStatus, 1);
    std::ifstream kept(folder + "/flight.csv");
    std::string line;
    std::getline(kept, line);
    EXPECT_EQ(line, "an older flight");
    EXPECT_EQ(Listed(folder), (std::vector<std::string>{"flight.csv", "short.toml"}));
}

}  // namespace
