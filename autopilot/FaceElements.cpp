#include "autopilot/Face.h"
#include "autopilot/FaceElements.h"
#include "autopilot/Knobs.h"
#include "frame/GaugeFrame.h"

// The face's element tree in drawing order: each record after its own next
// list, so that every element lies over the ones drawn before it.

namespace {

constexpr uint32_t FaceDrawFlags = 0x4003;
constexpr uint32_t UpperCardAuxFlags = 2;

}  // namespace

static constinit ElementList faceBackgroundNext[] = {&rudderSensitivityDrum.common, nullptr};

constinit StaticImageElement faceBackground = {
    .common = {
        .kind = StaticImageKind,
        .resourceId = 0x1000,
        .position = {0, 0},
        .gaugeHeader = &gaugeHeader,
        .nextElements = faceBackgroundNext,
        .drawFlags = FaceDrawFlags,
    },
};

static constinit ElementList rudderSensitivityDrumNext[] = {&aileronSensitivityDrum.common, nullptr};

constinit NeedleElement rudderSensitivityDrum = {
    .common = {
        .kind = NeedleKind,
        .resourceId = 0x4000,
        .position = {202, 321},
        .pivot = {119, -32},
        .gaugeHeader = &gaugeHeader,
        .nextElements = rudderSensitivityDrumNext,
        .drawFlags = FaceDrawFlags,
    },
    .variable = {.token = 0},
    .callback = RudderSensitivityAngle,
    .needleParams = {137, 100},
};

static constinit ElementList aileronSensitivityDrumNext[] = {&elevatorSensitivityDrum.common, nullptr};

constinit NeedleElement aileronSensitivityDrum = {
    .common = {
        .kind = NeedleKind,
        .resourceId = 0x4000,
        .position = {438, 321},
        .pivot = {119, -32},
        .gaugeHeader = &gaugeHeader,
        .nextElements = aileronSensitivityDrumNext,
        .drawFlags = FaceDrawFlags,
    },
    .variable = {.token = 0},
    .callback = AileronSensitivityAngle,
    .needleParams = {137, 100},
};

static constinit ElementList elevatorSensitivityDrumNext[] = {&faceCover.common, nullptr};

constinit NeedleElement elevatorSensitivityDrum = {
    .common = {
        .kind = NeedleKind,
        .resourceId = 0x4000,
        .position = {667, 321},
        .pivot = {119, -32},
        .gaugeHeader = &gaugeHeader,
        .nextElements = elevatorSensitivityDrumNext,
        .drawFlags = FaceDrawFlags,
    },
    .variable = {.token = 0},
    .callback = ElevatorSensitivityAngle,
    .needleParams = {137, 100},
};

// A second copy of the face over the drums: only their parts behind the
// three slots show.
static constinit ElementList faceCoverNext[] = {
    &pitchIndexBar.common,
    &vacuumNeedle.common,
    &engageSwitch.common,
    &upperCard.common,
    nullptr,
};

constinit StaticImageElement faceCover = {
    .common = {
        .kind = StaticImageKind,
        .resourceId = 0x1000,
        .position = {0, 0},
        .gaugeHeader = &gaugeHeader,
        .nextElements = faceCoverNext,
        .drawFlags = FaceDrawFlags,
    },
};

static constinit ElementList pitchIndexBarNext[] = {&pitchSettingIndex.common, nullptr};

static constinit FailureEntry pitchIndexBarFailures[] = {{8, 1, 0}, {0, 0, 0}};

constinit SliderElement pitchIndexBar = {
    .common = {
        .kind = SliderKind,
        .resourceId = 0x1500,
        .position = {588, 204},
        .gaugeHeader = &gaugeHeader,
        .nextElements = pitchIndexBarNext,
        .failureList = pitchIndexBarFailures,
        .drawFlags = FaceDrawFlags,
    },
    .xVariable = {.token = 0},
    .xCallback = nullptr,
    .yVariable = {.token = PitchAttitudeToken},
    .yCallback = PitchIndexOffset,
    .yScale = 180.0,
};

static constinit ElementList pitchSettingIndexNext[] = {&bankSettingIndex.common, nullptr};

constinit SliderElement pitchSettingIndex = {
    .common = {
        .kind = SliderKind,
        .resourceId = 0x1800,
        .position = {607, 198},
        .gaugeHeader = &gaugeHeader,
        .nextElements = pitchSettingIndexNext,
        .drawFlags = FaceDrawFlags,
    },
    .xVariable = {.token = 0},
    .xCallback = nullptr,
    .yVariable = {.token = 0},
    .yCallback = PitchSettingOffset,
    .yScale = -180.0,
};

static constinit ElementList bankSettingIndexNext[] = {&horizonBall.common, nullptr};

