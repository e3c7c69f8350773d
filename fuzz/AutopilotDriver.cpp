#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "autopilot/HostFacts.h"
#include "autopilot/SettingArithmetic.h"
#include "fuzz/GaugeDriver.h"

// The autopilot. Its foreign write (GaugeWrite: a field selector byte modulo
// 5, then an Int32) is another module of the process writing a field of the
// shared settings block.

namespace {

// A string once, so that the stand-in's lookups by name make none of their own.
const std::string BlockName = AutopilotFacts::SettingsBlockName;
constexpr size_t FieldCount = AutopilotFacts::SettingsFieldCount;
constexpr std::array<int32_t, FieldCount> FieldLimits = {24, 24, 24, 40, 80};
constexpr std::array<const char*, FieldCount> FieldNames = {"rudderSensitivity", "aileronSensitivity",
                                                            "elevatorSensitivity", "pitchSetting", "bankSetting"};
enum Field : size_t { Rudder, Aileron, Elevator, Pitch, Bank };

using Block = std::array<int32_t, FieldCount>;

constexpr double DegreesToRadians = 0.01745329251994;

// The face's mouse-list entries (from 0) whose routines are the gauge's own.
constexpr int BankSettingUpEntry = 16;
constexpr int BankSettingDownEntry = 17;
constexpr int PitchSettingDownEntry = 20;
constexpr int PitchSettingUpEntry = 21;
constexpr int AutopilotOnEntry = 24;
constexpr int AutopilotOffEntry = 25;
constexpr int HelpEntry = 28;

enum class KnobAction { Up, Down, Reset };

struct Knob {
    int entry;
    Field field;
    KnobAction action;
};

constexpr Knob Knobs[] = {
    {BankSettingUpEntry, Bank, KnobAction::Up},         {BankSettingDownEntry, Bank, KnobAction::Down},
    {PitchSettingDownEntry, Pitch, KnobAction::Down},   {PitchSettingUpEntry, Pitch, KnobAction::Up},
    {31, Rudder, KnobAction::Down},   {32, Rudder, KnobAction::Reset},   {33, Rudder, KnobAction::Up},
    {36, Aileron, KnobAction::Down},  {37, Aileron, KnobAction::Reset},  {38, Aileron, KnobAction::Up},
    {41, Elevator, KnobAction::Down}, {42, Elevator, KnobAction::Reset}, {43, Elevator, KnobAction::Up},
};

bool InRange(size_t field, int32_t value) {
    return value >= -FieldLimits[field] && value <= FieldLimits[field];
}

bool Near(double actual, double expected, double tolerance) {
    return (std::isnan(actual) && std::isnan(expected)) || std::fabs(actual - expected) <= tolerance;
}

// The face's display formulas, written out independently of the gauge.
double Projection(double degrees) {
    const double radians = degrees * DegreesToRadians;
    return 3.5 * std::sin(radians) / (std::cos(radians) + 3.5);
}

double HeadingCard(double heading) {
    const double t = 360.0 - heading;
    return t < 0.0 || t > 360.0 ? 0.0 : t;
}

// Both projections stay below about 1.044 in size.
constexpr double ProjectionBound = 1.05;
// Beyond this many radians the two sines may reduce their argument differently.
constexpr double ComparableRadians = 1e5;

class AutopilotDriver : public GaugeDriver {
public:
    AutopilotDriver()
        : GaugeDriver(AutopilotFacts::ShippedName,
                      {PitchAttitudeToken, BankAngleToken, GyroHeadingToken, AutopilotStateToken, HeldHeadingToken,
                       Engine1Token, Engine2Token, Engine3Token, Engine4Token, VacuumToken, TimeToken}) {}

private:
    Block expected{};
    std::array<bool, FieldCount> foreign{};  // the last write was ours, out of range
    bool viewBefore = false;
    bool timerBefore = false;
    size_t helpRequestsBefore = 0;

    static int32_t* View(bool create) {
        return static_cast<int32_t*>(WinShim::HostView(BlockName, sizeof(Block), create));
    }

