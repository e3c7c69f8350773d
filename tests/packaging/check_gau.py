#!/usr/bin/python3
"""Checks a shipped .gau file against what the gauge must hold.

  check_gau.py --gauge GAUGE [--checks image,resources,records]
               [--art-dir DIR] FILE

GAUGE names the expectations, expected_GAUGE.py beside this file.

image      PE32 i386 DLL, its two exports, the DLLs it imports from
resources  bitmap ids, sizes and format, a few pixels, the version resource
records    the exported records and every record reachable from them, the
           element tree, the mouse list, base relocations of their pointers

Prints one line per mismatch and exits non-zero if there is any.
"""

import argparse
import importlib
import os
import struct
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from pe_reader import RT_BITMAP, RT_VERSION, Bitmap, ImageError, PeImage  # noqa: E402
import host_layouts as L  # noqa: E402
from expected_common import FRAME_ROUTINES  # noqa: E402

MACHINE_I386 = 0x14C
PE32_MAGIC = 0x10B
FILE_DLL = 0x2000

SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "msvcrt.dll", "advapi32.dll"}


class Report:
    def __init__(self):
        self.failures = []
        self.group = ""

    def fail(self, message):
        self.failures.append(f"[{self.group}] {message}")
        print(f"FAIL [{self.group}] {message}")

    def expect(self, condition, message):
        if not condition:
            self.fail(message)
        return condition


def hexs(v):
    return f"0x{v:X}" if isinstance(v, int) and v >= 0 else str(v)


# image ----------------------------------------------------------------------

def check_image(img, gauge, rep, path):
    pe = img.pe
    rep.expect(pe.FILE_HEADER.Machine == MACHINE_I386,
               f"machine is {hexs(pe.FILE_HEADER.Machine)}, expected i386 (0x14C)")
    rep.expect(pe.OPTIONAL_HEADER.Magic == PE32_MAGIC,
               f"optional header magic {hexs(pe.OPTIONAL_HEADER.Magic)}, expected PE32 (0x10B)")
    rep.expect(pe.FILE_HEADER.Characteristics & FILE_DLL, "the image is not flagged as a DLL")
    entry = img.base + pe.OPTIONAL_HEADER.AddressOfEntryPoint
    rep.expect(pe.OPTIONAL_HEADER.AddressOfEntryPoint and img.is_code(entry),
               f"entry routine at {hexs(entry)} is not in an executable section")

    expected_file = gauge["gauge_name"] + ".gau"
    rep.expect(os.path.basename(path) == expected_file,
               f"file is named {os.path.basename(path)}, the host expects {expected_file}")

    exports = img.exports()
    got = sorted((name, ordinal) for name, ordinal, _, _ in exports)
    rep.expect(got == [("ImportTable", 1), ("Linkage", 2)],
               f"exports are {got}, expected exactly [('ImportTable', 1), ('Linkage', 2)]")
    for name, ordinal, va, forwarder in exports:
        if forwarder:
            rep.fail(f"export {name} is forwarded to {forwarder!r}")
            continue
        rep.expect(img.is_writable_data(va),
                   f"export {name} at {hexs(va)} is in section {img.section_name(va)}, "
                   "expected writable, non-executable data (the host writes into it)")

    imports = img.imports()
    for dll, names in sorted(imports.items()):
        lower = dll.lower()
        if lower.startswith(("libgcc", "libstdc++", "libwinpthread")) or "mingw" in lower:
            rep.fail(f"imports {dll} ({', '.join(names[:5])}...): a MinGW runtime DLL "
                     "that no user's machine has")
        elif lower not in SYSTEM_DLLS:
            rep.fail(f"imports {dll} ({', '.join(names[:5])}), not one of Windows' own DLLs "
                     f"{sorted(SYSTEM_DLLS)}")
    by_lower = {dll.lower(): set(names) for dll, names in imports.items()}
    for dll, names in gauge["required_imports"].items():
        missing = [n for n in names if n not in by_lower.get(dll.lower(), set())]
        rep.expect(not missing, f"does not import {', '.join(missing)} from {dll}")


