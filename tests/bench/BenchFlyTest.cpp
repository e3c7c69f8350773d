#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/CaseModules.h"
#include "tests/support/CommandRun.h"
#include "tests/support/PanelHelpers.h"

namespace {

std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "bench-fly-" + name;
}

std::string Written(const std::string& name, const std::string& text) {
    const std::string path = TempPath(name);
    std::ofstream(path) << text;
    return path;
}

// The autopilot engaged a second in: a scenario that never engages it is refused.
constexpr const char* Engaged = "[autopilot]\nengage = 1\n";

TEST(BenchFly, WritesTheFlightAndPrintsTheTrimAndTheResponse) {
    const std::string scenario = Written("upset.toml", R"(duration = 12
[autopilot]
engage = 1
[[upset]]
time = 2
bank = 10
)");
    const std::string csv = TempPath("upset.csv");
    const CommandRun run = RunCommand(std::string(GAUGE_BENCH_PATH) + " fly " + scenario + " --csv " + csv);
    ASSERT_EQ(run.exitStatus, 0);
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_TRUE(Contains(run.lines[0], R"("trim":{"alpha":0.32,"elevator":4.026,)")) << run.lines[0];
    EXPECT_TRUE(Contains(run.lines[1], R"({"response":{"from":2,"pitch":{"setpoint":0,)")) << run.lines[1];
    EXPECT_TRUE(Contains(run.lines[1], R"("bank":{"setpoint":0,"peak":10,"settling":)")) << run.lines[1];
    std::ifstream file(csv);
    std::string header;
    std::getline(file, header);
    EXPECT_EQ(header, "time,pitch,bank,heading,pitchSetpoint,bankSetpoint,heldHeading,headingCommand,pitchCommand,"
                      "bankCommand,elevator,aileron,rudder,altitude,airspeed,engaged,vacuum,alpha,beta,rollRate,"
                      "pitchRate,yawRate,verticalSpeed,headingInjected,pitchInjected,bankInjected,events");
    int rows = 0;
    for (std::string line; std::getline(file, line);) {
        ++rows;
    }
    EXPECT_EQ(rows, 12 * 120 + 1);
}

// Frames are taken after panel updates: one a panel update at most.
TEST(BenchFly, WritesAFrameAtEachPanelUpdateAtThePanelsRate) {
    const std::string scenario = Written("frames.toml", std::string("duration = 2\npanelRate = 18\n") + Engaged);
    const std::string folder = TempPath("frames");
    std::filesystem::remove_all(folder);
    const CommandRun run = RunCommand(std::string(GAUGE_BENCH_PATH) + " fly " + scenario + " --csv " +
                                      TempPath("frames.csv") + " --frames " + folder + " --frame-rate 18");
    ASSERT_EQ(run.exitStatus, 0);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_TRUE(Contains(run.lines[0], R"("frames":36,)")) << run.lines[0];
    const auto files = std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
    EXPECT_EQ(files, 36);
}

TEST(BenchFly, RefusesFramesFasterThanThePanelUpdates) {
    const std::string scenario = Written("fast-frames.toml", std::string("duration = 2\npanelRate = 18\n") + Engaged);
    const CommandRun run = RunCommand(std::string(GAUGE_BENCH_PATH) + " fly " + scenario + " --csv " +
                                      TempPath("fast-frames.csv") + " --frames " + TempPath("fast-frames") +
                                      " --frame-rate 30");
    EXPECT_EQ(run.exitStatus, 2);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0], R"({"error":"fly: --frame-rate 30 is faster than the panel's 18 updates a second"})");
}

// Level cruise, engaged: errors that round to nothing print as 0, never as
// "-0", which would say on which side of the setpoint a nothing fell.
TEST(BenchFly, PrintsNoNegativeZero) {
    const std::string scenario = Written("calm.toml", std::string("duration = 5\n") + Engaged);
    const CommandRun run = RunCommand(std::string(GAUGE_BENCH_PATH) + " fly " + scenario);
    ASSERT_EQ(run.exitStatus, 0);
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_TRUE(Contains(run.lines[1], R"("bank":{"setpoint":0,"peak":0,)")) << run.lines[1];
    EXPECT_FALSE(Contains(run.lines[1], ":-0,") || Contains(run.lines[1], ":-0}")) << run.lines[1];
}