    static std::optional<Block> Actual() {
        const int32_t* view = View(false);
        if (view == nullptr) {
            return std::nullopt;
        }
        Block block;
        std::memcpy(block.data(), view, sizeof block);
        return block;
    }

    // The gauge holds a view of the block exactly while it has the block.
    static bool GaugeHasBlock() { return WinShim::LiveViewCount(BlockName) > 0; }

    void Loaded() override {
        expected = {};
        foreign = {};
    }

    void GaugeWrite(ByteReader& in) override {
        const size_t field = in.Below(FieldCount);
        const int32_t value = in.Int32();
        Trace(" %s = %d", FieldNames[field], value);
        View(true)[field] = value;
        expected[field] = value;
        foreign[field] = !InRange(field, value);
    }

    void BeforeStep(Step) override {
        viewBefore = GaugeHasBlock();
        timerBefore = WinShim::LiveTimerCount() > 0;
        helpRequestsBefore = WinShim::HelpRequests().size();
    }

    void CheckEvents(Step step, const Events& events) override {
        switch (step) {
            case Step::Update:
                CheckServoRuns(events, viewBefore ? 1 : 0);
                break;
            case Step::AdvanceTime:
            case Step::AdvanceClock:
                CheckServoRuns(events, viewBefore && timerBefore ? INT32_MAX : 0);
                break;
            case Step::Kill: {
                const Events neutral = {{HeadingChannelEvent, 0}, {BankChannelEvent, 0}, {PitchChannelEvent, 0}};
                const bool engaged = Host().Variable(AutopilotStateToken) == 1.0;
                FUZZ_CHECK(events == (engaged ? neutral : Events{}),
                           std::string(engaged ? "engaged" : "disengaged") + ", the kill sent " + Describe(events));
                break;
            }
            default:
                FUZZ_CHECK(events.empty(), std::string(StepName()) + " sent " + Describe(events));
                break;
        }
    }

    // What runs of the servo loop may send: disengaged, the three neutral
    // commands once; engaged, the commands of the channels not switched off,
    // in the loop's order and within the command limit, once per run.
    void CheckServoRuns(const Events& events, int maxRuns) {
        if (events.empty()) {
            return;
        }
        FUZZ_CHECK(maxRuns > 0, "with no block or no timer, " + std::string(StepName()) + " sent " + Describe(events));
        if (Host().Variable(AutopilotStateToken) != 1.0) {
            const Events neutral = {{HeadingChannelEvent, 0}, {PitchChannelEvent, 0}, {BankChannelEvent, 0}};
            FUZZ_CHECK(events == neutral, "disengaged, the loop sent " + Describe(events));
            return;
        }
        const Block block = Actual().value_or(Block{});
        std::vector<int32_t> channels;
        if (block[Rudder] != -24) {
            channels.push_back(HeadingChannelEvent);
        }
        if (block[Elevator] != -24) {
            channels.push_back(PitchChannelEvent);
        }
        if (block[Aileron] != -24) {
            channels.push_back(BankChannelEvent);
        }
        FUZZ_CHECK(!channels.empty() && events.size() % channels.size() == 0 &&
                       events.size() / channels.size() <= static_cast<size_t>(maxRuns),
                   "engaged, the loop sent " + Describe(events));
        for (size_t i = 0; i < events.size(); ++i) {
            FUZZ_CHECK(events[i].event == channels[i % channels.size()],
                       "engaged, the loop sent its channels out of order: " + Describe(events));
            FUZZ_CHECK(events[i].value >= -CommandLimit && events[i].value <= CommandLimit,
                       "a command beyond the limit: " + Describe(events));
        }
    }

