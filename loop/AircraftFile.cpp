#include "loop/AircraftFile.h"

#include "loop/ScenarioFile.h"
#include "loop/TableReader.h"

namespace loop {

using namespace flight;

namespace {

// Wide enough for any aeroplane an autopilot of this kind could fly, narrow
// enough that a slip of a decimal point or a sign is caught.
constexpr double AnyCoefficient = 50.0;

class AircraftReader {
public:
    AircraftReader(const toml::table& document, const std::string& sourceName)
        : top(document, "", sourceName), sourceName(sourceName) {}

    AircraftDescription Read() {
        AircraftDescription aircraft;
        aircraft.name = top.Text("name").value_or("");
        ReadMass(aircraft.figures, Section("mass"));
        ReadGeometry(aircraft.figures, Section("geometry"));
        ReadTravel(aircraft.figures.travel, Section("travel"));
        ReadLift(aircraft.figures.coefficients, Section("lift"));
        ReadDrag(aircraft.figures.coefficients, Section("drag"));
        ReadSide(aircraft.figures.coefficients, Section("side"));
        ReadRoll(aircraft.figures.coefficients, Section("roll"));
        ReadPitch(aircraft.figures.coefficients, Section("pitch"));
        ReadYaw(aircraft.figures.coefficients, Section("yaw"));
        TableReader cruise = Section("cruise");
        aircraft.altitude = Required(cruise, "altitude", 0.0, 36000.0);
        aircraft.airspeed = Required(cruise, "airspeed", 40.0, 250.0);
        cruise.RefuseOthers();
        TableReader engine = Section("engine");
        aircraft.engineValue = Required(engine, "value", 1.0, 1e6);
        aircraft.suction = Required(engine, "suction", 0.0, 10.0);
        engine.RefuseOthers();
        top.RefuseOthers();
        return aircraft;
    }

private:
    TableReader Section(std::string_view key) {
        const toml::table* table = top.Table(key);
        if (table == nullptr) {
            throw TableError{sourceName + ": [" + std::string(key) + "] is missing"};
        }
        return TableReader(*table, std::string(key), sourceName);
    }

    static double Required(TableReader& reader, std::string_view key, double lowest, double highest) {
        const std::optional<double> value = reader.Number(key, lowest, highest);
        if (!value) {
            reader.FailTable(std::string(key) + " is missing");
        }
        return *value;
    }

    static double Coefficient(TableReader& reader, std::string_view key) {
        return Required(reader, key, -AnyCoefficient, AnyCoefficient);
    }

    static void ReadMass(AircraftFigures& figures, TableReader reader) {
        figures.weight = Required(reader, "weight", 50.0, 1e6);
        figures.ixx = Required(reader, "ixx", 1.0, 1e8);
        figures.iyy = Required(reader, "iyy", 1.0, 1e8);
        figures.izz = Required(reader, "izz", 1.0, 1e8);
        reader.RefuseOthers();
    }

    static void ReadGeometry(AircraftFigures& figures, TableReader reader) {
        figures.wingArea = Required(reader, "wingArea", 1.0, 1e5);
        figures.span = Required(reader, "span", 1.0, 500.0);
        figures.chord = Required(reader, "chord", 0.1, 100.0);
        reader.RefuseOthers();
    }

    // Degrees each way from neutral in the file; the aileron's as its two
    // surfaces' up and down, of which the model takes the mean.
    static void ReadTravel(SurfaceTravel& travel, TableReader reader) {
        const double elevatorUp = Required(reader, "elevatorUp", 1.0, 60.0);
        const double elevatorDown = Required(reader, "elevatorDown", 1.0, 60.0);
        const double aileronUp = Required(reader, "aileronUp", 1.0, 60.0);
        const double aileronDown = Required(reader, "aileronDown", 1.0, 60.0);
        const double rudder = Required(reader, "rudder", 1.0, 60.0);
        reader.RefuseOthers();
        const double aileron = (aileronUp + aileronDown) / 2.0 / DegreesPerRadian;
        travel = {.elevator = {-elevatorUp / DegreesPerRadian, elevatorDown / DegreesPerRadian},
                  .aileron = {-aileron, aileron},
                  .rudder = {-rudder / DegreesPerRadian, rudder / DegreesPerRadian}};
    }

