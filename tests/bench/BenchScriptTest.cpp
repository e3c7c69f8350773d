#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/CaseModules.h"
#include "tests/support/CommandRun.h"
#include "tests/support/PanelHelpers.h"

namespace {

using BenchRun = CommandRun;

// Runs the bench on a script, from a file or from its standard input.
BenchRun RunBench(const std::string& script, bool fromStandardInput = false) {
    const std::string path = ::testing::TempDir() + "bench-script-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    std::ofstream(path) << script;
    return RunCommand(std::string(GAUGE_BENCH_PATH) + (fromStandardInput ? " < " : " ") + path);
}

// Runs the bench with one command-line argument; its standard error is
// merged into what it prints.
BenchRun RunBenchWithArgument(const std::string& argument) {
    return RunCommand(std::string(GAUGE_BENCH_PATH) + " " + argument + " 2>/dev/null");
}

TEST(BenchScript, DrivesTheGaugeAndPrintsOneJsonLinePerCommand) {
    const BenchRun run = RunBench(R"(# the host's test gauge
load hosttest
query
install
set 86 30
set 71 10.5
update
elements

click 20 30   # routine area
click 60 30   # event area: steps 84
click 0 0
events
get 84
block settings 5
block settings 5 set 1 -2 3 4 5
block settings 5
timers
advance 100
get 604
vars
)");
    ASSERT_EQ(run.lines.size(), 12u) << ::testing::PrintToString(run.lines);
    EXPECT_EQ(run.lines[0], R"({"query":24095})");
    EXPECT_TRUE(Contains(run.lines[1], R"({"elements":[{"index":0,"kind":0,"resource":4096,"x":0,"y":0,"sources":[]},)"))
        << run.lines[1];
    EXPECT_TRUE(Contains(run.lines[1],
                         R"({"index":1,"kind":1,"resource":4352,"x":100,"y":75,"sources":[{"token":86,"raw":60,"shown":60}]})"))
        << run.lines[1];
    EXPECT_TRUE(Contains(run.lines[1], R"({"token":71,"raw":10.5,"shown":5.25})")) << run.lines[1];
    EXPECT_TRUE(Contains(run.lines[1], R"("text":"010"})")) << run.lines[1];
    EXPECT_EQ(run.lines[2], R"({"click":{"registered":true,"hit":true,"entry":2,"routine":true,"result":7,"event":0}})");
    EXPECT_EQ(run.lines[3], R"({"click":{"registered":true,"hit":true,"entry":3,"routine":false,"result":0,"event":65877}})");
    EXPECT_EQ(run.lines[4], R"({"click":{"registered":true,"hit":false}})");
    EXPECT_EQ(run.lines[5], R"({"events":[[65877,0]]})");
    EXPECT_EQ(run.lines[6], R"({"get":{"token":84,"value":1}})");
    EXPECT_EQ(run.lines[7], R"({"block":null})");
    EXPECT_EQ(run.lines[8], R"({"block":[1,-2,3,4,5]})");
    EXPECT_EQ(run.lines[9], R"({"timers":[]})");
    EXPECT_EQ(run.lines[10], R"({"get":{"token":604,"value":0.1}})");
    EXPECT_EQ(run.lines[11], R"({"vars":{"71":10.5,"84":1,"86":30,"604":0.1}})");
    EXPECT_EQ(run.exitStatus, 0);
}

TEST(BenchScript, NonFiniteValuesPrintAsStrings) {
    const BenchRun run = RunBench("load hosttest\ninstall\nset 86 nan\nset 71 -inf\nupdate\nelements\n", true);
    ASSERT_EQ(run.lines.size(), 1u) << ::testing::PrintToString(run.lines);
    EXPECT_TRUE(Contains(run.lines[0], R"({"token":86,"raw":"nan","shown":"nan"})")) << run.lines[0];
    EXPECT_TRUE(Contains(run.lines[0], R"({"token":71,"raw":"-inf","shown":"-inf"})")) << run.lines[0];
    EXPECT_EQ(run.exitStatus, 0);
}

// Whole numbers take a path of their own; every number must still print as
// its shortest form that reads back the same, exponent and sign of zero kept.
TEST(BenchScript, NumbersPrintInTheirShortestForm) {
    const std::pair<const char*, const char*> cases[] = {
        {"30", "30"},          {"-7", "-7"},           {"0", "0"},           {"-0", "-0"},
        {"99999", "99999"},    {"-99999", "-99999"},   {"100000", "1e+05"},  {"-100000", "-1e+05"},
        {"100001", "100001"},  {"3000000", "3e+06"}, {"270.5", "270.5"},   {"0.1", "0.1"},
        {"1e-7", "1e-07"},     {"1e300", "1e+300"},    {"0x10", "16"},        {"2147483648", "2147483648"},
    };
    std::string script;
    for (const auto& [value, printed] : cases) {
        script += std::string("set 86 ") + value + "\nget 86\n";
    }
    script += "set 100000 1\nget 100000\nvars\n";
    const BenchRun run = RunBench(script);
    ASSERT_EQ(run.lines.size(), std::size(cases) + 2) << ::testing::PrintToString(run.lines);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(run.lines[i], std::string(R"({"get":{"token":86,"value":)") + cases[i].second + "}}")
            << "set to " << cases[i].first;
    }
    EXPECT_EQ(run.lines[std::size(cases)], R"({"get":{"token":1e+05,"value":1}})");
    EXPECT_EQ(run.lines[std::size(cases) + 1], R"({"vars":{"86":2147483648,"100000":1}})");
}