# resources ------------------------------------------------------------------

def art_file(art_dir, rid):
    for name in (f"0x{rid:04X}.bmp", f"0x{rid:04x}.bmp", f"{rid}.bmp"):
        p = os.path.join(art_dir, name)
        if os.path.exists(p):
            return p
    return None


def check_bitmap(rid, data, size, rep):
    if len(data) < 40:
        rep.fail(f"bitmap {hexs(rid)} holds {len(data)} bytes, too short for a BITMAPINFOHEADER")
        return None
    bmp = Bitmap(data)
    ok = rep.expect(bmp.header_size == 40,
                    f"bitmap {hexs(rid)}: header size {bmp.header_size}, expected "
                    "BITMAPINFOHEADER (40)")
    ok &= rep.expect((bmp.width, bmp.height) == size,
                     f"bitmap {hexs(rid)} is {bmp.width} x {bmp.height}, expected "
                     f"{size[0]} x {size[1]} (bottom-up)")
    ok &= rep.expect(bmp.planes == 1 and bmp.bit_count == 8,
                     f"bitmap {hexs(rid)}: {bmp.planes} plane(s) of {bmp.bit_count} bits, "
                     "expected 1 plane of 8 bits per pixel")
    ok &= rep.expect(bmp.compression == 0,
                     f"bitmap {hexs(rid)}: compression {bmp.compression}, expected BI_RGB (0)")
    ok &= rep.expect(bmp.colours_used in (0, 256),
                     f"bitmap {hexs(rid)}: palette of {bmp.colours_used} colours, expected 256")
    if ok:
        ok = rep.expect(len(data) >= bmp.expected_size(),
                        f"bitmap {hexs(rid)}: {len(data)} bytes, its rows need "
                        f"{bmp.expected_size()}")
    return bmp if ok else None


def check_resources(img, gauge, rep, art_dir):
    res = img.resources()
    rep.expect(set(res) == {RT_BITMAP, RT_VERSION},
               f"resource types are {sorted(map(str, res))}, expected bitmaps (2) and "
               "a version resource (16) only")

    bitmaps = res.get(RT_BITMAP, {})
    expected = gauge["bitmaps"]
    rep.expect(set(bitmaps) == set(expected),
               f"bitmap ids are {sorted(hexs(i) for i in bitmaps)}, expected "
               f"{sorted(hexs(i) for i in expected)}")
    decoded = {}
    for rid, size in sorted(expected.items()):
        entries = bitmaps.get(rid)
        if not entries:
            continue
        if not rep.expect(len(entries) == 1,
                          f"bitmap {hexs(rid)} exists in {len(entries)} languages, expected one"):
            continue
        data = entries[0][1]
        bmp = check_bitmap(rid, data, size, rep)
        if bmp:
            decoded[rid] = bmp
        if art_dir:
            path = art_file(art_dir, rid)
            if rep.expect(path, f"no painted bitmap for {hexs(rid)} in {art_dir}"):
                with open(path, "rb") as f:
                    painted = f.read()[14:]
                rep.expect(bytes(data) == painted,
                           f"bitmap {hexs(rid)} differs from the painted {path}")

    for rid, (x0, y0, x1, y1), colour, what in gauge["pixel_facts"]:
        bmp = decoded.get(rid)
        if bmp is None:
            continue
        wrong = [(x, y, bmp.pixel(x, y)) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)
                 if bmp.pixel(x, y) != colour]
        rep.expect(not wrong,
                   f"bitmap {hexs(rid)}: {what}: {len(wrong)} pixel(s) in ({x0},{y0})-({x1},{y1}) "
                   f"are not {colour}, first {wrong[:1]}")

    versions = res.get(RT_VERSION, {})
    rep.expect(sum(len(v) for v in versions.values()) == 1,
               f"{sum(len(v) for v in versions.values())} version resources, expected one")
    fixed, strings = img.version_info()
    rep.expect(fixed == gauge["file_version"],
               f"fixed file version is {fixed}, expected {gauge['file_version']}")
    for key, want in (("FileDescription", gauge["file_description"]),
                      ("FileVersion", gauge["file_version_string"])):
        rep.expect(strings.get(key) == want,
                   f"version string {key} is {strings.get(key)!r}, expected {want!r}")


