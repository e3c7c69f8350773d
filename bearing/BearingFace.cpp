#include "bearing/BearingFace.h"

#include <bit>

#include "bearing/RelativeBearing.h"
#include "bearing/StationSelector.h"
#include "frame/GaugeFrame.h"

namespace {

// Windows DrawText flags of the number window.
constexpr uint32_t DrawTextCentre = 0x01;
constexpr uint32_t DrawTextVerticalCentre = 0x04;
constexpr uint32_t DrawTextSingleLine = 0x20;

constexpr uint32_t White = 0x00FFFFFF;
constexpr uint32_t DarkGrey = 0x00202020;  // the small disc under the window
constexpr uint32_t Grey = 0x005C5C5C;

// The arrow is drawn at 0.95 of its texture size, float32 bits 0x3F733333.
constexpr float ArrowTextureScale = 0.95f;
static_assert(std::bit_cast<uint32_t>(ArrowTextureScale) == 0x3F733333);

constexpr int32_t NoCursor = -1;
constexpr int32_t PreviousCursor = 2;
constexpr int32_t NextCursor = 1;

}  // namespace

static constinit ElementList dialFaceList[] = {&dialFace.common, nullptr};
static constinit ElementList dialFaceNext[] = {&bearingArrow.common, nullptr};
static constinit ElementList bearingArrowNext[] = {&stationNumber.common, nullptr};

constinit GaugeHeader gaugeHeader = FrameGaugeHeader("dravelo", dialFaceList, 100);

constinit StaticImageElement dialFace = {
    .common = {
        .kind = StaticImageKind,
        .resourceId = 0x1000,
        .position = {0, 0},
        .pivot = {0, 0},
        .gaugeHeader = &gaugeHeader,
        .nextElements = dialFaceNext,
        .failureList = nullptr,
        .drawFlags = 1,
        .auxFlags = 0,
    },
    .loadedImage = nullptr,
};

// The texture 0x2000 turns inside its window 0x2003 (resourceId + 3), which
// covers the whole dial and carries the aircraft symbol painted over it.
constinit SpriteElement bearingArrow = {
    .common = {
        .kind = SpriteKind,
        .resourceId = 0x2000,
        .position = {0, 0},
        .pivot = {150, 151},
        .gaugeHeader = &gaugeHeader,
        .nextElements = bearingArrowNext,
        .failureList = nullptr,
        .drawFlags = 3,
        .auxFlags = 0,
    },
    .xVariable = {.token = 0},
    .xCallback = nullptr,
    .xScale = 0.0,
    .yVariable = {.token = 0},
    .yCallback = nullptr,
    .yScale = 0.0,
    .angleVariable = {.token = AircraftHeadingToken},
    .angleCallback = RelativeBearing,
    .angleScale = -1.0,
    .textureScaleX = ArrowTextureScale,
    .textureScaleY = ArrowTextureScale,
    .spriteParams = {0, 0},
};

// The value of the first variable record is stationIndex, 0.0 at load.
constinit StringElement stationNumber = {
    .common = {
        .kind = StringKind,
        .resourceId = -1,
        .position = {13, 250},
        .pivot = {0, 0},
        .gaugeHeader = &gaugeHeader,
        .nextElements = nullptr,
        .failureList = nullptr,
        .drawFlags = 2,
        .auxFlags = 0,
    },
    .variables = {{.token = 0, .value = 0.0}, {.token = 0}, {.token = 0}},
    .callback = StationNumberText,
    .text = nullptr,
    .size = {56, 48},
    .foreColour = White,
    .backColour = DarkGrey,
    .highlightColour = Grey,
    .fontName = "Courier New Bold",
    .fontWeight = 400,
    .fontCharset = 1,
    .textFormat = DrawTextCentre | DrawTextVerticalCentre | DrawTextSingleLine,
    .maxChars = 2,
};

// Left half of the number window: previous station; right half: next. The
// two middle columns (x 40 and 41 on the face) belong to neither.
constinit MouseRect bearingMouseList[BearingMouseListSize] = {
    {.kind = MouseAreaOpen, .box = {0, 0, 0, 0}, .cursor = NoCursor},
    {.kind = MouseAreaOpen, .box = {13, 250, 56, 48}, .cursor = NoCursor},
    {.kind = MouseAction, .box = {0, 0, 27, 48}, .cursor = PreviousCursor,
     .mouseFlags = MouseLeftClick, .routine = PreviousStation},
    {.kind = MouseAction, .box = {29, 0, 27, 48}, .cursor = NextCursor,
     .mouseFlags = MouseLeftClick, .routine = NextStation},
    {.kind = MouseAreaClose, .box = {0, 0, 0, 0}, .cursor = NoCursor},
    {.kind = MouseAreaClose, .box = {0, 0, 0, 0}, .cursor = NoCursor},
    {.kind = MouseListEnd, .box = {0, 0, 0, 0}, .cursor = NoCursor},
};

constinit const GaugeParts gaugeParts = {
    .mouseList = bearingMouseList,
    .hooks = {},
};
