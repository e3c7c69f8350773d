#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/PanelHost.h"
#include "tests/support/PanelHelpers.h"
#include "winshim/ShimControl.h"

// Found by UndefinedBehaviorSanitizer in the sanitize build: the host read the
// routines of a gauge header packed on 4 bytes as if they were naturally
// aligned. With 8-byte pointers every routine field of the header lies 4 bytes
// off an 8-byte boundary when the header starts on one; here it does, whatever
// the linker did with the gauge's own.

namespace {

TEST(PackedHeader, HostCallsEveryRoutineOfAHeaderStartingOnAnEightByteBoundary) {
    WinShim::Reset(true);
    PanelHost host;
    ASSERT_TRUE(host.Load("dravelo"));
    Linkage* linkage = host.LinkageRecord();
    ASSERT_NE(linkage, nullptr);

    alignas(8) static unsigned char storage[sizeof(GaugeHeader)];
    auto* moved = reinterpret_cast<GaugeHeader*>(storage);
    std::memcpy(moved, &host.Header(), sizeof(GaugeHeader));
    GaugeHeader* const original = linkage->gauges[0];
    linkage->gauges[0] = moved;

    EXPECT_EQ(host.Query(), PanelHost::QueryElementsResult);
    host.Install();
    host.Initialize();
    host.Update();
    host.Generate(7);
    host.Draw();
    host.Kill();
    // Each routine forwarded to its service; the arrow's lookups aside.
    std::vector<std::string> forwarded = ServiceNames(host);
    std::erase(forwarded, "LookupVariable");
    EXPECT_EQ(forwarded,
              (std::vector<std::string>{"QueryElements", "InstallElements", "InstallMouseList", "RegisterMouseList",
                                        "InitializeElements", "UpdateElements", "GenerateElements", "PlotElements",
                                        "UnregisterMouseList", "KillElements"}));
    EXPECT_TRUE(host.Errors().empty()) << JoinLines(host.Errors());

    linkage->gauges[0] = original;
    host.Unload();
    WinShim::Reset(true);
}

}  // namespace