# records --------------------------------------------------------------------

class Records:
    """Walks the records from the exports and checks each one field by field."""

    def __init__(self, img, gauge, rep):
        self.img, self.gauge, self.rep = img, gauge, rep
        self.relocs = img.relocated_vas()
        self.header_va = None
        self.routines = []        # (name, VA, where)
        self.ranges = {}          # (VA, size) -> label; identical ranges may be shared

    def claim(self, va, size, label, writable):
        img = self.img
        if not img.range_in_one_section(va, size):
            self.rep.fail(f"{label} at {hexs(va)} (+{size}) does not lie within one section")
            return False
        if writable:
            ok = self.rep.expect(img.is_writable_data(va),
                                 f"{label} at {hexs(va)} is in {img.section_name(va)}, expected "
                                 "writable data (the host writes its fields)")
        else:
            ok = self.rep.expect(img.is_data(va),
                                 f"{label} at {hexs(va)} is in {img.section_name(va)}, "
                                 "expected a data section")
        self.ranges.setdefault((va, size), label)
        return ok

    def check_relocations(self, va, size, label, pointer_offsets):
        """Non-null pointers must be relocated, and nothing else in the record."""
        for off in range(0, size, 4):
            if off in pointer_offsets:
                self.rep.expect(va + off in self.relocs,
                                f"{label} +{off}: pointer has no base relocation, it breaks "
                                "when the DLL loads elsewhere")
        for r in range(va, va + size):
            if r in self.relocs and r - va not in pointer_offsets:
                self.rep.fail(f"{label} +{r - va}: base relocation on a field that is not a "
                              "non-null pointer")

    def check_routine(self, p, routine, where):
        if routine is None:
            return self.rep.expect(p == 0, f"{where} is {hexs(p)}, expected null")
        if not self.rep.expect(p != 0 and self.img.is_code(p),
                               f"{where} ({routine.name}) is {hexs(p)}, "
                               f"not a pointer into code ({self.img.section_name(p)})"):
            return False
        self.routines.append((routine.name, p, where))
        return True

    def check_record(self, va, layout, expected, label, writable=True):
        """Checks every field; returns the raw values of the structural pointers."""
        rname, size, fields = layout
        label = f"{label} ({rname})"
        if not self.claim(va, size, label, writable):
            return None
        data = self.img.read(va, size)
        covered = bytearray(size)
        pointers = {}
        pointer_offsets = set()
        rep = self.rep
        for fname, off, ftype in fields:
            width = L.WIDTHS[ftype]
            covered[off:off + width] = b"\1" * width
            raw = data[off:off + width]
            want = expected.get(fname, L.zero_value(ftype))
            where = f"{label}.{fname} (+{off})"
            if ftype in ("i32", "u32"):
                got = struct.unpack("<i" if ftype == "i32" else "<I", raw)[0]
                rep.expect(got == want, f"{where} is {hexs(got)}, expected {hexs(want)}")
            elif ftype in ("i32x2", "i32x4"):
                got = struct.unpack(f"<{width // 4}i", raw)
                rep.expect(got == tuple(want), f"{where} is {got}, expected {tuple(want)}")
            elif ftype == "f64":
                got = struct.unpack("<d", raw)[0]
                rep.expect(raw == struct.pack("<d", want),
                           f"{where} is {got!r} ({raw.hex()}), expected {want!r}")
            elif ftype == "f32":
                got = struct.unpack("<I", raw)[0]
                rep.expect(got == want.bits,
                           f"{where} is float32 bits {hexs(got)} "
                           f"({struct.unpack('<f', raw)[0]!r}), expected {hexs(want.bits)} "
                           f"({want.value})")
            elif ftype == "text32":
                rep.expect(raw == want.encode("ascii").ljust(32, b"\0"),
                           f"{where} is {raw!r}, expected {want!r} NUL-padded to 32 bytes")
            elif ftype == "var":
                token = struct.unpack_from("<i", raw)[0]
                rep.expect(token == want.token, f"{where}.token is {token}, expected {want.token}")
                rep.expect(raw[4:] == bytes(24),
                           f"{where}: the 24 bytes after the token are not zero ({raw[4:].hex()})")
            else:
                p = struct.unpack("<I", raw)[0]
                if p:
                    pointer_offsets.add(off)
                if ftype == "code":
                    self.check_routine(p, want, where)
                elif ftype == "null":
                    rep.expect(p == 0, f"{where} is {hexs(p)}, expected null in the image")
                elif ftype == "header" and self.header_va is not None:
                    rep.expect(p == self.header_va,
                               f"{where} is {hexs(p)}, expected the GaugeHeader at "
                               f"{hexs(self.header_va)}")
                pointers[fname] = p
        runs = []
        for off in range(size):
            if not covered[off] and data[off]:
                if runs and runs[-1][1] == off:
                    runs[-1][1] = off + 1
                else:
                    runs.append([off, off + 1])
        for a, b in runs:
            rep.fail(f"{label} bytes +{a}..+{b - 1} are {data[a:b].hex()}, expected zero "
                     "(padding or the host's)")
        self.check_relocations(va, size, label, pointer_offsets)
        return pointers

    def check_list(self, va, names, label):
        """An ElementList naming `names` in order; returns the record addresses."""
        if va == 0:
            self.rep.expect(not names, f"{label} is null, expected a list of {names}")
            return []
        if not names:
            self.rep.fail(f"{label} is {hexs(va)}, expected null (nothing drawn over it)")
            return []
        try:
            entries = self.img.pointer_list(va)
        except ImageError as e:
            self.rep.fail(f"{label}: {e}")
            return []
        size = 4 * (len(entries) + 1)
        self.claim(va, size, f"{label} list", writable=False)
        self.check_relocations(va, size, f"{label} list", set(range(0, 4 * len(entries), 4)))
        if not self.rep.expect(len(entries) == len(names),
                               f"{label} holds {len(entries)} element(s), expected {len(names)} "
                               f"({', '.join(names)}) then null"):
            return []
        return entries

    def check_failures(self, va, entries, label):
        if va == 0:
            self.rep.expect(not entries, f"{label}.failureList is null, expected {entries}")
            return
        if not entries:
            self.rep.fail(f"{label}.failureList is {hexs(va)}, expected null")
            return
        size = L.FAILURE_ENTRY_SIZE * (len(entries) + 1)
        self.claim(va, size, f"{label} failure list", writable=False)
        try:
            words = struct.unpack(f"<{3 * (len(entries) + 1)}i", self.img.read(va, size))
        except ImageError as e:
            self.rep.fail(f"{label}.failureList: {e}")
            return
        want = [w for system, act in entries for w in (system, act, 0)] + [0, 0, 0]
        got = [tuple(words[i:i + 3]) for i in range(0, len(words), 3)]
        self.rep.expect(list(words) == want,
                        f"{label}.failureList is {got}, expected "
                        f"{[(s, a, 0) for s, a in entries] + [(0, 0, 0)]}")
        self.check_relocations(va, size, f"{label} failure list", set())

    def walk(self, name, va, seen):
        if va in seen:
            self.rep.fail(f"{name} at {hexs(va)} is already in the tree as {seen[va]}")
            return
        seen[va] = name
        want = self.gauge["elements"][name]
        ptrs = self.check_record(va, L.element_layout(want["kind"]), want, name)
        if ptrs is None:
            return
        self.check_failures(ptrs["failureList"], want["failures"], name)
        children = self.check_list(ptrs["nextElements"], want["next"], f"{name}.nextElements")
        for child, child_va in zip(want["next"], children):
            self.walk(child, child_va, seen)

    def run(self):
        img, gauge, rep = self.img, self.gauge, self.rep
        exports = {name: va for name, _, va, _ in img.exports()}
        if not rep.expect("ImportTable" in exports and "Linkage" in exports,
                          "ImportTable or Linkage is not exported; the records cannot be read"):
            return
        self.check_record(exports["ImportTable"], L.IMPORT_TABLE,
                          dict(entryId=0x0F, endId=0), "ImportTable")
        init, deinit = gauge["module_routines"]
        linkage = self.check_record(exports["Linkage"], L.LINKAGE,
                                    dict(moduleId=0x13, moduleInit=L.Routine(init),
                                         moduleDeinit=L.Routine(deinit)), "Linkage")
        if not linkage or not rep.expect(img.is_data(linkage["gauges[0]"]),
                                         "Linkage.gauges[0] does not point into data"):
            return
        self.header_va = linkage["gauges[0]"]
        header_want = dict(headerVersion=610, sizeMm=gauge["size_mm"])
        for (fname, _, _), routine in zip(L.GAUGE_HEADER[2][3:10], FRAME_ROUTINES):
            header_want[fname] = L.Routine(routine)
        header = self.check_record(self.header_va, L.GAUGE_HEADER, header_want, "GaugeHeader")
        if not header:
            return
        try:
            name = img.c_string(header["gaugeName"]) if img.is_data(header["gaugeName"]) else None
        except ImageError:
            name = None
        rep.expect(name == gauge["gauge_name"].encode("ascii"),
                   f"GaugeHeader.gaugeName names {name!r}, expected "
                   f"{gauge['gauge_name']!r} NUL-terminated in a data section")
        roots = self.check_list(header["elementList"], [gauge["root"]], "GaugeHeader.elementList")
        if roots:
            self.walk(gauge["root"], roots[0], {})
        self.check_mouse_list()
        self.check_routine_identity()
        self.check_overlaps()

    # The mouse list is reached only through code, so it is found by its bytes.

    def mouse_entry_matches(self, data, off, want):
        fixed = struct.pack("<i4iiiIi", want["kind"], *want["box"], want["cursor"],
                            want["helpId"], want["mouseFlags"], want["eventId"])
        if data[off:off + 36] != fixed or data[off + 40:off + 44] != bytes(4):
            return False
        p = struct.unpack_from("<I", data, off + 36)[0]
        return p == 0 if want["routine"] is None else p != 0 and self.img.is_code(p)

    def safe_u32(self, va):
        try:
            return self.img.u32(va)
        except ImageError:
            return None

    def describe_entry(self, data, off):
        w = struct.unpack_from("<i4iiiIiIi", data, off)
        return (f"kind {w[0]}, box {w[1:5]}, cursor {w[5]}, helpId {hexs(w[6])}, "
                f"flags {hexs(w[7])}, event {w[8]}, routine {hexs(w[9])}, data {w[10]}")

    def check_mouse_list(self):
        rep, img = self.rep, self.img
        want = self.gauge["mouse_list"]
        size = L.MOUSE_RECT_SIZE * len(want)
        matches, best = [], None
        for start, data in img.data_sections():
            for off in range((-start) % 4, len(data) - size + 1, 4):
                if not self.mouse_entry_matches(data, off, want[0]):
                    continue
                good = [self.mouse_entry_matches(data, off + L.MOUSE_RECT_SIZE * i, w)
                        for i, w in enumerate(want)]
                if all(good):
                    matches.append(start + off)
                elif best is None or sum(good) > sum(best[2]):
                    best = (start, off, good, data)
        if len(matches) > 1:
            rep.fail(f"the {len(want)}-entry mouse list appears {len(matches)} times, at "
                     f"{', '.join(map(hexs, matches))}; expected once")
        if not matches:
            if best is None:
                rep.fail(f"no {len(want)}-entry mouse list in the data sections: no entry "
                         "opening the outer area as expected")
                return
            start, off, good, data = best
            rep.fail(f"no data holds the {len(want)}-entry mouse list; the closest candidate, "
                     f"at {hexs(start + off)}, differs in entries:")
            for i, ok in enumerate(good):
                if not ok:
                    w = want[i]
                    rep.fail(f"  mouse entry {i + 1}: "
                             f"{self.describe_entry(data, off + L.MOUSE_RECT_SIZE * i)}; expected "
                             f"kind {w['kind']}, box {w['box']}, cursor {w['cursor']}, helpId "
                             f"{hexs(w['helpId'])}, flags {hexs(w['mouseFlags'])}, event "
                             f"{w['eventId']}, routine "
                             f"{w['routine'].name if w['routine'] else 'null'}, data 0")
            return
        va = matches[0]
        self.ranges.setdefault((va, size), "mouse list")
        pointer_offsets = set()
        for i, w in enumerate(want):
            if w["routine"] is not None:
                off = L.MOUSE_RECT_SIZE * i + L.MOUSE_ROUTINE_OFFSET
                self.routines.append((w["routine"].name, img.u32(va + off),
                                      f"mouse entry {i + 1}.routine"))
                pointer_offsets.add(off)
        self.check_relocations(va, size, "mouse list", pointer_offsets)
        # Code or a record of the frame hands it to the host; either way the
        # reference is a relocated word holding its address.
        refs = [r for r in self.relocs if self.img.section_at(r) and self.safe_u32(r) == va]
        rep.expect(refs, f"nothing in the image refers to the mouse list at {hexs(va)}")

    def check_routine_identity(self):
        """One routine per name, and one name per routine."""
        by_name, by_va = {}, {}
        for name, va, where in self.routines:
            by_name.setdefault(name, {}).setdefault(va, []).append(where)
            by_va.setdefault(va, {}).setdefault(name, []).append(where)
        for name, vas in sorted(by_name.items()):
            self.rep.expect(len(vas) == 1,
                            f"{name} is named with {len(vas)} different addresses: "
                            + "; ".join(f"{hexs(v)} by {', '.join(w)}" for v, w in vas.items()))
        for va, names in sorted(by_va.items()):
            self.rep.expect(len(names) == 1,
                            f"{' and '.join(sorted(names))} are one routine at {hexs(va)} "
                            "(they must be different routines): named by "
                            + "; ".join(w for ws in names.values() for w in ws))

    def check_overlaps(self):
        spans = sorted((va, va + size, label) for (va, size), label in self.ranges.items())
        for (a0, a1, la), (b0, b1, lb) in zip(spans, spans[1:]):
            self.rep.expect(b0 >= a1, f"{la} at {hexs(a0)}..{hexs(a1)} overlaps {lb} at {hexs(b0)}")


