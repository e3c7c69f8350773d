#include <iterator>

#include "dravelo/Face.h"
#include "dravelo/FaceLayout.h"
#include "dravelo/StationSelector.h"
#include "frame/MouseRows.h"

using namespace DraveloLayout;

// The number window's left half steps back, its right half on; no help texts.
constinit MouseRect bearingMouseList[] = {
    OpenGaugeArea(),
    OpenArea(numberWindow),
    RoutineAction(previousStationHalf, BackwardCursor, MouseLeftClick, PreviousStation),
    RoutineAction(nextStationHalf, ForwardCursor, MouseLeftClick, NextStation),
    CloseArea(),
    CloseArea(),
    EndOfList(),
};
static_assert(std::size(bearingMouseList) == 7);
