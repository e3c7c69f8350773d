#include <csignal>
#include <cstring>

#include "host/Bitmaps.h"
#include "host/GaugeGuard.h"
#include "host/ModuleMemory.h"
#include "tests/host/HostTestGauge.h"

namespace {

using ElementUpdate = HostTestGauge;

struct ExpectedElement {
    int32_t kind;
    int32_t resourceId;
    std::vector<SourceValue> sources;
};

// The values of every kind after one update with the variables of SetUpVariables.
const std::vector<ExpectedElement> expectedTree = {
    {StaticImageKind, 0x1000, {}},
    {NeedleKind, 0x1100, {{86, 60.0, 60.0}}},                                     // callback doubles
    {SpriteKind, 0x1500, {{71, 10.0, 5.0}, {0, 4.0, -12.0}, {80, 12.0, -12.0}}},  // scales 0.5, -3, -1
    {SliderKind, 0x1200, {{72, -3.0, -6.0}, {78, -5.0, -12.5}}},                  // scales 2, 2.5
    {IconKind, 0x1300, {{103, 1.0, 1.0}}},
    {MovingImageKind, 0x1400, {{84, 270.0, 270.0}}},                              // 360 - value
    {StaticImageKind, 0x1600, {}},
    {StringKind, -1, {{71, 10.0, 10.0}, {72, -3.0, -3.0}, {0, 0.0, 0.0}}},
    {NeedleKind, 0x1100, {{0, 1.0, 1.0}}},                                        // counts its updates
};

void SetUpVariables(PanelHost& host) {
    host.SetVariable(AircraftHeadingToken, 30.0);
    host.SetVariable(AircraftLatitudeToken, 10.0);
    host.SetVariable(AircraftLongitudeToken, -3.0);
    host.SetVariable(PitchAttitudeToken, 5.0);
    host.SetVariable(BankAngleToken, 12.0);
    host.SetVariable(GyroHeadingToken, 90.0);
    host.SetVariable(AutopilotStateToken, 1.0);
}

int32_t IntAt(const void* record, size_t offset) {
    int32_t value;
    std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
    return value;
}

TEST_F(ElementUpdate, EveryKindGetsItsSourcesScaledInDrawingOrder) {
    SetUpVariables(host);
    InstallAndUpdate();
    const std::vector<ElementState> elements = host.Elements();
    ASSERT_EQ(elements.size(), expectedTree.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        SCOPED_TRACE("element " + std::to_string(i));
        EXPECT_EQ(elements[i].index, static_cast<int>(i));
        EXPECT_EQ(elements[i].kind, expectedTree[i].kind);
        EXPECT_EQ(elements[i].resourceId, expectedTree[i].resourceId);
        ASSERT_EQ(elements[i].sources.size(), expectedTree[i].sources.size());
        for (size_t s = 0; s < elements[i].sources.size(); ++s) {
            EXPECT_EQ(elements[i].sources[s].token, expectedTree[i].sources[s].token);
            EXPECT_EQ(elements[i].sources[s].raw, expectedTree[i].sources[s].raw);
            EXPECT_EQ(elements[i].sources[s].shown, expectedTree[i].sources[s].shown);
        }
    }
}

TEST_F(ElementUpdate, EachUpdateReadsTheVariablesAfresh) {
    SetUpVariables(host);
    InstallAndUpdate();
    host.SetVariable(AircraftHeadingToken, -7.25);
    host.SetVariable(AutopilotStateToken, 0.0);
    host.Update();
    const std::vector<ElementState> elements = host.Elements();
    EXPECT_EQ(elements[NeedleIndex].sources[0].shown, -14.5);
    EXPECT_EQ(elements[IconIndex].sources[0].shown, 0.0);
    EXPECT_EQ(Copied(ElementRecord<NeedleElement>(NeedleIndex).variable.value), -7.25);
}

TEST_F(ElementUpdate, CallbackGetsTheElementsOwnRefreshedRecord) {
    SetUpVariables(host);
    InstallAndUpdate();
    EXPECT_EQ(Probe().lastCallbackVariable, &ElementRecord<NeedleElement>(NeedleIndex).variable);
    EXPECT_EQ(Probe().lastCallbackValue, 30.0);
    EXPECT_EQ(Probe().callbackCalls, 1);
}

TEST_F(ElementUpdate, RecordWithoutTokenKeepsTheValueTheGaugeStoredInIt) {
    host.Install();
    for (double expected : {1.0, 2.0, 3.0}) {
        host.Update();
        EXPECT_EQ(host.Elements()[CounterIndex].sources[0].raw, expected);
    }
    EXPECT_EQ(Copied(ElementRecord<NeedleElement>(CounterIndex).variable.value), 3.0);
}

TEST_F(ElementUpdate, UnknownTokensReadZero) {
    host.Install();
    host.SetVariable(AircraftHeadingToken, 5.0);
    ModuleVariable unknown{.token = 9999, .hostReserved1 = {}, .value = 42.0, .hostReserved2 = {}};
    host.Services().lookupVariable(&unknown);
    EXPECT_EQ(Copied(unknown.value), 0.0);
    ModuleVariable heading{.token = AircraftHeadingToken, .hostReserved1 = {}, .value = 0.0, .hostReserved2 = {}};
    host.Services().initializeVariable(&heading);
    EXPECT_EQ(Copied(heading.value), 5.0);
    EXPECT_EQ(ServiceNames(host).back(), "InitializeVariable");
}

TEST_F(ElementUpdate, StringCallbackWritesIntoTheHostsBufferThroughItsRecord) {
    host.SetVariable(AircraftLatitudeToken, -7.0);
    InstallAndUpdate();
    auto& record = ElementRecord<StringElement>(StringIndex);
    EXPECT_EQ(Probe().lastStringElement, &record);
    ASSERT_NE(Copied(record.text), nullptr);
    EXPECT_STREQ(record.text, "-07");
    EXPECT_EQ(host.Elements()[StringIndex].text, "-07");

    char* buffer = record.text;
    host.SetVariable(AircraftLatitudeToken, 123.0);
    host.Update();
    EXPECT_EQ(Copied(record.text), buffer);
    EXPECT_EQ(host.Elements()[StringIndex].text, "123");
}

TEST_F(ElementUpdate, TextWrittenPastMaxCharsIsReported) {
    host.Install();
    Probe().textOverrun = 1;
    host.Update();
    ASSERT_EQ(host.Errors().size(), 1u);
    EXPECT_NE(host.Errors()[0].find("string element 7 wrote 6 bytes"), std::string::npos) << host.Errors()[0];
    host.ClearErrors();

    Probe().textOverrun = 0;
    host.Update();
    EXPECT_TRUE(host.Errors().empty());
}

TEST_F(ElementUpdate, InstallHandsStaticImagesTheLoadedBitmapWithItsSizeAtBytes4And8) {
    host.Install();
    const void* face = ElementRecord<StaticImageElement>(FaceIndex).loadedImage;
    const void* overlay = ElementRecord<StaticImageElement>(OverlayIndex).loadedImage;
    ASSERT_NE(face, nullptr);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(IntAt(face, 4), TestFaceWidth);
    EXPECT_EQ(IntAt(face, 8), TestFaceHeight);
    EXPECT_EQ(IntAt(overlay, 4), 4);
    EXPECT_EQ(host.FaceSize().width, TestFaceWidth);
    EXPECT_EQ(host.FaceSize().height, TestFaceHeight);
    EXPECT_EQ(host.MouseAreaExtent().width, TestFaceWidth);
    EXPECT_EQ(host.MouseAreaExtent().height, TestFaceHeight);
}

TEST_F(ElementUpdate, BitmapRowsReadTopRowFirst) {
    host.Install();
    const LoadedBitmap* face = host.Bitmap(0x1000);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->pixels[0], 0xFF000000u);
    EXPECT_EQ(face->pixels[1], 0xFF305070u);
    EXPECT_EQ(face->pixels[(TestFaceHeight - 1) * TestFaceWidth], 0xFF305070u);
}