def check_records(img, gauge, rep):
    Records(img, gauge, rep).run()


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--gauge", required=True)
    ap.add_argument("--checks", default="image,resources,records")
    ap.add_argument("--art-dir", help="folder of the painted bitmaps the resources must equal")
    ap.add_argument("file")
    args = ap.parse_args()

    try:
        gauge = importlib.import_module(f"expected_{args.gauge}").GAUGE
    except ModuleNotFoundError:
        print(f"FAIL no expectations for gauge {args.gauge}: expected_{args.gauge}.py is missing")
        return 2
    rep = Report()
    try:
        img = PeImage(args.file)
    except Exception as e:  # pefile raises its own errors, missing files raise OSError
        print(f"FAIL cannot read {args.file} as a PE image: {e}")
        return 1
    groups = {"image": lambda: check_image(img, gauge, rep, args.file),
              "resources": lambda: check_resources(img, gauge, rep, args.art_dir),
              "records": lambda: check_records(img, gauge, rep)}
    for group in args.checks.split(","):
        if group not in groups:
            print(f"unknown check group {group!r}; choose from {', '.join(groups)}")
            return 2
        rep.group = group
        before = len(rep.failures)
        try:
            groups[group]()
        except ImageError as e:
            rep.fail(f"stopped: {e}")
        status = "ok" if len(rep.failures) == before else f"{len(rep.failures) - before} failure(s)"
        print(f"{os.path.basename(args.file)} {group}: {status}")
    return 1 if rep.failures else 0


if __name__ == "__main__":
    sys.exit(main())
