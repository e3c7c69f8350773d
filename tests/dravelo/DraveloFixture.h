#pragma once

#include <cmath>

#include "frame/PanelServices.h"
#include "tests/dravelo/StationPositions.h"
#include "tests/support/GaugeFixture.h"

// The bearing gauge freshly loaded, and where its records sit in the tree:
// dial, arrow over it, number window over both.
class DraveloTest : public GaugeFixture {
protected:
    DraveloTest() : GaugeFixture("dravelo") {}

    static constexpr int ArrowIndex = 1;
    static constexpr int NumberIndex = 2;

    SpriteElement& Arrow() {
        return *reinterpret_cast<SpriteElement*>(host.Elements().at(ArrowIndex).record);
    }
    StringElement& StationNumber() {
        return *reinterpret_cast<StringElement*>(host.Elements().at(NumberIndex).record);
    }
    // The selection as the record holds it.
    double& StationIndexValue() { return StationNumber().variables[0].value; }

    // The arrow's angle source after the last update: the callback's result
    // (raw) and the turn the host applies (shown).
    SourceValue ArrowAngle() const { return host.Elements().at(ArrowIndex).sources.at(2); }
    std::string NumberText() const { return host.Elements().at(NumberIndex).text.value_or("<none>"); }

    void PlaceAircraft(ArcMinutes at) {
        const AircraftPosition position = AircraftAt(at);
        host.SetVariable(AircraftLatitudeToken, position.latitude);
        host.SetVariable(AircraftLongitudeToken, position.longitude);
    }

    // An aircraft from which a station at latitude 0, longitude 0 (where the
    // delivered table puts all twenty) lies at bearingDegrees.
    void PlaceAircraftSeeingOriginAt(double bearingDegrees, double distance = 100) {
        const double radians = bearingDegrees * Pi / 180;
        const double latitude = -distance * std::cos(radians);
        const double meanCosine = (1 + CosineOfArcMinutes(latitude)) / 2;
        PlaceAircraft({latitude, -distance * std::sin(radians) / meanCosine});
    }

    // Left and right halves of the number window, in face pixels.
    void ClickPrevious() { host.Click(26, 273); }
    void ClickNext() { host.Click(55, 273); }
};
