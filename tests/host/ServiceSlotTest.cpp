#include <set>

#include "tests/host/HostTestGauge.h"

namespace {

using ServiceSlots = HostTestGauge;

const std::set<int> servedSlots = {24, 25, 26, 27, 28, 29, 31, 32, 33, 34, 36, 38, 40};

void* const* Slots(PanelHost& host) {
    return reinterpret_cast<void* const*>(&host.Services());
}

TEST_F(ServiceSlots, TheHostWritesItsTableIntoImportTable) {
    auto* importTable = static_cast<ImportTable*>(dlsym(host.ModuleHandleValue(), "ImportTable"));
    ASSERT_NE(importTable, nullptr);
    // Copied out first: the record is packed, so the field is no place for a reference.
    PanelServiceTable* const written = importTable->serviceTable;
    EXPECT_EQ(written, &host.Services());
}

TEST_F(ServiceSlots, EverySlotHasARoutineOfItsOwn) {
    const std::set<void*> routines(Slots(host), Slots(host) + PanelServiceSlotCount);
    EXPECT_EQ(routines.size(), static_cast<size_t>(PanelServiceSlotCount));
    EXPECT_FALSE(routines.contains(nullptr));
}

TEST_F(ServiceSlots, ACallToAnUnservedSlotIsReportedByNumber) {
    for (int slot = 0; slot < PanelServiceSlotCount; ++slot) {
        if (servedSlots.contains(slot)) {
            continue;
        }
        SCOPED_TRACE("slot " + std::to_string(slot));
        CallSlot(slot);
        ASSERT_EQ(host.Errors().size(), 1u);
        EXPECT_NE(host.Errors()[0].find("slot " + std::to_string(slot) + ","), std::string::npos)
            << host.Errors()[0];
        host.ClearErrors();
    }
}

TEST(PanelHostLoad, AFileThatIsNoGaugeModuleDoesNotLoad) {
    PanelHost host;
    std::string error;
    EXPECT_FALSE(host.Load("no-such-gauge", &error));
    EXPECT_NE(error.find("no-such-gauge.so"), std::string::npos) << error;
    EXPECT_FALSE(host.Load(PanelHost::ModuleFolder() + "/libwinshim.so", &error));
    EXPECT_NE(error.find("Linkage"), std::string::npos) << error;
    EXPECT_FALSE(host.Loaded());
}

}  // namespace
