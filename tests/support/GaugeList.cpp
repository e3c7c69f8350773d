#include "tests/support/GaugeList.h"

#include <cctype>
#include <fstream>
#include <sstream>

std::vector<ListedGauge> ListedGauges() {
    std::vector<ListedGauge> gauges;
    std::ifstream list(GAUGE_LIST_PATH);
    for (std::string line; std::getline(list, line);) {
        std::istringstream words(line);
        ListedGauge gauge;
        if (words >> gauge.name >> gauge.shippedName) {
            gauges.push_back(gauge);
        }
    }
    return gauges;
}

void PrintTo(const ListedGauge& gauge, std::ostream* out) {
    *out << gauge.name;
}

std::string ListedGaugeName(const ListedGauge& gauge) {
    std::string name;
    for (char c : gauge.name) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}