TEST_F(ElementUpdate, InstallAndKillRunTheServicesInTheFramesOrder) {
    host.Install();
    EXPECT_EQ(ServiceNames(host),
              (std::vector<std::string>{"InstallElements", "InstallMouseList", "RegisterMouseList"}));
    EXPECT_TRUE(host.MouseListRegistered());
    host.ClearServiceCalls();
    host.Kill();
    EXPECT_EQ(ServiceNames(host), (std::vector<std::string>{"UnregisterMouseList", "KillElements"}));
}

TEST_F(ElementUpdate, KillTakesBackTheBitmapsAndTextBuffers) {
    InstallAndUpdate();
    host.Kill();
    EXPECT_EQ(Copied(ElementRecord<StaticImageElement>(FaceIndex).loadedImage), nullptr);
    EXPECT_EQ(Copied(ElementRecord<StaticImageElement>(OverlayIndex).loadedImage), nullptr);
    EXPECT_EQ(Copied(ElementRecord<StringElement>(StringIndex).text), nullptr);
    EXPECT_FALSE(host.MouseListRegistered());
}

// What the host hands the gauge to read, a write faults in the gauge's call
// instead of landing: its bitmap records, drawn or not, and the service table.
TEST_F(ElementUpdate, TheBitmapRecordsAndTheServiceTableAreReadOnlyToTheGauge) {
    InstallAndUpdate();
    auto* face = static_cast<LoadedBitmap*>(Copied(ElementRecord<StaticImageElement>(FaceIndex).loadedImage));
    ASSERT_NE(host.Bitmap(face->resourceId), nullptr);  // drawn: its pixels decoded
    auto* overlay = static_cast<LoadedBitmap*>(Copied(ElementRecord<StaticImageElement>(OverlayIndex).loadedImage));
    auto* table = const_cast<PanelServiceTable*>(&host.Services());
    const ModuleMemory none;
    struct Write {
        const char* what;
        volatile int32_t* at;
    } writes[] = {{"face", &face->width}, {"overlay", &overlay->height},
                  {"service table", reinterpret_cast<volatile int32_t*>(table)}};
    for (const Write& write : writes) {
        SCOPED_TRACE(write.what);
        const int32_t before = *write.at;
        auto call = [&] { *write.at = before + 1; };
        GaugeGuard::Fault fault;
        EXPECT_FALSE(GaugeGuard::RunCall(call, none, {"a write"}, fault));
        EXPECT_EQ(fault.signal, SIGSEGV);
        EXPECT_EQ(*write.at, before);
    }
    EXPECT_EQ(host.Bitmap(face->resourceId)->width, face->width);
}