// A start near the vertical: a line for each bound the flight crosses
// before the response, which says it was measured outside the model's range.
TEST(BenchFly, SaysWhenTheFlightLeavesTheModelsRange) {
    const std::string scenario = Written("steep.toml", std::string("duration = 8\n[start]\npitch = 85\n") + Engaged);
    const CommandRun run = RunCommand(std::string(GAUGE_BENCH_PATH) + " fly " + scenario + " --csv " +
                                      TempPath("steep.csv"));
    ASSERT_EQ(run.exitStatus, 0);
    ASSERT_GE(run.lines.size(), 3u);
    EXPECT_EQ(run.lines[1], R"({"envelope":{"time":0,"leaves":"pitch 85.0 beyond 75.0: bank and heading degenerate"}})");
    EXPECT_TRUE(Contains(run.lines.back(), R"("outsideEnvelope":true)")) << run.lines.back();
}

TEST(BenchFly, RefusesABadScenarioNamingTheLineAndKey) {
    const std::string scenario = Written("bad.toml", "duration = 12\n[autopilot]\nengage = \"soon\"\n");
    const CommandRun run = RunCommand(std::string(GAUGE_BENCH_PATH) + " fly " + scenario);
    EXPECT_EQ(run.exitStatus, 2);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0], R"({"error":"fly: )" + scenario + R"( line 3: autopilot.engage: expected a number"})");
}

