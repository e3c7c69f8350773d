#pragma once

#include <ostream>
#include <string>
#include <vector>

// The gauges the build made, as it lists them in its gauges.txt: the name
// in the tree and the name each ships and loads under. The generic suites
// run on every one of them, so that a new gauge gets them by being built.
struct ListedGauge {
    std::string name;
    std::string shippedName;
};

std::vector<ListedGauge> ListedGauges();

void PrintTo(const ListedGauge& gauge, std::ostream* out);
// A test name made of the gauge's name.
std::string ListedGaugeName(const ListedGauge& gauge);