    static void ReadLift(Coefficients& c, TableReader reader) {
        c.cL0 = Coefficient(reader, "cL0");
        c.cLAlpha = Required(reader, "cLAlpha", 0.1, 20.0);
        c.cLAlphaDot = Coefficient(reader, "cLAlphaDot");
        c.cLQ = Coefficient(reader, "cLQ");
        c.cLElevator = Coefficient(reader, "cLElevator");
        reader.RefuseOthers();
    }

    static void ReadDrag(Coefficients& c, TableReader reader) {
        c.cD0 = Required(reader, "cD0", 0.0, 1.0);
        c.inducedDrag = Required(reader, "inducedDrag", 0.0, 1.0);
        c.cDElevator = Required(reader, "cDElevator", 0.0, 1.0);
        reader.RefuseOthers();
    }

    static void ReadSide(Coefficients& c, TableReader reader) {
        c.cYBeta = Coefficient(reader, "cYBeta");
        c.cYP = Coefficient(reader, "cYP");
        c.cYR = Coefficient(reader, "cYR");
        c.cYAileron = Coefficient(reader, "cYAileron");
        c.cYRudder = Coefficient(reader, "cYRudder");
        reader.RefuseOthers();
    }

    static void ReadRoll(Coefficients& c, TableReader reader) {
        c.clBeta = Coefficient(reader, "clBeta");
        c.clP = Required(reader, "clP", -AnyCoefficient, -0.001);
        c.clRAtZeroAlpha = Coefficient(reader, "clRAtZeroAlpha");
        c.clRAtSecondAlpha = Coefficient(reader, "clRAtSecondAlpha");
        // The line through the two figures needs two distinct angles.
        c.secondAlpha = Required(reader, "secondAlpha", 0.001, 1.0);
        c.clAileron = Required(reader, "clAileron", 0.001, AnyCoefficient);
        c.clRudder = Coefficient(reader, "clRudder");
        reader.RefuseOthers();
    }

    static void ReadPitch(Coefficients& c, TableReader reader) {
        c.cm0 = Coefficient(reader, "cm0");
        c.cmAlpha = Coefficient(reader, "cmAlpha");
        c.cmAlphaDot = Coefficient(reader, "cmAlphaDot");
        c.cmQ = Required(reader, "cmQ", -AnyCoefficient, -0.001);
        c.cmElevator = Required(reader, "cmElevator", -AnyCoefficient, -0.001);
        reader.RefuseOthers();
    }

    static void ReadYaw(Coefficients& c, TableReader reader) {
        c.cnBeta = Coefficient(reader, "cnBeta");
        c.cnP = Coefficient(reader, "cnP");
        c.cnR = Required(reader, "cnR", -AnyCoefficient, -0.001);
        c.cnAileron = Coefficient(reader, "cnAileron");
        c.cnRudder = Required(reader, "cnRudder", -AnyCoefficient, -0.001);
        reader.RefuseOthers();
    }

    TableReader top;
    const std::string& sourceName;
};

}  // namespace

std::optional<AircraftDescription> ParseAircraft(std::string_view text, const std::string& sourceName,
                                                 std::string* error) {
    try {
        const toml::table document = toml::parse(text, sourceName);
        return AircraftReader(document, sourceName).Read();
    } catch (const toml::parse_error& failure) {
        *error = Where(sourceName, failure.source()) + " column " + std::to_string(failure.source().begin.column) +
                 ": " + std::string(failure.description());
    } catch (const TableError& failure) {
        *error = failure.message;
    }
    return std::nullopt;
}

std::optional<AircraftDescription> ReadAircraft(const std::string& path, std::string* error) {
    const std::optional<std::string> text = ReadScenarioText(path, error);
    return text ? ParseAircraft(*text, path, error) : std::nullopt;
}

Scenario FlownBy(Scenario scenario, const AircraftDescription& aircraft) {
    scenario.aircraft.figures = aircraft.figures;
    scenario.aircraft.altitude = aircraft.altitude;
    scenario.aircraft.airspeed = aircraft.airspeed;
    scenario.inputs.insert(scenario.inputs.begin(), PanelInputs{.time = 0.0,
                                                               .vacuum = aircraft.suction,
                                                               .engines = {aircraft.engineValue, 0.0, 0.0, 0.0}});
    return scenario;
}

}  // namespace loop
