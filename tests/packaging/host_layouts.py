"""The host's record layouts, written down independently of the gauge sources.

A layout is (record name, size in bytes, fields); a field is (name, offset,
type). Bytes that no field covers are the host's or padding and must be zero
in the image.

Field types:
  i32, u32    one 32-bit integer          i32x2, i32x4  two or four of them
  f64, f32    IEEE double / single         text32        32 bytes, NUL-padded
  var         embedded ModuleVariable (28 bytes: token, then 24 zero bytes)
  code        routine pointer: Routine(name) into code, or None for null
  null        pointer that is null in the image (the host writes it)
  header      pointer to the gauge's GaugeHeader
  name        pointer to the NUL-terminated gauge name
  rootlist    pointer to the one-entry ElementList of the root
  next        pointer to an ElementList, or null
  failures    pointer to a FailureEntry list, or null
"""

from dataclasses import dataclass

WIDTHS = {"i32": 4, "u32": 4, "i32x2": 8, "i32x4": 16, "f64": 8, "f32": 4,
          "text32": 32, "var": 28, "code": 4, "null": 4, "header": 4, "name": 4,
          "rootlist": 4, "next": 4, "failures": 4}
POINTER_TYPES = {"code", "null", "header", "name", "rootlist", "next", "failures"}


@dataclass(frozen=True)
class Routine:
    """A routine of the plug-in, known only by the name the description gives it."""
    name: str


@dataclass(frozen=True)
class Var:
    token: int


@dataclass(frozen=True)
class F32:
    value: float
    bits: int


LINKAGE = ("Linkage", 32, [
    ("moduleId", 0, "i32"),
    ("moduleInit", 4, "code"),
    ("moduleDeinit", 8, "code"),
    ("gauges[0]", 24, "header"),
    ("gauges[1]", 28, "null"),
])

IMPORT_TABLE = ("ImportTable", 16, [
    ("entryId", 0, "i32"),
    ("serviceTable", 4, "null"),
    ("endId", 8, "i32"),
    ("endPointer", 12, "null"),
])

GAUGE_HEADER = ("GaugeHeader", 88, [
    ("headerVersion", 0, "i32"),
    ("gaugeName", 4, "name"),
    ("elementList", 8, "rootlist"),
    ("queryRoutine", 12, "code"),
    ("installRoutine", 16, "code"),
    ("initializeRoutine", 20, "code"),
    ("updateRoutine", 24, "code"),
    ("generateRoutine", 28, "code"),
    ("drawRoutine", 32, "code"),
    ("killRoutine", 36, "code"),
    ("sizeMm", 44, "i32"),
])

ELEMENT_COMMON = [
    ("kind", 0, "i32"),
    ("resourceId", 4, "i32"),
    ("position", 8, "i32x2"),
    ("pivot", 24, "i32x2"),
    ("gaugeHeader", 32, "header"),
    ("nextElements", 40, "next"),
    ("failureList", 44, "failures"),
    ("drawFlags", 48, "u32"),
    ("auxFlags", 52, "u32"),
]

ELEMENT_KINDS = {
    0: ("StaticImageElement", 80, [
        ("loadedImage", 60, "null"),
    ]),
    1: ("NeedleElement", 224, [
        ("variable", 60, "var"),
        ("callback", 88, "code"),
        ("needleParams", 104, "i32x2"),
    ]),
    2: ("StringElement", 312, [
        ("variables[0]", 60, "var"),
        ("variables[1]", 88, "var"),
        ("variables[2]", 116, "var"),
        ("callback", 180, "code"),
        ("text", 184, "null"),
        ("size", 192, "i32x2"),
        ("foreColour", 208, "u32"),
        ("backColour", 212, "u32"),
        ("highlightColour", 216, "u32"),
        ("fontName", 248, "text32"),
        ("fontWeight", 280, "i32"),
        ("fontCharset", 284, "i32"),
        ("textFormat", 288, "u32"),
        ("maxChars", 292, "i32"),
    ]),
    3: ("SliderElement", 168, [
        ("xVariable", 60, "var"),
        ("xCallback", 88, "code"),
        ("yVariable", 104, "var"),
        ("yCallback", 132, "code"),
        ("yScale", 136, "f64"),
    ]),
    4: ("IconElement", 132, [
        ("variable", 60, "var"),
        ("callback", 88, "code"),
        ("stateCount", 112, "i32"),
    ]),
    5: ("MovingImageElement", 244, [
        ("xVariable", 60, "var"),
        ("xCallback", 88, "code"),
        ("xMinimum", 92, "f64"),
        ("xMaximum", 100, "f64"),
    ]),
    6: ("SpriteElement", 316, [
        ("xVariable", 60, "var"),
        ("xCallback", 88, "code"),
        ("xScale", 92, "f64"),
        ("yVariable", 100, "var"),
        ("yCallback", 128, "code"),
        ("yScale", 132, "f64"),
        ("angleVariable", 140, "var"),
        ("angleCallback", 168, "code"),
        ("angleScale", 172, "f64"),
        ("textureScaleX", 180, "f32"),
        ("textureScaleY", 184, "f32"),
        ("spriteParams", 188, "i32x2"),
    ]),
}


def element_layout(kind):
    name, size, fields = ELEMENT_KINDS[kind]
    return name, size, ELEMENT_COMMON + fields


FAILURE_ENTRY_SIZE = 12
MOUSE_RECT_SIZE = 44
MOUSE_ROUTINE_OFFSET = 36

# Mouse-rectangle kinds and flags.
MOUSE_END, MOUSE_OPEN, MOUSE_ACTION, MOUSE_CLOSE = 0, 1, 2, 3
CLICK = 0x20000000
CLICK_REPEAT = 0x20200000


def zero_value(ftype):
    """The value of a field that an expected record does not list."""
    return {"i32": 0, "u32": 0, "i32x2": (0, 0), "i32x4": (0, 0, 0, 0), "f64": 0.0,
            "f32": F32(0.0, 0), "text32": "", "var": Var(0), "code": None}.get(ftype)
