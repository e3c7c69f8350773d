#pragma once

#include "host/PanelHost.h"

// The panels the benchmarks and the cost probe measure, each on a fresh
// stand-in with the service log off. A gauge that cannot be loaded stops the
// program: there is nothing to measure.

// The bearing gauge with the aircraft away from the stations, so that the
// bearing takes its full path.
void InstallBearingAwayFromStations(PanelHost& host);

// The autopilot engaged off its held heading, so that the servo loop sends
// its three commands.
void InstallEngagedAutopilot(PanelHost& host);