TEST(BenchScript, BadLinesPrintErrorsNamingTheLineAndTheRunGoesOn) {
    const BenchRun run = RunBench(R"(install
bogus 1
load no-such-gauge
set x 1
load hosttest
click 1
fail timers maybe
query
)");
    ASSERT_EQ(run.lines.size(), 7u) << ::testing::PrintToString(run.lines);
    EXPECT_EQ(run.lines[0], R"({"error":"line 1: no gauge loaded"})");
    EXPECT_EQ(run.lines[1], R"({"error":"line 2: unknown command 'bogus'"})");
    EXPECT_TRUE(Contains(run.lines[2], R"({"error":"line 3: cannot load )")) << run.lines[2];
    EXPECT_TRUE(Contains(run.lines[3], R"({"error":"line 4: token 'x')")) << run.lines[3];
    EXPECT_EQ(run.lines[4], R"({"error":"line 6: usage: click X Y"})");
    EXPECT_EQ(run.lines[5], R"({"error":"line 7: fail timers must be on or off, not 'maybe'"})");
    EXPECT_EQ(run.lines[6], R"({"query":24095})");
    EXPECT_EQ(run.exitStatus, 1);
}

TEST(BenchScript, TimersAndFailureInjection) {
    const BenchRun run = RunBench(R"(fail timers on
timers
fail timers off
fail mapping 5
fail view
window off
window on
timers
)");
    ASSERT_EQ(run.lines.size(), 2u) << ::testing::PrintToString(run.lines);
    EXPECT_EQ(run.lines[0], R"({"timers":[]})");
    EXPECT_EQ(run.exitStatus, 0);
}

struct ArgumentCase {
    std::string argument;
    int exitStatus;
    std::string printed;  // part of what the bench prints
};

void PrintTo(const ArgumentCase& value, std::ostream* out) {
    *out << value.argument;
}

class BenchArguments : public ::testing::TestWithParam<ArgumentCase> {};

// The manners of a command-line tool: help and version on standard output
// with success, usage errors and unreadable scripts with exit 2; every error
// an {"error": ...} line on standard output.
TEST_P(BenchArguments, AnswerAsACommandLineToolShould) {
    const BenchRun run = RunBenchWithArgument(GetParam().argument);
    EXPECT_EQ(run.exitStatus, GetParam().exitStatus);
    EXPECT_TRUE(Contains(JoinLines(run.lines), GetParam().printed)) << JoinLines(run.lines);
}

INSTANTIATE_TEST_SUITE_P(BenchScript, BenchArguments,
                         ::testing::Values(ArgumentCase{"--help", 0, "click X Y [--window N]"},
                                           ArgumentCase{"--help", 0, "panel PANEL.CFG"},
                                           ArgumentCase{"-h", 0, "usage: gauge-bench"},
                                           ArgumentCase{"--version", 0, "gauge-bench 1."},
                                           ArgumentCase{"fly --help", 0, "fly SCENARIO [--csv PATH]"},
                                           ArgumentCase{"block -h", 0, "block NAME FIELDS [set V...]"},
                                           ArgumentCase{"fly", 2, R"({"error":"usage: gauge-bench fly SCENARIO)"},
                                           ArgumentCase{"query", 1, R"({"error":"no gauge loaded"})"},
                                           ArgumentCase{"frobnicate now", 2, R"({"error":"unknown command 'frobnicate')"},
                                           ArgumentCase{"--frobnicate", 2, R"({"error":"unknown option '--frobnicate')"},
                                           ArgumentCase{"/", 2, R"({"error":"/ is a directory, not a script"})"},
                                           ArgumentCase{"/no/such/script", 2, R"({"error":"cannot read '/no/such/script': No such file or directory"})"}));

TEST(BenchScript, NumbersOutsideADoubleAreErrorsAndNonFiniteOnesAreSpelledOut) {
    const BenchRun run = RunBench("\xEF\xBB\xBFset 86 1e309\nset 86 -1e-400\nset 86 infinity\n"
                                  "set 86 5e-324\nget 86\nset 86 -inf\nget 86\n");
    ASSERT_EQ(run.lines.size(), 5u) << ::testing::PrintToString(run.lines);
    EXPECT_EQ(run.lines[0], R"({"error":"line 1: value '1e309' is out of the range of a double"})");
    EXPECT_EQ(run.lines[1], R"({"error":"line 2: value '-1e-400' is out of the range of a double"})");
    EXPECT_EQ(run.lines[2], R"({"error":"line 3: value 'infinity': write nan, inf or -inf"})");
    EXPECT_EQ(run.lines[3], R"({"get":{"token":86,"value":5e-324}})");
    EXPECT_EQ(run.lines[4], R"({"get":{"token":86,"value":"-inf"}})");
}

TEST(BenchScript, ALineWithANulByteAndAnotherOutputTypeAreRefused) {
    constexpr char Script[] = "set 86 3\0 0\nload hosttest\ninstall\nrender face.jpg\n";
    const BenchRun run = RunBench(std::string(Script, sizeof Script - 1));
    ASSERT_EQ(run.lines.size(), 2u) << ::testing::PrintToString(run.lines);
    EXPECT_EQ(run.lines[0], R"({"error":"line 1: the line holds a NUL byte"})");
    EXPECT_TRUE(Contains(run.lines[1], "the bench writes PNG only")) << run.lines[1];
    EXPECT_EQ(run.exitStatus, 1);
}

// The bench's own input and output, which no command controls: a failure is
// one line with its reason and exit 2, never a silent success. What stands
// for the bench in a command is "BENCH".
struct StreamCase {
    std::string name;
    std::string command;
    int exitStatus;
    std::string printed;  // all it printed, standard error with it
};

void PrintTo(const StreamCase& value, std::ostream* out) {
    *out << value.name;
}

class BenchStreams : public ::testing::TestWithParam<StreamCase> {};

TEST_P(BenchStreams, FailOnOneLineWithTheReason) {
    std::string command = GetParam().command;
    command.replace(command.find("BENCH"), 5, GAUGE_BENCH_PATH);
    const BenchRun run = RunCommand(command);
    EXPECT_EQ(run.exitStatus, GetParam().exitStatus);
    EXPECT_EQ(JoinLines(run.lines), GetParam().printed.empty() ? "" : GetParam().printed + "\n");
}

#if defined(__i386__)
constexpr const char* FpuRefusal =
    R"({"error":"GAUGE_HOST_FPU '24 sideways' names no control word: write PRECISION ROUNDING, 24|53|64 and )"
    R"j(nearest|down|up|zero (e.g. \"24 nearest\")"})j";