    void CheckClick(const ClickResult& click, const Events& events) override {
        const size_t helpRequests = WinShim::HelpRequests().size();
        if (!click.hit) {
            FUZZ_CHECK(helpRequests == helpRequestsBefore, "a click that hit nothing asked for help");
            return;
        }
        if (click.area->eventId != 0) {
            FUZZ_CHECK(!click.routineCalled && events == (Events{{click.area->eventId, 0}}),
                       "a knob-event area sent " + Describe(events));
            return;
        }
        FUZZ_CHECK(click.routineCalled && click.routineResult == 1,
                   "mouse routine of entry " + std::to_string(click.entryIndex) + " returned " +
                       std::to_string(click.routineResult));
        Events sent;
        if (click.entryIndex == AutopilotOnEntry) {
            sent = {{AutopilotOnEvent, 1}};
        } else if (click.entryIndex == AutopilotOffEntry) {
            sent = {{AutopilotOffEvent, 1}};
        }
        FUZZ_CHECK(events == sent, "a click on entry " + std::to_string(click.entryIndex) + " sent " + Describe(events));

        if (click.entryIndex == HelpEntry) {
            const std::vector<WinShim::HelpRequest>& requests = WinShim::HelpRequests();
            FUZZ_CHECK(requests.size() == helpRequestsBefore + 1 && requests.back().owner == nullptr &&
                           requests.back().file == "gauges/KESTOR.TRIAD.HLP" && requests.back().command == 3 &&
                           requests.back().data == 0,
                       "the help click did not open the help file at its contents");
            // The host takes the request, as the bench and the page do after each click.
            WinShim::ClearHelpRequests();
            return;
        }
        FUZZ_CHECK(helpRequests == helpRequestsBefore, "a click outside the plate asked for help");
        for (const Knob& knob : Knobs) {
            if (knob.entry == click.entryIndex) {
                if (viewBefore) {
                    Turn(knob);
                }
                return;
            }
        }
        FUZZ_CHECK(click.entryIndex == AutopilotOnEntry || click.entryIndex == AutopilotOffEntry,
                   "entry " + std::to_string(click.entryIndex) + " runs a routine the face does not list");
    }

    void Turn(const Knob& knob) {
        int32_t& value = expected[knob.field];
        const int32_t limit = FieldLimits[knob.field];
        switch (knob.action) {
            case KnobAction::Up:
                value = value < limit ? value + 1 : value;
                break;
            case KnobAction::Down:
                value = value > -limit ? value - 1 : value;
                break;
            case KnobAction::Reset:
                value = 0;
                break;
        }
    }

    // The block holds what the knobs and our own writes made of it, and the
    // knobs keep every field they own within its range.
    void CheckState() override {
        FUZZ_CHECK(WinShim::LiveViewCount(BlockName) <= 1, "the gauge holds more than one view of the block");
        const std::optional<Block> actual = Actual();
        if (!actual) {
            FUZZ_CHECK(expected == Block{}, "the block is gone");
            return;
        }
        for (size_t field = 0; field < FieldCount; ++field) {
            const int32_t value = (*actual)[field];
            FUZZ_CHECK(value == expected[field], std::string(FieldNames[field]) + " holds " + std::to_string(value) +
                                                     ", not " + std::to_string(expected[field]));
            FUZZ_CHECK(foreign[field] || InRange(field, value),
                       std::string(FieldNames[field]) + " left its range: " + std::to_string(value));
            if (InRange(field, value)) {
                foreign[field] = false;
            }
        }
    }

    static const ElementState& Find(const std::vector<ElementState>& elements, int32_t resourceId,
                                    int occurrence = 0) {
        for (const ElementState& element : elements) {
            if (element.resourceId == resourceId && occurrence-- == 0) {
                FUZZ_CHECK(!element.sources.empty(), "element " + std::to_string(element.index) + " has no values");
                return element;
            }
        }
        InvariantBroken(__FILE__, __LINE__, "the face has no element of bitmap " + std::to_string(resourceId));
    }

    static void Expect(const ElementState& element, size_t source, double expectedValue, const char* what) {
        FUZZ_CHECK(source < element.sources.size() && SameValue(element.sources[source].raw, expectedValue),
                   std::string(what) + " shows " + Number(element.sources.at(source).raw) + ", not " +
                       Number(expectedValue));
    }

