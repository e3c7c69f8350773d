#include <string>
#include <vector>

#include "tests/autopilot/AutopilotFixture.h"

using autopilot::BankSent;
using autopilot::Commands;
using autopilot::Events;
using autopilot::HeadingSent;
using autopilot::Inputs;
using autopilot::LoopNeutral;
using autopilot::NaN;
using autopilot::PitchSent;
using autopilot::Settings;

namespace {

// Expected values below are worked out from the control law by hand, e.g.
// the defaults (heading error 3, every sensitivity 0, vacuum 5, engine 1 at
// 2100, pitch term 0.5, bank term 0.25, half a second after the last run):
//   engineGain      = 2100 * 0.00335693359375 * 0.023809523809523808
//                   = 0.1678466796875
//   headingCommand  = trunc(3 * -1000 * 24 * 1.0 * 0.1678466796875 * 0.125)
//                   = trunc(-1510.62...) = -1510, sent as 1510
//   pitchIntegrator = 0 + 0.5 * 0.5 * 18 = 4.5
//   pitchCommand    = trunc((4.5 * 25 + 0.5 * 1000) * 24 * 1.0 * 0.1678... * 0.125)
//                   = trunc(308.4...) = 308, sent as -308
//   bankCommand     = trunc(0.25 * 1000 * 24 * 1.0 * 0.1678... * 0.125)
//                   = trunc(125.8...) = 125, sent as -125
struct CommandCase {
    std::string name;
    Settings settings;
    Inputs inputs;
    Events expected;
};

void PrintTo(const CommandCase& value, std::ostream* out) {
    *out << value.name;
}

std::vector<CommandCase> CommandCases() {
    return {
        {"HeadingError3", {}, {}, Commands(1510, -308, -125)},
        {"HeadingErrorMinus20WrapsNotAndClampsToMinus5", {}, {.gyroHeading = 350.0, .heldHeading = 10.0},
         Commands(-2517, -308, -125)},
        {"HeadingError20ClampsTo5", {}, {.gyroHeading = 10.0, .heldHeading = 350.0}, Commands(2517, -308, -125)},
        {"HeadingErrorOfExactly180StaysAndClampsTo5", {}, {.gyroHeading = 190.0, .heldHeading = 10.0},
         Commands(2517, -308, -125)},
        {"HeadingErrorOfExactlyMinus180StaysAndClampsToMinus5", {}, {.gyroHeading = 10.0, .heldHeading = 190.0},
         Commands(-2517, -308, -125)},
        {"HeadingErrorMinus359WrapsTo1", {}, {.gyroHeading = 0.0, .heldHeading = 359.0},
         Commands(503, -308, -125)},
        {"HeadingErrorOfExactly180AfterWrapFrom540", {}, {.gyroHeading = 540.0, .heldHeading = 0.0},
         Commands(2517, -308, -125)},
        {"BankSetting10SendsHeadingZero", {.bankSetting = 10}, {}, Commands(0, -308, 1510)},
        {"BankSettingMinus10SendsHeadingZero", {.bankSetting = -10}, {}, Commands(0, -308, -1510)},
        {"BankSetting9KeepsTheHeadingChannel", {.bankSetting = 9}, {}, Commands(1510, -308, 1510)},
        {"BankSettingMinus9KeepsTheHeadingChannel", {.bankSetting = -9}, {}, Commands(1510, -308, -1510)},
        {"PitchSetting1HasNoEffect", {.pitchSetting = 1}, {}, Commands(1510, -308, -125)},
        {"PitchSettingMinus1HasNoEffect", {.pitchSetting = -1}, {}, Commands(1510, -308, -125)},
        {"PitchSetting2AddsOneDegree", {.pitchSetting = 2}, {}, Commands(1510, -925, -125)},
        {"PitchSetting3AddsOneDegree", {.pitchSetting = 3}, {}, Commands(1510, -925, -125)},
        {"PitchSettingMinus3SubtractsOneDegree", {.pitchSetting = -3}, {}, Commands(1510, 308, -125)},
        {"BankSetting1HasNoEffect", {.bankSetting = 1}, {}, Commands(1510, -308, -125)},
        {"BankSetting3SubtractsOneDegree", {.bankSetting = 3}, {}, Commands(1510, -308, 377)},
        {"BankSettingMinus3AddsOneDegree", {.bankSetting = -3}, {}, Commands(1510, -308, -629)},
        {"RudderMinus23GivesFactor1", {.rudderSensitivity = -23}, {}, Commands(62, -308, -125)},
        {"Sensitivities24GiveFactor48", {24, 24, 24, 0, 0}, {}, Commands(3021, -616, -251)},
        {"MixedSensitivities", {5, -7, 11, 0, 0}, {}, Commands(1825, -449, -89)},
        {"RudderAtMinus24SendsNoHeading", {.rudderSensitivity = -24}, {}, {PitchSent(-308), BankSent(-125)}},
        {"ElevatorAtMinus24SendsNoPitch", {.elevatorSensitivity = -24}, {}, {HeadingSent(1510), BankSent(-125)}},
        {"AileronAtMinus24SendsNoBank", {.aileronSensitivity = -24}, {}, {HeadingSent(1510), PitchSent(-308)}},
        {"AllAtMinus24SendNothing", {-24, -24, -24, 0, 0}, {}, {}},
        {"Vacuum0SendsZeros", {}, {.vacuum = 0.0}, Commands(0, 0, 0)},
        {"Vacuum4", {}, {.vacuum = 4.0}, Commands(1208, -246, -100)},
        {"EnginesAt0SendZeros", {}, {.engines = {0.0, 0.0, 0.0, 0.0}}, Commands(0, 0, 0)},
        {"Engine2At7080IsIgnored", {}, {.engines = {100.0, 7080.0, 0.0, 0.0}}, Commands(71, -14, -5)},
        {"Engines3And4At7080AreIgnored", {}, {.engines = {100.0, 0.0, 7080.0, 7080.0}}, Commands(71, -14, -5)},
        {"Engine1At7080IsUsed", {}, {.engines = {7080.0, 0.0, 0.0, 0.0}}, Commands(5092, -1039, -424)},
        {"LargestEngineCounts", {}, {.engines = {1000.0, 3000.0, 2500.0, 2999.0}}, Commands(2158, -440, -179)},
        {"AllEnginesNegativeTakesTheLargestFromEngine2", {}, {.engines = {-100.0, -50.0, -200.0, -300.0}},
         Commands(-35, 7, 2)},
        {"CommandsBeyondTheLimitAreClamped",
         {24, 24, 24, 0, 0},
         {.gyroHeading = 100.0, .heldHeading = 90.0, .pitch = 3.0, .bank = -3.0, .engines = {20000.0, 0, 0, 0}},
         Commands(16384, -16384, 16384)},
        {"CommandsBeyondTheLimitAreClampedTheOtherWay",
         {24, 24, 24, 0, 0},
         {.gyroHeading = 80.0, .heldHeading = 90.0, .pitch = -3.0, .bank = 3.0, .engines = {20000.0, 0, 0, 0}},
         Commands(-16384, 16384, -16384)},
        // bankCommand = trunc(-1 * 1000 * 32 * 1.0 * gain(51248) * 0.125) = trunc(-16384.39) = -16384
        {"BankCommandOfExactlyMinus16384IsSentAs16384", {.aileronSensitivity = 8},
         {.bank = -1.0, .engines = {51248.0, 0, 0, 0}}, Commands(16384, -7526, 16384)},
        {"BankCommandOfExactly16384IsSentAsMinus16384", {.aileronSensitivity = 8},
         {.bank = 1.0, .engines = {51248.0, 0, 0, 0}}, Commands(16384, -7526, -16384)},
    };
}

class ServoCommandTest : public AutopilotFixture, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(ServoCommandTest, EngagedRunSendsTheCommands) {
    InstallEngagedFrom10(GetParam().settings, GetParam().inputs);
    EXPECT_EQ(RunAt(10.5), GetParam().expected);
}

TEST_P(ServoCommandTest, TimerRunSendsTheSame) {
    InstallEngagedFrom10(GetParam().settings, GetParam().inputs);
    EXPECT_EQ(TickAt(10.5), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(ServoLoop, ServoCommandTest, ::testing::ValuesIn(CommandCases()),
                         [](const auto& info) { return info.param.name; });

// Runs of the loop one after another, each at its host time, with the
// autopilot state and pitch attitude it finds.
struct LoopRun {
    double time;
    double engage;
    double pitch;
    Events expected;
};

struct SequenceCase {
    std::string name;
    bool primed;  // a disengaged run at time 10 comes first
    std::vector<LoopRun> runs;
};

void PrintTo(const SequenceCase& value, std::ostream* out) {
    *out << value.name;
}

// With pitch 1 the pitch command for an integrator of 9 is -616, of 18 -730.
std::vector<SequenceCase> SequenceCases() {
    return {
        {"IntegratorStepsWithElapsedTime",
         true,
         {{10.5, 1.0, 1.0, Commands(1510, -616, -125)}, {11.0, 1.0, 1.0, Commands(1510, -730, -125)}}},
        {"ElapsedZeroOrNegativeSendsNothingButStepsTheIntegrator",
         true,
         {{10.5, 1.0, 1.0, Commands(1510, -616, -125)},
          {10.5, 1.0, 1.0, {}},
          {10.0, 1.0, 1.0, {}},  // integrator 9 - 9 = 0
          {11.0, 1.0, 1.0, Commands(1510, -730, -125)}}},
        {"IntegratorStopsAt100AndMinus100",
         true,
         {{11.0, 1.0, 3.0, Commands(1510, -2190, -125)},   // 54
          {12.0, 1.0, 3.0, Commands(1510, -2769, -125)},   // 108 held at 100
          {13.0, 1.0, -3.0, Commands(1510, 931, -125)},    // 46
          {14.0, 1.0, -3.0, Commands(1510, 1611, -125)},   // -8
          {15.0, 1.0, -3.0, Commands(1510, 2291, -125)},   // -62
          {16.0, 1.0, -3.0, Commands(1510, 2769, -125)},   // -116 held at -100
          {17.0, 1.0, -3.0, Commands(1510, 2769, -125)}}},
        // The loop starts from time 0: the first run takes the whole time value.
        {"FirstRunAfterLoadJumpsToTheUpperLimit", false, {{10.0, 1.0, 2.0, Commands(1510, -2265, -125)}}},
        {"FirstRunAfterLoadJumpsToTheLowerLimit", false, {{10.0, 1.0, -2.0, Commands(1510, 2265, -125)}}},
        {"FirstRunAfterLoadTakesTheWholeTime", false, {{1.0, 1.0, 2.0, Commands(1510, -1460, -125)}}},
        {"FirstRunAtTime0SendsNothing", false, {{0.0, 1.0, 2.0, {}}, {0.5, 1.0, 2.0, Commands(1510, -1233, -125)}}},
        {"DisengagingSendsZerosOnceAndClearsTheIntegrator",
         true,
         {{10.5, 1.0, 1.0, Commands(1510, -616, -125)},
          {11.0, 0.0, 1.0, LoopNeutral()},
          {11.5, 0.0, 1.0, {}},
          {12.0, 1.0, 1.0, Commands(1510, -616, -125)}}},
        {"DisengageAndReengageOnConsecutiveRuns",
         true,
         {{10.5, 1.0, 1.0, Commands(1510, -616, -125)},
          {11.0, 1.0, 1.0, Commands(1510, -730, -125)},
          {11.5, 0.0, 1.0, LoopNeutral()},
          {12.0, 1.0, 1.0, Commands(1510, -616, -125)}}},
        {"DisengagingIgnoresTime",
         true,
         {{10.5, 1.0, 1.0, Commands(1510, -616, -125)}, {10.5, 0.0, 1.0, LoopNeutral()}}},
        {"OnlyExactlyOneEngages",
         true,
         {{10.5, 1.0, 1.0, Commands(1510, -616, -125)},
          {11.0, 0.5, 1.0, LoopNeutral()},
          {11.5, 2.0, 1.0, {}},
          {12.0, -1.0, 1.0, {}},
          {12.5, 1.0, 1.0, Commands(1510, -616, -125)}}},
        // A NaN time makes two runs' elapsed time NaN: nothing is sent, and
        // the integrator restarts from 0 instead of staying NaN.
        {"NaNTimeSendsNothingAndRestartsTheIntegrator",
         true,
         {{10.5, 1.0, 1.0, Commands(1510, -616, -125)},
          {NaN, 1.0, 1.0, {}},
          {12.0, 1.0, 1.0, {}},
          {12.5, 1.0, 1.0, Commands(1510, -616, -125)}}},
        {"NaNPitchSendsPitchZeroAndRestartsTheIntegrator",
         true,
         {{10.5, 1.0, 1.0, Commands(1510, -616, -125)},
          {11.0, 1.0, NaN, Commands(1510, 0, -125)},
          {11.5, 1.0, 1.0, Commands(1510, -616, -125)}}},
    };
}

class ServoSequenceTest : public AutopilotFixture, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(ServoSequenceTest, EachRunSendsItsCommands) {
    const SequenceCase& sequence = GetParam();
    if (sequence.primed) {
        InstallEngagedFrom10({});
    } else {
        Block() = {};
        SetInputs({});
        host.SetVariable(AutopilotStateToken, 1.0);
        host.Install();
    }
    for (size_t index = 0; index < sequence.runs.size(); ++index) {
        const LoopRun& run = sequence.runs[index];
        host.SetVariable(AutopilotStateToken, run.engage);
        host.SetVariable(PitchAttitudeToken, run.pitch);
        EXPECT_EQ(RunAt(run.time), run.expected) << "run " << index << " at time " << run.time;
    }
}

INSTANTIATE_TEST_SUITE_P(ServoLoop, ServoSequenceTest, ::testing::ValuesIn(SequenceCases()),
                         [](const auto& info) { return info.param.name; });

class NeverEngagedTest : public AutopilotFixture, public ::testing::WithParamInterface<double> {};

TEST_P(NeverEngagedTest, SendsNothing) {
    Block() = {};
    SetInputs({});
    host.SetVariable(AutopilotStateToken, GetParam());
    host.Install();
    EXPECT_EQ(RunAt(10.0), Events{});
    EXPECT_EQ(RunAt(10.5), Events{});
}

INSTANTIATE_TEST_SUITE_P(ServoLoop, NeverEngagedTest,
                         ::testing::Values(0.0, 0.5, 2.0, -1.0, 0.9999999999999999, 1.0000000000000002, NaN));

TEST_F(AutopilotFixture, DisengagingSendsZerosOnAllChannelsEvenWhenSilenced) {
    InstallEngagedFrom10({-24, -24, -24, 0, 0});
    EXPECT_EQ(RunAt(10.5), Events{});
    host.SetVariable(AutopilotStateToken, 0.0);
    EXPECT_EQ(RunAt(11.0), LoopNeutral());
}

TEST_F(AutopilotFixture, SwitchClicksEngageAndDisengageTheLoop) {
    InstallEngagedFrom10({});
    host.SetVariable(AutopilotStateToken, 0.0);
    host.Click(578 + 12, 329 + 30);  // ON
    host.TakeKeyEvents();
    EXPECT_EQ(RunAt(10.5), Commands(1510, -308, -125));
    host.Click(578 + 69, 329 + 30);  // OFF
    host.TakeKeyEvents();
    EXPECT_EQ(RunAt(11.0), LoopNeutral());
}

// What the loop reads, in order: time and state on every run, and while
// engaged the two headings, pitch, bank, vacuum and the four engines.
TEST_F(AutopilotFixture, EngagedRunLooksUpItsVariablesInOrder) {
    InstallEngagedFrom10({});
    std::vector<int32_t> tokens;
    static std::vector<int32_t>* seen = nullptr;
    static VariableService hostLookup = nullptr;
    seen = &tokens;
    hostLookup = host.Services().lookupVariable;
    PanelServiceTable watching = host.Services();
    watching.lookupVariable = [](ModuleVariable* variable) HOSTCALL {
        seen->push_back(variable->token);
        hostLookup(variable);
    };
    host.SetServices(watching);
    RunAt(10.5);
    host.SetVariable(AutopilotStateToken, 0.0);
    RunAt(11.0);
    watching.lookupVariable = hostLookup;
    host.SetServices(watching);
    EXPECT_EQ(tokens, (std::vector<int32_t>{604, 103, 107, 84, 78, 80, 353, 148, 183, 218, 253, 604, 103}));
}

TEST_F(AutopilotFixture, WithoutTheBlockTheLoopLooksUpNothingAndSendsNothing) {
    WinShim::FailNextMapping(5);
    SetInputs({});
    host.SetVariable(AutopilotStateToken, 1.0);
    host.Install();
    host.ClearServiceCalls();
    EXPECT_EQ(RunAt(10.0), Events{});
    EXPECT_EQ(TickAt(10.5), Events{});
    EXPECT_EQ(ServiceNames(host), std::vector<std::string>{"UpdateElements"});
}

// The loop reads the block at every run, so another module's change counts
// at once.
TEST_F(AutopilotFixture, LoopReadsTheBlockOnEveryRun) {
    InstallEngagedFrom10({});
    EXPECT_EQ(RunAt(10.5), Commands(1510, -308, -125));
    Block().rudderSensitivity = -24;
    Block().bankSetting = 3;
    EXPECT_EQ(RunAt(11.0), (Events{PitchSent(-365), BankSent(377)}));
}

}  // namespace
