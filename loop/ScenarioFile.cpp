#include "loop/ScenarioFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <toml++/toml.h>

#include "loop/TableReader.h"

namespace loop {

using namespace flight;

namespace {

constexpr double LongestFlight = 3600.0;
// Far beyond any scenario written by hand, and little to hold in memory.
constexpr off_t LargestScenarioFile = 16 << 20;
constexpr double StrongestWind = 100.0;

StartAttitude ReadStart(TableReader reader) {
    StartAttitude start;
    start.pitch = reader.Number("pitch", -89.0, 89.0);
    start.bank = reader.Number("bank", -180.0, 180.0, 0.0);
    start.heading = reader.Number("heading", 0.0, 360.0, 0.0);
    reader.RefuseOthers();
    return start;
}

int32_t Setting(TableReader& reader, std::string_view key, int64_t limit) {
    return static_cast<int32_t>(reader.Integer(key, -limit, limit).value_or(0));
}

AutopilotSetup ReadAutopilot(TableReader reader, double duration) {
    AutopilotSetup setup;
    setup.heldHeading = reader.Number("heldHeading", 0.0, 360.0, 0.0);
    setup.gyroOffset = reader.Number("gyroOffset", -360.0, 360.0, 0.0);
    setup.rudderSensitivity = Setting(reader, "rudderSensitivity", 24);
    setup.aileronSensitivity = Setting(reader, "aileronSensitivity", 24);
    setup.elevatorSensitivity = Setting(reader, "elevatorSensitivity", 24);
    setup.pitchSetting = Setting(reader, "pitchSetting", 40);
    setup.bankSetting = Setting(reader, "bankSetting", 80);
    if (!reader.False("engage")) {
        setup.engageTime = reader.Number("engage", 0.0, duration);
    }
    setup.disengageTime = reader.Number("disengage", setup.engageTime.value_or(0.0), duration);
    reader.RefuseOthers();
    return setup;
}

Upset ReadUpset(TableReader reader, double duration) {
    Upset upset;
    upset.time = reader.Number("time", 0.0, duration).value_or(-1.0);
    upset.pitch = reader.Number("pitch", -89.0, 89.0);
    upset.bank = reader.Number("bank", -180.0, 180.0);
    upset.heading = reader.Number("heading", 0.0, 360.0);
    reader.RefuseOthers();
    if (upset.time < 0.0) {
        reader.FailTable("an upset needs its time");
    }
    if (!upset.pitch && !upset.bank && !upset.heading) {
        reader.FailTable("an upset sets pitch, bank or heading");
    }
    return upset;
}

Gust ReadGust(TableReader reader, double duration) {
    Gust gust;
    gust.time = reader.Number("time", 0.0, duration).value_or(-1.0);
    gust.duration = reader.Number("duration", 0.01, LongestFlight, 1.0);
    gust.north = reader.Number("north", -StrongestWind, StrongestWind, 0.0);
    gust.east = reader.Number("east", -StrongestWind, StrongestWind, 0.0);
    gust.up = reader.Number("up", -StrongestWind, StrongestWind, 0.0);
    reader.RefuseOthers();
    if (gust.time < 0.0) {
        reader.FailTable("a gust needs its time");
    }
    if (!reader.HasAny({"north", "east", "up"})) {
        reader.FailTable("a gust blows north, east or up");
    }
    return gust;
}

PanelInputs ReadInputs(TableReader reader, double duration) {
    PanelInputs inputs;
    inputs.time = reader.Number("time", 0.0, duration, 0.0);
    inputs.vacuum = reader.Number("vacuum", 0.0, 10.0, inputs.vacuum);
    const std::vector<double> engines = reader.Numbers("engines", 4, 0.0, 1e6);
    if (!engines.empty()) {
        inputs.engines.fill(0.0);
        std::copy(engines.begin(), engines.end(), inputs.engines.begin());
    }
    reader.RefuseOthers();
    if (!reader.HasAny({"vacuum", "engines"})) {
        reader.FailTable("inputs set vacuum or engines");
    }
    return inputs;
}

std::optional<int32_t> OptionalSetting(TableReader& reader, std::string_view key, int64_t limit) {
    const std::optional<int64_t> value = reader.Integer(key, -limit, limit);
    return value ? std::optional<int32_t>(static_cast<int32_t>(*value)) : std::nullopt;
}

PilotAction ReadAction(TableReader reader, double duration) {
    PilotAction action;
    action.time = reader.Number("time", 0.0, duration).value_or(-1.0);
    action.heldHeading = reader.Number("heldHeading", 0.0, 360.0);
    action.rudderSensitivity = OptionalSetting(reader, "rudderSensitivity", 24);
    action.aileronSensitivity = OptionalSetting(reader, "aileronSensitivity", 24);
    action.elevatorSensitivity = OptionalSetting(reader, "elevatorSensitivity", 24);
    action.pitchSetting = OptionalSetting(reader, "pitchSetting", 40);
    action.bankSetting = OptionalSetting(reader, "bankSetting", 80);
    if (const std::optional<size_t> word = reader.Choice("autopilot", {"on", "off"})) {
        action.engage = *word == 0;
    }
    action.vacuum = reader.Number("vacuum", 0.0, 10.0);
    const std::vector<double> engines = reader.Numbers("engines", 4, 0.0, 1e6);
    if (!engines.empty()) {
        action.engines.emplace();
        action.engines->fill(0.0);
        std::copy(engines.begin(), engines.end(), action.engines->begin());
    }
    reader.RefuseOthers();
    if (action.time < 0.0) {
        reader.FailTable("an event needs its time");
    }
    if (!reader.HasAny({"heldHeading", "rudderSensitivity", "aileronSensitivity", "elevatorSensitivity",
                        "pitchSetting", "bankSetting", "autopilot", "vacuum", "engines"})) {
        reader.FailTable("an event does something: heldHeading, a sensitivity, pitchSetting, bankSetting, autopilot, "
                         "vacuum or engines");
    }
    return action;
}

Channel ReadChannel(TableReader& reader) {
    const std::optional<size_t> word = reader.Choice("channel", {"heading", "pitch", "bank"});
    if (!word) {
        reader.FailTable("a test signal needs its channel");
    }
    return static_cast<Channel>(*word);
}

CommandInjection ReadInjection(TableReader reader, double duration, CommandInjection::Shape shape) {
    CommandInjection injection{.shape = shape};
    injection.time = reader.Number("time", 0.0, duration).value_or(-1.0);
    injection.channel = ReadChannel(reader);
    injection.amplitude = reader.Number("amplitude", -16384.0, 16384.0, 0.0);
    injection.duration = reader.Number("duration", 0.01, LongestFlight, injection.duration);
    if (shape == CommandInjection::Shape::sweep) {
        injection.fromFrequency = reader.Number("from", 0.001, 60.0, injection.fromFrequency);
        injection.toFrequency = reader.Number("to", 0.001, 60.0, injection.toFrequency);
    }
    reader.RefuseOthers();
    if (injection.time < 0.0) {
        reader.FailTable("a test signal needs its time");
    }
    if (!reader.HasAny({"amplitude"})) {
        reader.FailTable("a test signal needs its amplitude");
    }
    return injection;
}

AircraftVariant ReadAircraft(TableReader reader) {
    AircraftVariant variant;
    variant.pitchStiffness = reader.Number("pitchStiffness", -5.0, 0.0);
    variant.rollDamping = reader.Number("rollDamping", -2.0, 0.0);
    variant.airspeed = reader.Number("airspeed", 70.0, 160.0);
    reader.RefuseOthers();
    return variant;
}

TurbulenceSetup ReadTurbulence(TableReader reader) {
    TurbulenceSetup turbulence;
    turbulence.seed = static_cast<uint64_t>(reader.Integer("seed", 0, INT64_MAX).value_or(0));
    turbulence.intensity = reader.Number("intensity", 0.0, 30.0, 0.0);
    turbulence.scaleLength = reader.Number("scaleLength", 100.0, 10000.0, turbulence.scaleLength);
    if (const std::optional<size_t> level = reader.Choice("level", {"light", "moderate", "severe"})) {
        turbulence.level = static_cast<DrydenLevel>(*level);
    }
    reader.RefuseOthers();
    // Without either the air is calm; with both one would be ignored.
    if (!reader.HasAny({"level", "intensity"})) {
        reader.FailTable("turbulence needs a level or an intensity");
    }
    if (turbulence.level && reader.HasAny({"intensity"})) {
        reader.Fail(*reader.Node("intensity"), "intensity", "give a level or an intensity, not both");
    }
    return turbulence;
}

std::string Element(std::string_view key, size_t index) {
    return std::string(key) + "[" + std::to_string(index) + "]";
}

template <typename Entry, typename ReadOne>
std::vector<Entry> ReadEach(TableReader& top, std::string_view key, const std::string& sourceName, ReadOne read) {
    std::vector<Entry> entries;
    const std::vector<const toml::table*> tables = top.Tables(key);
    for (size_t i = 0; i < tables.size(); ++i) {
        entries.push_back(read(TableReader(*tables[i], Element(key, i), sourceName)));
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
    return entries;
}

// A flight whose autopilot is never switched on measures the aircraft
// alone: the file says so with engage = false, or it was left out by mistake.
void RefuseNeverEngaged(const toml::table& document, const Scenario& scenario, const std::string& sourceName) {
    const bool engaged = scenario.autopilot.engageTime ||
                         std::any_of(scenario.actions.begin(), scenario.actions.end(),
                                     [](const PilotAction& action) { return action.engage == true; });
    if (engaged || document.at_path("autopilot.engage").is_boolean()) {
        return;
    }
    const toml::node* autopilot = document.get("autopilot");
    const uint32_t line = autopilot != nullptr ? autopilot->source().begin.line : 1;
    throw TableError{sourceName + " line " + std::to_string(std::max<uint32_t>(line, 1)) +
                        ": autopilot.engage: the autopilot is never engaged; give the time of the click on ON, or "
                        "engage = false to fly the aircraft alone"};
}

Scenario Read(const toml::table& document, const std::string& sourceName) {
    TableReader top(document, "", sourceName);
    Scenario scenario;
    scenario.duration = top.Number("duration", 0.1, LongestFlight, scenario.duration);
    scenario.panelRate = top.Number("panelRate", 5.0, 120.0, scenario.panelRate);
    const double duration = scenario.duration;
    if (const toml::table* start = top.Table("start")) {
        scenario.start = ReadStart(TableReader(*start, "start", sourceName));
    }
    if (const toml::table* autopilot = top.Table("autopilot")) {
        scenario.autopilot = ReadAutopilot(TableReader(*autopilot, "autopilot", sourceName), duration);
    }
    scenario.upsets = ReadEach<Upset>(top, "upset", sourceName, [&](TableReader r) { return ReadUpset(r, duration); });
    scenario.gusts = ReadEach<Gust>(top, "gust", sourceName, [&](TableReader r) { return ReadGust(r, duration); });
    scenario.inputs =
        ReadEach<PanelInputs>(top, "inputs", sourceName, [&](TableReader r) { return ReadInputs(r, duration); });
    scenario.actions =
        ReadEach<PilotAction>(top, "event", sourceName, [&](TableReader r) { return ReadAction(r, duration); });
    scenario.injections = ReadEach<CommandInjection>(top, "doublet", sourceName, [&](TableReader r) {
        return ReadInjection(r, duration, CommandInjection::Shape::doublet);
    });
    for (const CommandInjection& sweep : ReadEach<CommandInjection>(top, "sweep", sourceName, [&](TableReader r) {
             return ReadInjection(r, duration, CommandInjection::Shape::sweep);
         })) {
        scenario.injections.push_back(sweep);
    }
    if (const toml::table* aircraft = top.Table("aircraft")) {
        scenario.aircraft = ReadAircraft(TableReader(*aircraft, "aircraft", sourceName));
    }
    if (const toml::table* turbulence = top.Table("turbulence")) {
        scenario.turbulence = ReadTurbulence(TableReader(*turbulence, "turbulence", sourceName));
    }
    top.RefuseOthers();
    RefuseNeverEngaged(document, scenario, sourceName);
    return scenario;
}

}  // namespace

std::optional<Scenario> ParseScenario(std::string_view text, const std::string& sourceName, std::string* error) {
    try {
        const toml::table document = toml::parse(text, sourceName);
        return Read(document, sourceName);
    } catch (const toml::parse_error& failure) {
        *error = Where(sourceName, failure.source()) + " column " + std::to_string(failure.source().begin.column) +
                 ": " + std::string(failure.description());
    } catch (const TableError& failure) {
        *error = failure.message;
    }
    return std::nullopt;
}

// A folder or a FIFO is refused before it is opened: one reads as nothing,
// the other would wait for a writer.
std::optional<std::string> ReadScenarioText(const std::string& path, std::string* error) {
    const auto refuse = [&](const std::string& reason) {
        *error = "cannot read " + path + ": " + reason;
        return std::nullopt;
    };
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        return refuse(std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        return refuse(S_ISDIR(status.st_mode) ? "it is a directory, not a scenario" : "it is not a regular file");
    }
    if (status.st_size > LargestScenarioFile) {
        return refuse("larger than a scenario can be (" + std::to_string(LargestScenarioFile) + " bytes)");
    }
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (file == nullptr) {
        return refuse(std::strerror(errno));
    }
    std::string text(static_cast<size_t>(status.st_size), '\0');
    const size_t read = std::fread(text.data(), 1, text.size(), file.get());
    if (std::ferror(file.get()) != 0) {
        return refuse(std::strerror(errno));
    }
    text.resize(read);
    return text;
}

std::optional<Scenario> ReadScenario(const std::string& path, std::string* error) {
    const std::optional<std::string> text = ReadScenarioText(path, error);
    return text ? ParseScenario(*text, path, error) : std::nullopt;
}

}  // namespace loop