// A flight runs its own host: in a script it waits for the gauge to go.
TEST(BenchFly, InAScriptOnlyWithNoGaugeLoaded) {
    const std::string scenario = Written("short.toml", std::string("duration = 1\n") + Engaged);
    const CommandRun run = RunCommand("printf 'load dravelo\\nfly " + scenario + " --csv " + TempPath("short.csv") +
                                      "\\nunload\\nfly " + scenario + " --csv " + TempPath("short.csv") + "\\n' | " +
                                      GAUGE_BENCH_PATH);
    ASSERT_EQ(run.lines.size(), 3u) << ::testing::PrintToString(run.lines);
    EXPECT_EQ(run.lines[0], R"({"error":"line 2: fly: a flight runs its own host; unload the gauge first"})");
    EXPECT_TRUE(Contains(run.lines[1], R"({"fly":{"scenario":")")) << run.lines[1];
    EXPECT_EQ(run.exitStatus, 1);
}

// Every path is checked before the flight: one the bench cannot use is one
// line with the system's reason, exit 2, and nothing written. The bench runs
// in a folder of the test's own.
struct PathCase {
    std::string name;
    std::string arguments;
    std::string error;
};

void PrintTo(const PathCase& value, std::ostream* out) {
    *out << value.name;
}

class FlyPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(FlyPaths, AreRefusedBeforeTheFlight) {
    const std::string folder = TempPath(GetParam().name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/folder");
    std::ofstream(folder + "/short.toml") << "duration = 1\n" << Engaged;
    std::ofstream(folder + "/afile") << "";
    std::ofstream(folder + "/never.toml") << "duration = 1\n";
    ASSERT_EQ(RunCommand("mkfifo " + folder + "/pipe.toml").exitStatus, 0);
    const auto before = std::distance(std::filesystem::directory_iterator(folder), {});
    const CommandRun run =
        RunCommand("cd " + folder + " && " + GAUGE_BENCH_PATH + " fly " + GetParam().arguments);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(JoinLines(run.lines), R"({"error":"fly: )" + GetParam().error + "\"}\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), before) << "something was written";
    EXPECT_TRUE(std::filesystem::is_empty(folder + "/folder"));
}

constexpr const char* Usage = "; usage: fly SCENARIO [--csv PATH] [--frames DIR] [--frame-rate N] [--panel PANEL.CFG]";

INSTANTIATE_TEST_SUITE_P(
    BenchFly, FlyPaths,
    ::testing::Values(
        PathCase{"AFolderForTheScenario", "folder", "cannot read folder: it is a directory, not a scenario"},
        PathCase{"AFifoForTheScenario", "pipe.toml", "cannot read pipe.toml: it is not a regular file"},
        PathCase{"AMissingScenario", "none.toml", "cannot read none.toml: No such file or directory"},
        PathCase{"AFileForTheFrames", "short.toml --frames afile",
                 "cannot make the frames folder afile: Not a directory"},
        PathCase{"FramesBelowAFile", "short.toml --frames afile/sub",
                 "cannot make the frames folder afile/sub: Not a directory"},
        PathCase{"AFolderForTheCsv", "short.toml --csv folder", "cannot write folder: it is a directory"},
        PathCase{"ACsvInNoFolder", "short.toml --csv none/flight.csv",
                 "cannot write none/flight.csv: No such file or directory"},
        PathCase{"AnUnwritableCsvWithFrames", "short.toml --frames folder/frames --csv none/flight.csv",
                 "cannot write none/flight.csv: No such file or directory"},
        PathCase{"NoFrameRate", "short.toml --frame-rate 0",
                 std::string("--frame-rate '0' is out of range: 1 to 60 frames a second of flight") + Usage},
        PathCase{"AWordForTheFrameRate", "short.toml --frame-rate fast",
                 std::string("--frame-rate 'fast' is not a number") + Usage},
        PathCase{"AnOptionWithoutItsValue", "short.toml --csv",
                 std::string("--csv needs a value") + Usage},
        PathCase{"AnOptionBeforeTheScenario", "--frame-rate 0",
                 std::string("the scenario comes first, not '--frame-rate'") + Usage},
        PathCase{"AnUnknownOption", "short.toml --cvs flight.csv",
                 std::string("unknown option '--cvs'") + Usage},
        PathCase{"AFrameRateWithoutFrames", "short.toml --frame-rate 4",
                 std::string("--frame-rate is the rate of --frames DIR; name the folder") + Usage},
        PathCase{"APanelWithoutFrames", "short.toml --panel panel.cfg",
                 std::string("--panel draws the panel into --frames DIR; name the folder") + Usage},
        PathCase{"AScenarioThatNeverEngages", "never.toml",
                 "never.toml line 1: autopilot.engage: the autopilot is never engaged; give the time of the click "
                 "on ON, or engage = false to fly the aircraft alone"}),
    [](const auto& info) { return info.param.name; });

// Without --csv the flight is only measured: no file appears beside it.
TEST(BenchFly, WritesACsvOnlyWhenAsked) {
    const std::string folder = TempPath("no-csv");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/short.toml") << "duration = 1\n" << Engaged;
    const CommandRun run = RunCommand("cd " + folder + " && " + GAUGE_BENCH_PATH + " fly short.toml");
    EXPECT_EQ(run.exitStatus, 0);
    ASSERT_EQ(run.lines.size(), 2u);
    EXPECT_TRUE(Contains(run.lines[0], R"({"fly":{"scenario":"short.toml","csv":null,)")) << run.lines[0];
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

// A panel around the flight: its bearing gauge reads the aircraft's heading,
// so the last frame of a flight heading 0 differs from one heading 90.
TEST(BenchFly, APanelsBearingGaugeTurnsWithTheFlightsHeading) {
    const std::string panel = Written("bearing-panel.cfg", "[Window00]\nsize_mm=151,158\ngauge00=dravelo, 0, 0, 151\n");
    std::vector<std::string> lastFrames;
    for (const char* heading : {"0", "90"}) {
        const std::string scenario = Written(std::string("heading-") + heading + ".toml",
                                             std::string("duration = 0.5\n[start]\nheading = ") + heading + "\n[autopilot]\nengage = false\n");
        const std::string folder = TempPath(std::string("bearing-frames-") + heading);
        std::filesystem::remove_all(folder);
        const CommandRun run = RunCommand(std::string(GAUGE_BENCH_PATH) + " fly " + scenario + " --panel " + panel +
                                          " --frames " + folder);
        ASSERT_EQ(run.exitStatus, 0) << JoinLines(run.lines);
        std::ifstream frame(folder + "/frame-0004.png", std::ios::binary);
        ASSERT_TRUE(frame) << JoinLines(run.lines);
        lastFrames.emplace_back(std::istreambuf_iterator<char>(frame), std::istreambuf_iterator<char>());
    }
    EXPECT_NE(lastFrames[0], lastFrames[1]);
}

}  // namespace
