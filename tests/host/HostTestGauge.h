#pragma once

#include <dlfcn.h>

#include "tests/host/TestGaugeProbe.h"
#include "tests/support/GaugeFixture.h"

// A test against the host's own test gauge, freshly loaded.
class HostTestGauge : public GaugeFixture {
protected:
    HostTestGauge() : GaugeFixture(TestGaugeName) {}

    TestGaugeProbe& Probe() {
        return *static_cast<TestGaugeProbe*>(dlsym(host.ModuleHandleValue(), TestGaugeProbeSymbol));
    }

    void CallSlot(int slot) {
        auto call = reinterpret_cast<TestGaugeCallSlotRoutine>(
            dlsym(host.ModuleHandleValue(), TestGaugeCallSlotSymbol));
        call(slot);
    }

    template <typename Record>
    Record& ElementRecord(int index) {
        return *reinterpret_cast<Record*>(host.Elements().at(index).record);
    }
};

// Drawing-order indices of the test gauge's elements.
enum TestElement {
    FaceIndex = 0,
    NeedleIndex = 1,
    SpriteIndex = 2,
    SliderIndex = 3,
    IconIndex = 4,
    StripIndex = 5,
    OverlayIndex = 6,
    StringIndex = 7,
    CounterIndex = 8,
};
