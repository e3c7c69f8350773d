#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "tests/dravelo/DraveloFixture.h"

// The selection lives in a variable record the host could overwrite. Any value
// there that is not a whole number from 0 to 19 reads as station 1: the text
// stays two characters, the table is never read outside its twenty entries,
// and a step starts from station 1. (The fixture fails a test whose string
// callback overran the text buffer.)

namespace {

class InvalidSelection : public DraveloTest, public testing::WithParamInterface<double> {};

TEST_P(InvalidSelection, ShowsAndPointsAsStationOne) {
    host.SetVariable(AircraftHeadingToken, 30);
    InstallAndUpdate();
    StationIndexValue() = GetParam();
    host.Update();
    EXPECT_EQ(NumberText(), " 1");
    EXPECT_EQ(ArrowAngle().raw, 240);
    StringElement& number = StationNumber();
    EXPECT_EQ(number.callback(&number), 0);
}

TEST_P(InvalidSelection, StepsFromStationOne) {
    InstallAndUpdate();
    StationIndexValue() = GetParam();
    ClickNext();
    EXPECT_EQ(StationIndexValue(), 1);
    host.Update();
    EXPECT_EQ(NumberText(), " 2");

    StationIndexValue() = GetParam();
    ClickPrevious();
    EXPECT_EQ(StationIndexValue(), 19);
    host.Update();
    EXPECT_EQ(NumberText(), "20");
    EXPECT_EQ(host.KeyEvents().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Values, InvalidSelection,
    testing::Values(std::numeric_limits<double>::quiet_NaN(),
                    std::numeric_limits<double>::infinity(),
                    -std::numeric_limits<double>::infinity(), 3.5, 0.25, 19.5, -2.0, -1.0, 20.0,
                    21.0, 99.0, 1e300, -1e300, 2147483648.0, -2147483649.0));

}  // namespace
