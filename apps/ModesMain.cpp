// flight-modes: the light aircraft trimmed at cruise and its five natural
// modes, as a Markdown table (flight/README.md shows its output).
#include <cmath>
#include <cstdio>
#include <string>

#include "flight/Modes.h"
#include "usage/ProgramUsage.h"

namespace {

void PrintOscillation(const char* name, const flight::Mode& mode) {
    std::printf("| %s | %.3f ± %.3fi | %.2f rad/s | %.3f | period %.2f s |\n", name, mode.eigenvalue.real(),
                mode.eigenvalue.imag(), mode.NaturalFrequency(), mode.Damping(), mode.Period());
}

void PrintSubsidence(const char* name, const flight::Mode& mode) {
    if (mode.eigenvalue.real() > 0.0) {
        std::printf("| %s | %.4f | | | diverging, doubles in %.1f s |\n", name, mode.eigenvalue.real(),
                    std::log(2.0) / mode.eigenvalue.real());
        return;
    }
    std::printf("| %s | %.4f | | | time constant %.3f s |\n", name, mode.eigenvalue.real(), mode.TimeConstant());
}

constexpr ProgramUsage Program{"flight-modes", "",
                               "Trims the light aircraft at cruise and prints its five natural modes as a "
                               "Markdown table."};

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> help = AnswerHelp(Program, argc, argv)) {
        return *help;
    }
    if (argc > 1) {
        return Misused(Program, std::string("unknown argument '") + argv[1] + "'");
    }
    using namespace flight;
    const AircraftFigures& aircraft = LightAircraft();
    const std::optional<Trim> trim = TrimmedLevel(aircraft, CruiseAltitude, CruiseAirspeed);
    if (!trim) {
        std::fprintf(stderr, "flight-modes: no trim at cruise\n");
        return 1;
    }
    std::printf("Trim at %.0f ft, %.1f ft/s: alpha %.3f deg, elevator %.3f deg, thrust %.1f lb\n\n", CruiseAltitude,
                CruiseAirspeed, trim->alpha * DegreesPerRadian, trim->elevator * DegreesPerRadian, trim->thrust);
    const std::optional<AircraftModes> modes = ModesAt(aircraft, *trim);
    if (!modes) {
        std::fprintf(stderr, "flight-modes: the linearised modes are not those of a light aircraft\n");
        return 1;
    }
    std::printf("| mode | eigenvalue (1/s) | natural frequency | damping ratio | period or time |\n|---|---|---|---|---|\n");
    PrintOscillation("short period", modes->shortPeriod);
    PrintOscillation("phugoid", modes->phugoid);
    PrintSubsidence("roll", modes->roll);
    PrintOscillation("Dutch roll", modes->dutchRoll);
    PrintSubsidence("spiral", modes->spiral);
    return 0;
}