    static void ExpectNear(const ElementState& element, size_t source, double expectedValue, const char* what) {
        FUZZ_CHECK(source < element.sources.size() && Near(element.sources[source].raw, expectedValue, 1e-12),
                   std::string(what) + " shows " + Number(element.sources.at(source).raw) + ", not " +
                       Number(expectedValue));
    }

    // A projection of an angle the harness can only bound, not recompute.
    static void ExpectProjection(const ElementState& element, size_t source, double degrees, double expectedValue,
                                 const char* what) {
        const double shown = element.sources.at(source).raw;
        if (!std::isfinite(degrees)) {
            FUZZ_CHECK(std::isnan(shown), std::string(what) + " shows " + Number(shown) + " for no angle");
            return;
        }
        FUZZ_CHECK(std::isfinite(shown) && std::fabs(shown) <= ProjectionBound,
                   std::string(what) + " shows " + Number(shown) + " for " + Number(degrees));
        if (std::fabs(degrees * DegreesToRadians) <= ComparableRadians) {
            ExpectNear(element, source, expectedValue, what);
        }
    }

    void CheckElements() override {
        const std::vector<ElementState> elements = Host().Elements();
        const bool present = GaugeHasBlock();
        const Block block = present ? Actual().value_or(Block{}) : Block{};
        const double pitch = Host().Variable(PitchAttitudeToken);
        const double bank = Host().Variable(BankAngleToken);

        const Field drums[] = {Rudder, Aileron, Elevator};
        for (int i = 0; i < 3; ++i) {
            Expect(Find(elements, 0x4000, i), 0, present ? static_cast<double>(block[drums[i]]) * 1.4 : 0.0,
                   FieldNames[drums[i]]);
        }
        Expect(Find(elements, 0x1700), 0, present ? (static_cast<double>(block[Bank]) - 2.0) * 0.5 : 0.0,
               "the bank setting index");

        const ElementState& pitchSetting = Find(elements, 0x1800);
        Expect(pitchSetting, 0, 0.0, "the pitch setting index's x");
        const double settingDegrees = present ? static_cast<double>(block[Pitch] / 2) : 0.0;
        ExpectProjection(pitchSetting, 1, settingDegrees, Projection(settingDegrees), "the pitch setting index");

        const ElementState& pitchIndex = Find(elements, 0x1500);
        Expect(pitchIndex, 0, 0.0, "the pitch index's x");
        const double clamped = pitch < -20.0 ? -20.0 : pitch > 20.0 ? 20.0 : pitch;
        if (std::isnan(pitch)) {
            FUZZ_CHECK(std::isnan(pitchIndex.sources.at(1).raw), "the pitch index shows a number for no pitch");
        } else {
            ExpectProjection(pitchIndex, 1, clamped, Projection(clamped), "the pitch index");
        }

        const ElementState& horizonBar = Find(elements, 0x3000);
        Expect(horizonBar, 0, 0.0, "the horizon bar's x");
        const double radians = pitch * DegreesToRadians;
        ExpectProjection(horizonBar, 1, pitch, 3.5 * std::sin(radians) / (3.5 - std::cos(radians)), "the horizon bar");
        Expect(horizonBar, 2, bank, "the horizon bar's angle");

        Expect(Find(elements, 0x1600), 0, bank, "the horizon ball");
        Expect(Find(elements, 0x1400), 0, (Host().Variable(VacuumToken) - 4.0) * 13.75, "the vacuum needle");
        Expect(Find(elements, 0x1300), 0, Host().Variable(AutopilotStateToken), "the switch");
        Expect(Find(elements, 0x1200), 0, HeadingCard(Host().Variable(HeldHeadingToken)), "the upper card");
        Expect(Find(elements, 0x1100), 0, HeadingCard(Host().Variable(GyroHeadingToken)), "the lower card");
    }
};

}  // namespace

GaugeDriver* MakeGaugeDriver() {
    return new AutopilotDriver;
}