// The pivot lies 92 pixels below the bitmap, so the bar rides the rim above
// the ball.
constinit NeedleElement bankSettingIndex = {
    .common = {
        .kind = NeedleKind,
        .resourceId = 0x1700,
        .position = {491, 211},
        .pivot = {7, 102},
        .gaugeHeader = &gaugeHeader,
        .nextElements = bankSettingIndexNext,
        .drawFlags = FaceDrawFlags,
    },
    .variable = {.token = 0},
    .callback = BankSettingAngle,
    .needleParams = {7, 3},
};

static constinit ElementList horizonBallNext[] = {&horizonBar.common, nullptr};

static constinit FailureEntry horizonBallFailures[] = {{8, 1, 0}, {0, 0, 0}};

constinit NeedleElement horizonBall = {
    .common = {
        .kind = NeedleKind,
        .resourceId = 0x1600,
        .position = {491, 211},
        .pivot = {80, 80},
        .gaugeHeader = &gaugeHeader,
        .nextElements = horizonBallNext,
        .failureList = horizonBallFailures,
        .drawFlags = FaceDrawFlags,
    },
    .variable = {.token = BankAngleToken},
    .callback = nullptr,
    .needleParams = {40, 0},
};

static constinit FailureEntry horizonBarFailures[] = {{8, 1, 0}, {0, 0, 0}};

// Shown through its window 0x3003.
constinit SpriteElement horizonBar = {
    .common = {
        .kind = SpriteKind,
        .resourceId = 0x3000,
        .position = {387, 106},
        .pivot = {492, 211},
        .gaugeHeader = &gaugeHeader,
        .nextElements = nullptr,
        .failureList = horizonBarFailures,
        .drawFlags = FaceDrawFlags,
    },
    .xVariable = {.token = 0},
    .xCallback = nullptr,
    .xScale = 0.0,
    .yVariable = {.token = PitchAttitudeToken},
    .yCallback = HorizonBarOffset,
    .yScale = 65.0,
    .angleVariable = {.token = BankAngleToken},
    .angleCallback = nullptr,
    .angleScale = -1.0,
    .textureScaleX = 1.0f,
    .textureScaleY = 1.0f,
    .spriteParams = {76, 76},
};

static constinit FailureEntry vacuumNeedleFailures[] = {{4, 2, 0}, {0, 0, 0}};

constinit NeedleElement vacuumNeedle = {
    .common = {
        .kind = NeedleKind,
        .resourceId = 0x1400,
        .position = {705, 155},
        .pivot = {5, 57},
        .gaugeHeader = &gaugeHeader,
        .nextElements = nullptr,
        .failureList = vacuumNeedleFailures,
        .drawFlags = FaceDrawFlags,
    },
    .variable = {.token = VacuumToken},
    .callback = VacuumNeedleAngle,
    .needleParams = {0, 7},
};

// State 0 (off) shows 0x1300, state 1 (on) 0x1303.
constinit IconElement engageSwitch = {
    .common = {
        .kind = IconKind,
        .resourceId = 0x1300,
        .position = {594, 343},
        .gaugeHeader = &gaugeHeader,
        .nextElements = nullptr,
        .drawFlags = FaceDrawFlags,
    },
    .variable = {.token = AutopilotStateToken},
    .callback = nullptr,
    .stateCount = 2,
};

static constinit ElementList upperCardNext[] = {&lowerCard.common, nullptr};

// Shown through its window 0x1203.
constinit MovingImageElement upperCard = {
    .common = {
        .kind = MovingImageKind,
        .resourceId = 0x1200,
        .position = {80, 137},
        .gaugeHeader = &gaugeHeader,
        .nextElements = upperCardNext,
        .failureList = nullptr,
        .drawFlags = FaceDrawFlags,
        .auxFlags = UpperCardAuxFlags,
    },
    .xVariable = {.token = HeldHeadingToken},
    .xCallback = HeadingCardValue,
    .xMinimum = 0.0,
    .xMaximum = 360.0,
};

static constinit ElementList lowerCardNext[] = {&lubberLine.common, nullptr};

static constinit FailureEntry lowerCardFailures[] = {{11, 1, 0}, {4, 1, 0}, {0, 0, 0}};

// Shown through its window 0x1103.
constinit MovingImageElement lowerCard = {
    .common = {
        .kind = MovingImageKind,
        .resourceId = 0x1100,
        .position = {80, 177},
        .gaugeHeader = &gaugeHeader,
        .nextElements = lowerCardNext,
        .failureList = lowerCardFailures,
        .drawFlags = FaceDrawFlags,
    },
    .xVariable = {.token = GyroHeadingToken},
    .xCallback = HeadingCardValue,
    .xMinimum = 0.0,
    .xMaximum = 360.0,
};

// Over both strips.
constinit StaticImageElement lubberLine = {
    .common = {
        .kind = StaticImageKind,
        .resourceId = 0x3100,
        .position = {158, 141},
        .gaugeHeader = &gaugeHeader,
        .nextElements = nullptr,
        .drawFlags = FaceDrawFlags,
    },
};