TEST_F(ElementUpdate, QueryAndGenerateHandTheirValuesThrough) {
    EXPECT_EQ(host.Query(), PanelHost::QueryElementsResult);
    host.Generate(0xDEADBEEF);
    const ServiceCall& call = host.ServiceCalls().back();
    EXPECT_EQ(call.service, "GenerateElements");
    ASSERT_EQ(call.arguments.size(), 2u);
    EXPECT_EQ(call.arguments[0], reinterpret_cast<uintptr_t>(host.Root()));
    EXPECT_EQ(call.arguments[1], 0xDEADBEEFu);
}

// Records the tests build themselves, handed to the services directly.
StaticImageElement StaticImage(int32_t resourceId, ElementList* next) {
    StaticImageElement image{};
    image.common.kind = StaticImageKind;
    image.common.resourceId = resourceId;
    image.common.nextElements = next;
    return image;
}

TEST_F(ElementUpdate, AStaticImageWithoutItsBitmapIsReported) {
    StaticImageElement image = StaticImage(0x7777, nullptr);
    host.Services().installElements(&image.common, host.ModuleHandleValue());
    ASSERT_EQ(host.Errors().size(), 1u);
    EXPECT_NE(host.Errors()[0].find("0x7777"), std::string::npos) << host.Errors()[0];
    EXPECT_EQ(Copied(image.loadedImage), nullptr);
    host.ClearErrors();
}

TEST_F(ElementUpdate, AnotherModuleHandleIsReported) {
    StaticImageElement image = StaticImage(0x1000, nullptr);
    int notAModule = 0;
    host.Services().installElements(&image.common, &notAModule);
    ASSERT_EQ(host.Errors().size(), 1u);
    EXPECT_NE(host.Errors()[0].find("module handle"), std::string::npos) << host.Errors()[0];
    host.ClearErrors();
}

TEST_F(ElementUpdate, ATreeThatReachesARecordTwiceIsReported) {
    ElementList loop[] = {nullptr, nullptr};
    StaticImageElement image = StaticImage(0x1000, loop);
    loop[0] = &image.common;
    host.Services().updateElements(&image.common);
    ASSERT_EQ(host.Errors().size(), 1u);
    EXPECT_NE(host.Errors()[0].find("reached twice"), std::string::npos) << host.Errors()[0];
    host.ClearErrors();
}

}  // namespace
