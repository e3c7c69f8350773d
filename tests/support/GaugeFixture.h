#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/PanelHost.h"
#include "tests/support/PanelHelpers.h"

// A test with a freshly loaded gauge module: the stand-in is reset (named
// mappings too), the module is loaded by name from the module folder, and at
// the end any host error fails the test before the module is unloaded.
class GaugeFixture : public ::testing::Test {
protected:
    explicit GaugeFixture(std::string gaugeName);

    void SetUp() override;
    void TearDown() override;

    // Install, then one update, as a panel does before it first draws.
    void InstallAndUpdate();

    PanelHost host;
    const std::string gaugeName;
};