#else
constexpr const char* FpuRefusal =
    R"({"error":"GAUGE_HOST_FPU is set, but only the 32-bit bench (dist/bin32/gauge-bench) sets the x87 control word"})";
#endif

INSTANTIATE_TEST_SUITE_P(
    BenchScript, BenchStreams,
    ::testing::Values(
        StreamCase{"AnswersStandardOutputCannotTake", "printf 'get 1\\n' | BENCH 2>&1 >/dev/full", 2,
                   "gauge-bench: standard output took not every answer: No space left on device"},
        StreamCase{"HelpStandardOutputCannotTake", "BENCH --help 2>&1 >/dev/full", 2,
                   "gauge-bench: standard output took not every answer: No space left on device"},
        StreamCase{"OneCommandStandardOutputCannotTake", "BENCH get 1 2>&1 >/dev/full", 2,
                   "gauge-bench: standard output took not every answer: No space left on device"},
        StreamCase{"AnEndlessLine", "BENCH < /dev/zero", 2,
                   R"({"error":"line 1: longer than 1048576 bytes; standard input is read no further"})"},
        StreamCase{"AnInputThatFailsToRead", "BENCH < /", 2,
                   R"({"error":"cannot read standard input: Is a directory"})"},
        StreamCase{"ABadFpuSettingBeforeAnyLine", "printf 'get 1\\n' | GAUGE_HOST_FPU='24 sideways' BENCH", 2,
                   FpuRefusal},
        StreamCase{"AnEmptyScriptIsARunOfNothing", "BENCH < /dev/null", 0, ""}),
    [](const auto& info) { return info.param.name; });

