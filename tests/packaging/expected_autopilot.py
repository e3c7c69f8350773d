"""What NQT-KESTOR-TRIAD-2K2-v3s.gau must hold: the three-unit autopilot panel."""

from expected_common import (CLICK, CLICK_REPEAT, F32, Routine, Var, action, close_area,
                             element, end_of_list, open_area)

AP = 0x4003  # drawFlags of every autopilot element


def drum(x, callback, next):
    return element(1, resourceId=0x4000, position=(x, 321), pivot=(119, -32), drawFlags=AP,
                   variable=Var(0), callback=Routine(callback), needleParams=(137, 100),
                   next=next)


def sensitivity_slot(x, y, w, h, down_box, reset_box, up_box, prefix):
    """A sensitivity slot: Down, Reset and Up, each repeating while held."""
    return [
        open_area((x, y, w, h)),
        action(down_box, 2, CLICK_REPEAT, routine=prefix + "Down"),
        action(reset_box, 5, CLICK_REPEAT, routine=prefix + "Reset"),
        action(up_box, 1, CLICK_REPEAT, routine=prefix + "Up"),
        close_area(),
    ]


SLOT_BOXES = ((0, 0, 44, 28), (53, 0, 40, 28), (101, 0, 44, 28))

GAUGE = dict(
    gauge_name="NQT-KESTOR-TRIAD-2K2-v3s",
    size_mm=250,
    module_routines=("ModuleInit", "ModuleInit"),
    file_description="FS2002 Gauge",
    file_version=(3, 3, 0, 0),
    file_version_string="3.3.0",
    required_imports={
        "KERNEL32.dll": ["CloseHandle", "CreateFileMappingA", "GetLastError", "MapViewOfFile",
                         "UnmapViewOfFile"],
        "USER32.dll": ["FindWindowA", "SetTimer", "KillTimer", "WinHelpA"],
    },
    bitmaps={
        0x1000: (787, 429),
        0x1100: (734, 39),
        0x1103: (160, 39),
        0x1200: (734, 39),
        0x1203: (160, 39),
        0x1300: (50, 49),
        0x1303: (50, 49),
        0x1400: (10, 42),
        0x1500: (19, 3),
        0x1600: (161, 161),
        0x1700: (15, 10),
        0x1800: (10, 15),
        0x3000: (256, 256),
        0x3003: (230, 210),
        0x3100: (4, 73),
        0x4000: (241, 104),
    },
    pixel_facts=[
        # Each slot is unpainted but for a few pixels of its lower-left
        # corner, which the drum turned to -24 does not reach.
        (0x1000, (132, 423, 272, 428), (0, 0, 0), "left drum slot is unpainted"),
        (0x1000, (368, 423, 509, 428), (0, 0, 0), "middle drum slot is unpainted"),
        (0x1000, (597, 423, 734, 428), (0, 0, 0), "right drum slot is unpainted"),
        (0x1103, (0, 0, 159, 38), (1, 1, 1), "lower strip window shows the strip everywhere"),
        (0x1203, (0, 0, 159, 38), (1, 1, 1), "upper strip window shows the strip everywhere"),
        (0x3003, (0, 0, 0, 0), (0, 0, 0), "outside the round window is unpainted"),
        (0x3003, (0, 209, 0, 209), (0, 0, 0), "outside the round window is unpainted"),
        (0x3000, (0, 0, 0, 0), (0, 0, 0), "texture around the bar is unpainted"),
    ],
    root="faceBackground",
    elements={
        "faceBackground": element(
            0, resourceId=0x1000, position=(0, 0), drawFlags=AP,
            next=["rudderSensitivityDrum"]),
        "rudderSensitivityDrum": drum(202, "RudderSensitivityAngle", ["aileronSensitivityDrum"]),
        "aileronSensitivityDrum": drum(438, "AileronSensitivityAngle", ["elevatorSensitivityDrum"]),
        "elevatorSensitivityDrum": drum(667, "ElevatorSensitivityAngle", ["faceCover"]),
        "faceCover": element(
            0, resourceId=0x1000, position=(0, 0), drawFlags=AP,
            next=["pitchIndexBar", "vacuumNeedle", "engageSwitch", "upperCard"]),
        "pitchIndexBar": element(
            3, resourceId=0x1500, position=(588, 204), drawFlags=AP,
            xVariable=Var(0), xCallback=None,
            yVariable=Var(78), yCallback=Routine("PitchIndexOffset"), yScale=180.0,
            failures=[(8, 1)],
            next=["pitchSettingIndex"]),
        "pitchSettingIndex": element(
            3, resourceId=0x1800, position=(607, 198), drawFlags=AP,
            xVariable=Var(0), xCallback=None,
            yVariable=Var(0), yCallback=Routine("PitchSettingOffset"), yScale=-180.0,
            next=["bankSettingIndex"]),
        "bankSettingIndex": element(
            1, resourceId=0x1700, position=(491, 211), pivot=(7, 102), drawFlags=AP,
            variable=Var(0), callback=Routine("BankSettingAngle"), needleParams=(7, 3),
            next=["horizonBall"]),
        "horizonBall": element(
            1, resourceId=0x1600, position=(491, 211), pivot=(80, 80), drawFlags=AP,
            variable=Var(80), callback=None, needleParams=(40, 0),
            failures=[(8, 1)],
            next=["horizonBar"]),
        "horizonBar": element(
            6, resourceId=0x3000, position=(387, 106), pivot=(492, 211), drawFlags=AP,
            xVariable=Var(0), xCallback=None, xScale=0.0,
            yVariable=Var(78), yCallback=Routine("HorizonBarOffset"), yScale=65.0,
            angleVariable=Var(80), angleCallback=None, angleScale=-1.0,
            textureScaleX=F32(1.0, 0x3F800000), textureScaleY=F32(1.0, 0x3F800000),
            spriteParams=(76, 76),
            failures=[(8, 1)]),
        "vacuumNeedle": element(
            1, resourceId=0x1400, position=(705, 155), pivot=(5, 57), drawFlags=AP,
            variable=Var(353), callback=Routine("VacuumNeedleAngle"), needleParams=(0, 7),
            failures=[(4, 2)]),
        "engageSwitch": element(
            4, resourceId=0x1300, position=(594, 343), drawFlags=AP,
            variable=Var(103), callback=None, stateCount=2),
        "upperCard": element(
            5, resourceId=0x1200, position=(80, 137), drawFlags=AP, auxFlags=2,
            xVariable=Var(107), xCallback=Routine("HeadingCardValue"),
            xMinimum=0.0, xMaximum=360.0,
            next=["lowerCard"]),
        "lowerCard": element(
            5, resourceId=0x1100, position=(80, 177), drawFlags=AP,
            xVariable=Var(84), xCallback=Routine("HeadingCardValue"),
            xMinimum=0.0, xMaximum=360.0,
            failures=[(11, 1), (4, 1)],
            next=["lubberLine"]),
        "lubberLine": element(
            0, resourceId=0x3100, position=(158, 141), drawFlags=AP),
    },
    mouse_list=[
        open_area((0, 0, 0, 0), 0xA70C),
        open_area((39, 96, 246, 154), 0xA005),
        close_area(),
        open_area((127, 355, 64, 60), 0xA02D),
        action((0, 0, 30, 60), 2, CLICK_REPEAT, event=65878),
        action((35, 0, 32, 60), 1, CLICK_REPEAT, event=65877),
        close_area(),
        open_area((241, 13, 76, 76), 0xA037),
        action((0, 0, 36, 76), 2, CLICK_REPEAT, event=65880),
        action((41, 0, 38, 76), 1, CLICK_REPEAT, event=65879),
        close_area(),
        open_area((364, 87, 264, 234), 0xA004),
        close_area(),
        open_area((653, 74, 107, 85), 0xA036),
        close_area(),
        open_area((338, 13, 76, 76)),
        action((0, 0, 28, 60), 2, CLICK_REPEAT, routine="BankSettingUp"),
        action((32, 0, 30, 60), 1, CLICK_REPEAT, routine="BankSettingDown"),
        close_area(),
        open_area((580, 13, 76, 76)),
        action((0, 0, 36, 76), 2, CLICK_REPEAT, routine="PitchSettingDown"),
        action((41, 0, 38, 76), 1, CLICK_REPEAT, routine="PitchSettingUp"),
        close_area(),
        open_area((578, 329, 81, 80), 0xA121),
        action((0, 12, 24, 52), 1, CLICK, routine="AutopilotOnClick"),
        action((57, 12, 24, 52), 2, CLICK, routine="AutopilotOffClick"),
        close_area(),
        open_area((624, 204, 122, 119)),
        action((10, 10, 102, 99), 5, CLICK, routine="HelpClick"),
        close_area(),
        *sensitivity_slot(129, 416, 144, 28, *SLOT_BOXES, "RudderSensitivity"),
        *sensitivity_slot(365, 416, 144, 28, *SLOT_BOXES, "AileronSensitivity"),
        *sensitivity_slot(591, 416, 144, 28, *SLOT_BOXES, "ElevatorSensitivity"),
        close_area(),
        end_of_list(),
    ],
)
