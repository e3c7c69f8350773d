#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/dravelo/DraveloFixture.h"

// What the bearing gauge's lifecycle routines ask of the host, in order and
// with which arguments.

namespace {

using Call = std::pair<std::string, std::vector<uintptr_t>>;
using CallList = std::vector<Call>;

uintptr_t Address(const void* pointer) {
    return reinterpret_cast<uintptr_t>(pointer);
}

CallList Calls(const PanelHost& host) {
    CallList calls;
    for (const ServiceCall& call : host.ServiceCalls()) {
        calls.emplace_back(call.service, call.arguments);
    }
    return calls;
}

using FrameCalls = DraveloTest;

TEST_F(FrameCalls, QueryBeforeInstallForwardsTheRootAndHandsBackTheResult) {
    host.ClearServiceCalls();
    EXPECT_EQ(host.Query(), PanelHost::QueryElementsResult);
    EXPECT_EQ(Calls(host), (CallList{{"QueryElements", {Address(host.Root())}}}));
}

TEST_F(FrameCalls, InstallHandsOverTheTreeThenTheMouseListThenRegistersIt) {
    host.ClearServiceCalls();
    host.Install();

    const auto* face = reinterpret_cast<const StaticImageElement*>(host.Root());
    ASSERT_NE(Copied(face->loadedImage), nullptr);
    const uintptr_t faceSize = Address(face->loadedImage) + 4;
    const uintptr_t list = Address(host.MouseList());
    const uintptr_t header = Address(&host.Header());
    EXPECT_EQ(Calls(host),
              (CallList{{"InstallElements", {Address(host.Root()), Address(host.ModuleHandleValue())}},
                        {"InstallMouseList", {list, header, faceSize}},
                        {"RegisterMouseList", {list, header}}}));

    // 4 bytes into the host's loaded face record lies the face's size.
    const PixelSize size = *reinterpret_cast<const PixelSize*>(faceSize);
    EXPECT_EQ(size.width, 302);
    EXPECT_EQ(size.height, 316);
    EXPECT_EQ(host.MouseAreaExtent().width, 302);
    EXPECT_EQ(host.MouseAreaExtent().height, 316);
    EXPECT_TRUE(host.MouseListRegistered());
}

TEST_F(FrameCalls, KillUnregistersTheMouseListBeforeKillingTheTree) {
    InstallAndUpdate();
    const uintptr_t list = Address(host.MouseList());
    host.ClearServiceCalls();
    host.Kill();
    EXPECT_EQ(Calls(host), (CallList{{"UnregisterMouseList", {list, Address(&host.Header())}},
                                     {"KillElements", {Address(host.Root())}}}));
    EXPECT_FALSE(host.MouseListRegistered());
}

TEST_F(FrameCalls, ReinstallAfterKillRunsTheSameCycle) {
    InstallAndUpdate();
    host.Kill();
    host.ClearServiceCalls();
    host.Install();
    EXPECT_EQ(ServiceNames(host),
              (std::vector<std::string>{"InstallElements", "InstallMouseList", "RegisterMouseList"}));
    EXPECT_TRUE(host.MouseListRegistered());
}

TEST_F(FrameCalls, InitializeAndDrawForwardTheRoot) {
    host.Install();
    host.ClearServiceCalls();
    host.Initialize();
    host.Draw();
    EXPECT_EQ(Calls(host), (CallList{{"InitializeElements", {Address(host.Root())}},
                                     {"PlotElements", {Address(host.Root())}}}));
}

// The arrow's callback looks up latitude, then longitude, inside the update;
// neither record is ever initialised through the host.
TEST_F(FrameCalls, UpdateForwardsTheRootAndTheArrowLooksUpLatitudeThenLongitude) {
    host.Install();
    host.Initialize();
    host.ClearServiceCalls();
    host.Update();
    host.Update();
    const CallList calls = Calls(host);
    ASSERT_EQ(ServiceNames(host),
              (std::vector<std::string>{"UpdateElements", "LookupVariable", "LookupVariable",
                                        "UpdateElements", "LookupVariable", "LookupVariable"}));
    EXPECT_EQ(calls[0].second, std::vector<uintptr_t>{Address(host.Root())});
    for (const size_t first : {1u, 4u}) {
        const auto* latitude = reinterpret_cast<const ModuleVariable*>(calls[first].second.at(0));
        const auto* longitude = reinterpret_cast<const ModuleVariable*>(calls[first + 1].second.at(0));
        EXPECT_EQ(latitude->token, AircraftLatitudeToken);
        EXPECT_EQ(longitude->token, AircraftLongitudeToken);
    }
    // The same two records each time.
    EXPECT_EQ(calls[1].second, calls[4].second);
    EXPECT_EQ(calls[2].second, calls[5].second);

    host.Draw();
    host.Kill();
    for (const ServiceCall& call : host.ServiceCalls()) {
        EXPECT_NE(call.service, "InitializeVariable");
    }
}

class GenerateArgument : public DraveloTest, public testing::WithParamInterface<uint32_t> {};

TEST_P(GenerateArgument, IsHandedOnUnchanged) {
    host.Install();
    host.ClearServiceCalls();
    host.Generate(GetParam());
    EXPECT_EQ(Calls(host), (CallList{{"GenerateElements", {Address(host.Root()), GetParam()}}}));
}

INSTANTIATE_TEST_SUITE_P(Values, GenerateArgument,
                         testing::Values(0u, 1u, 0x80000000u, 0xFFFFFFFFu));

}  // namespace