// Whatever a line holds, its error quotes a short prefix of the word it
// refuses: the line stays short, and the bench's memory with it.
TEST(BenchScript, ErrorsQuoteAShortPrefixOfWhatTheyRefuse) {
    const std::string longWord(200000, 'x');
    const std::string longNumber(500000, '7');
    const std::string controls(300000, '\x01');
    const BenchRun run = RunBench(longWord + "\nset 86 " + longNumber + "\nset " + controls + " 1\n");
    ASSERT_EQ(run.lines.size(), 3u);
    EXPECT_EQ(run.lines[0], R"({"error":"line 1: unknown command ')" + std::string(40, 'x') + R"j(...' (200000 bytes)"})j");
    EXPECT_EQ(run.lines[1],
              R"({"error":"line 2: value ')" + std::string(40, '7') + R"j(...' (500000 bytes) is out of the range of a double"})j");
    EXPECT_LT(run.lines[2].size(), 400u) << run.lines[2];
    EXPECT_EQ(run.exitStatus, 1);
}

// Double quotes keep blanks in a word (a path with spaces); text prints as
// UTF-8, a byte of no UTF-8 sequence as \udcXX.
TEST(BenchScript, QuotedWordsAndTheirTextInErrors) {
    const BenchRun run = RunBench("set \"8 6\" 1\nset \"a \\\"b\\\" \\\\c\" 1\nset \"86 1\nset caf\xC3\xA9 1\n"
                                  "set caf\xE9 1\nset \"86\" \"2\"\nget 86\n");
    ASSERT_EQ(run.lines.size(), 6u) << ::testing::PrintToString(run.lines);
    EXPECT_EQ(run.lines[0], R"({"error":"line 1: token '8 6' is not a whole number from -2147483648 to 2147483647"})");
    EXPECT_EQ(run.lines[1],
              R"({"error":"line 2: token 'a \"b\" \\c' is not a whole number from -2147483648 to 2147483647"})");
    EXPECT_EQ(run.lines[2], R"({"error":"line 3: a quote opened in '86 1' is not closed"})");
    EXPECT_EQ(run.lines[3],
              "{\"error\":\"line 4: token 'caf\xC3\xA9' is not a whole number from -2147483648 to 2147483647\"}");
    EXPECT_EQ(run.lines[4],
              R"({"error":"line 5: token 'caf\udce9' is not a whole number from -2147483648 to 2147483647"})");
    EXPECT_EQ(run.lines[5], R"({"get":{"token":86,"value":2}})");
}

