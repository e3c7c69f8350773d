"""What dravelo.gau must hold: the bearing pointer gauge."""

from expected_common import (CLICK, F32, Routine, Var, action, close_area, element,
                             end_of_list, open_area)

GAUGE = dict(
    gauge_name="dravelo",
    size_mm=100,
    module_routines=("ModuleInit", "ModuleDeinit"),
    file_description="Flight Simulator 98 Gauge",
    file_version=(1, 0, 0, 0),
    file_version_string="1.0.0.0",
    required_imports={"USER32.dll": ["wsprintfA"]},
    bitmaps={
        0x1000: (302, 316),
        0x2000: (256, 256),
        0x2003: (302, 316),
    },
    # (bitmap, inclusive box x0, y0, x1, y1, colour, what)
    pixel_facts=[
        (0x1000, (0, 0, 0, 0), (0, 0, 0), "corner outside the bezel is unpainted"),
        (0x1000, (301, 315, 301, 315), (0, 0, 0), "corner outside the bezel is unpainted"),
        (0x2000, (0, 0, 0, 0), (0, 0, 0), "texture around the arrow is unpainted"),
        (0x2003, (0, 0, 0, 0), (0, 0, 0), "outside the arrow's disc is unpainted"),
        (0x2003, (150, 60, 150, 60), (1, 1, 1), "the disc marks where the arrow shows"),
        (0x2003, (150, 151, 150, 151), (255, 0, 0), "aircraft symbol at the turning centre"),
    ],
    root="dialFace",
    elements={
        "dialFace": element(
            0, resourceId=0x1000, position=(0, 0), drawFlags=1,
            next=["bearingArrow"]),
        "bearingArrow": element(
            6, resourceId=0x2000, position=(0, 0), pivot=(150, 151), drawFlags=3,
            xVariable=Var(0), xCallback=None, xScale=0.0,
            yVariable=Var(0), yCallback=None, yScale=0.0,
            angleVariable=Var(86), angleCallback=Routine("RelativeBearing"), angleScale=-1.0,
            textureScaleX=F32(0.95, 0x3F733333), textureScaleY=F32(0.95, 0x3F733333),
            spriteParams=(0, 0),
            next=["stationNumber"]),
        "stationNumber": element(
            2, resourceId=-1, position=(13, 250), drawFlags=2,
            callback=Routine("StationNumberText"),
            size=(56, 48),
            foreColour=0x00FFFFFF, backColour=0x00202020, highlightColour=0x005C5C5C,
            fontName="Courier New Bold", fontWeight=400, fontCharset=1,
            textFormat=0x25, maxChars=2),
    },
    mouse_list=[
        open_area((0, 0, 0, 0)),
        open_area((13, 250, 56, 48)),
        action((0, 0, 27, 48), 2, CLICK, routine="PreviousStation"),
        action((29, 0, 27, 48), 1, CLICK, routine="NextStation"),
        close_area(),
        close_area(),
        end_of_list(),
    ],
)