// A FIFO would block the loader until something wrote to it; a folder is no
// module either. Both are refused before they are opened.
TEST(BenchScript, LoadRefusesWhatIsNoRegularFile) {
    const std::string fifo = ::testing::TempDir() + "bench-fifo.gau";
    std::remove(fifo.c_str());
    ASSERT_EQ(RunCommand("mkfifo " + fifo).exitStatus, 0);
    const BenchRun run = RunBench("load " + fifo + "\nload /\nload " + ::testing::TempDir() + "no-such.GAU\n");
    std::remove(fifo.c_str());
    ASSERT_EQ(run.lines.size(), 3u) << ::testing::PrintToString(run.lines);
    EXPECT_EQ(run.lines[0], R"({"error":"line 1: cannot load )" + fifo + R"(: it is not a regular file"})");
    EXPECT_EQ(run.lines[1], R"({"error":"line 2: cannot load /: it is a directory"})");
    EXPECT_EQ(run.lines[2],
              R"({"error":"line 3: cannot load )" + ::testing::TempDir() + R"(no-such.GAU: No such file or directory"})");
    EXPECT_EQ(run.exitStatus, 1);
}

#if defined(__i386__)
// The simulator's file system ignores case, and so does the bench for .gau.
TEST(BenchScript, AGauFileIsFoundWhateverItsCase) {
    const BenchRun run = RunBench("load DRAVELO.GAU\nquery\nload Dravelo.gau\nquery\n");
    ASSERT_EQ(run.lines.size(), 2u) << ::testing::PrintToString(run.lines);
    EXPECT_EQ(run.lines[0], run.lines[1]);
    EXPECT_TRUE(Contains(run.lines[0], R"({"query":)")) << run.lines[0];
    EXPECT_EQ(run.exitStatus, 0);
}
#endif

}  // namespace

namespace {

// A gauge that faults: its one line, a refusal for the next call to it, and
// the next gauge served as ever; the bench exits 1.
TEST(BenchScript, AGaugeThatFaultsGivesOneLineAndTheRunGoesOn) {
    const BenchRun run = RunBench("load misbehaving-null-write\ninstall\nupdate\nupdate\n"
                                  "load hosttest\ninstall\nset 86 30\nupdate\nget 86\n");
    ASSERT_EQ(run.lines.size(), 3u) << JoinLines(run.lines);
    EXPECT_TRUE(Contains(run.lines[0], "line 3: misbehaving-null-write.so: GaugeUpdate died of SIGSEGV at "
                                       "misbehaving-null-write.so+0x"))
        << run.lines[0];
    EXPECT_TRUE(Contains(run.lines[1], "line 4: misbehaving-null-write.so: GaugeUpdate refused: the gauge is dead"))
        << run.lines[1];
    EXPECT_EQ(run.lines[2], R"({"get":{"token":86,"value":30}})");
    EXPECT_EQ(run.exitStatus, 1);
}

}  // namespace

namespace {

// A panel of the test gauge at a quarter of its 200 x 150 face, a gauge
// line naming a gauge its file does not hold, and a file that is not there:
// the commands then act on the panel, in its units.
TEST(BenchScript, PanelCommandsActOnTheWholePanel) {
    const std::string panel = ::testing::TempDir() + "bench-panel.cfg";
    std::ofstream(panel) << "[Window00]\n"
                            "size_mm=300,200\n"
                            "gauge00=hosttest!hosttest, 10, 20, 50\n"
                            "gauge01=hosttest!other, 100, 20, 50\n"
                            "gauge02=missing, 200, 20, 40, 40\n";
    const BenchRun run = RunBench("panel " + panel + R"(
click 20.5 27.5
click 25.5 27.5
click 210 30
click 150 150
get 84
)");
    ASSERT_EQ(run.lines.size(), 8u) << ::testing::PrintToString(run.lines);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(run.lines[0].starts_with(R"({"warning":")" + panel + R"(:4: gauge01: )")) << run.lines[0];
    EXPECT_TRUE(Contains(run.lines[0], "holds no gauge 'other'")) << run.lines[0];
    EXPECT_TRUE(run.lines[1].starts_with(R"({"warning":")" + panel + R"(:5: gauge02: )")) << run.lines[1];
    EXPECT_TRUE(Contains(run.lines[2], R"("face":[200,150],"units":[10,20,50,37.5])")) << run.lines[2];
    EXPECT_EQ(run.lines[3], R"({"click":{"window":0,"gauge":0,"name":"hosttest!hosttest","face":[42,30],)"
                            R"("placeholder":false,"hit":true,"entry":2,"cursor":1,"routine":true,"result":7,"event":0}})");
    EXPECT_TRUE(Contains(run.lines[4], R"("face":[62,30],"placeholder":false,"hit":true,"entry":3,)")) << run.lines[4];
    EXPECT_EQ(run.lines[5], R"({"click":{"window":0,"gauge":2,"name":"missing","face":[10,10],"placeholder":true,"hit":false}})");
    // Between gauges: where in the window it landed.
    EXPECT_EQ(run.lines[6], R"({"click":{"window":0,"gauge":null,"units":[150,150],"pixel":[150,150],"inWindow":true}})");
    // The event area's key event moved the one simulator's heading.
    EXPECT_EQ(run.lines[7], R"({"get":{"token":84,"value":1}})");
}

// While a panel is open, events lists what its gauges sent and areas where
// its gauges take clicks; unload or close ends it, and the one-gauge
// commands work again.
TEST(BenchScript, APanelListsItsEventsAndAreasAndCloses) {
    const std::string panel = ::testing::TempDir() + "bench-panel-close.cfg";
    std::ofstream(panel) << "[Window00]\nsize_mm=300,200\ngauge00=hosttest, 10, 20, 50\ngauge01=missing, 200, 20, 40\n";
    const BenchRun run = RunBench("panel " + panel + R"(
click 25.5 27.5
click 400 10
events
events
areas
unload
events
elements
load hosttest
unload
close
)");
    ASSERT_EQ(run.lines.size(), 11u) << ::testing::PrintToString(run.lines);
    EXPECT_EQ(run.lines[3], R"({"click":{"window":0,"gauge":null,"units":[400,10],"pixel":[400,10],"inWindow":false}})");
    EXPECT_EQ(run.lines[4], R"({"events":[[65877,0]]})");
    EXPECT_EQ(run.lines[5], R"({"events":[]})");
    EXPECT_TRUE(run.lines[6].starts_with(R"({"areas":{"window":0,"gauge":0,"name":"hosttest","list":[{"entry":2,)"
                                         R"("box":[10,20,40,50],"units":[12.5,25,10,12.5],"cursor":1,)"))
        << run.lines[6];
    EXPECT_TRUE(Contains(run.lines[6], R"({"entry":3,"box":[50,20,60,50],"units":[22.5,25,15,12.5],"cursor":1,)"
                                       R"("flags":538968064,"event":65877,"routine":false})"))
        << run.lines[6];
    EXPECT_EQ(run.lines[7], R"({"areas":{"window":0,"gauge":1,"name":"missing","list":null}})");
    // Closed: with nothing loaded, elements and events both list nothing.
    EXPECT_EQ(run.lines[8], R"({"events":[]})");
    EXPECT_EQ(run.lines[9], R"({"elements":[]})");
    EXPECT_EQ(run.lines[10], R"({"error":"line 12: no panel open"})");
    EXPECT_EQ(run.exitStatus, 1);
}

// A bench lists in its help only the commands it carries out: the 32-bit
// one neither draws nor flies.
TEST(BenchScript, HelpListsWhatThisBenchDoes) {
    const BenchRun run = RunBenchWithArgument("--help");
    ASSERT_EQ(run.exitStatus, 0);
    const std::string help = JoinLines(run.lines);
    for (const char* command : {"render PATH.png", "frame DELAY_MS", "animation PATH.png", "fly SCENARIO"}) {
        EXPECT_EQ(Contains(help, std::string("  ") + command), GAUGE_BENCH_DRAWS != 0) << command;
    }
    for (const char* command : {"areas", "close", "events", "unload"}) {
        EXPECT_TRUE(Contains(help, std::string("  ") + command)) << command;
    }
}

}  // namespace
