"""Reading a 32-bit Windows DLL as it lies in the file, at its preferred base.

Pointers stored in the image are virtual addresses (image base + RVA); the
helpers here follow them to bytes and say what kind of section they land in.
"""

import struct

import pefile

SCN_EXECUTE = 0x20000000
SCN_WRITE = 0x80000000
RELOC_HIGHLOW = 3

RT_BITMAP = 2
RT_VERSION = 16


class ImageError(Exception):
    """A virtual address that leads nowhere readable."""


class PeImage:
    def __init__(self, path):
        self.path = path
        self.pe = pefile.PE(path)
        self.base = self.pe.OPTIONAL_HEADER.ImageBase
        self._sections = []
        for s in self.pe.sections:
            raw = s.get_data()[: s.SizeOfRawData]
            size = max(s.Misc_VirtualSize, s.SizeOfRawData)
            # Past the raw data a section reads as zeros, as the loader maps it.
            data = raw[:size] + bytes(size - min(len(raw), size))
            self._sections.append((s, self.base + s.VirtualAddress, data))

    # Sections

    def section_at(self, va):
        for s, start, data in self._sections:
            if start <= va < start + len(data):
                return s
        return None

    def section_name(self, va):
        s = self.section_at(va)
        return s.Name.rstrip(b"\0").decode("ascii", "replace") if s else "no section"

    def is_code(self, va):
        s = self.section_at(va)
        return bool(s and s.Characteristics & SCN_EXECUTE)

    def is_data(self, va):
        s = self.section_at(va)
        return bool(s and not s.Characteristics & SCN_EXECUTE)

    def is_writable_data(self, va):
        s = self.section_at(va)
        return bool(self.is_data(va) and s.Characteristics & SCN_WRITE)

    def data_sections(self):
        """(start VA, bytes) of every section that is not executable."""
        return [(start, data) for s, start, data in self._sections
                if not s.Characteristics & SCN_EXECUTE]

    def range_in_one_section(self, va, size):
        s = self.section_at(va)
        return s is not None and s is self.section_at(va + size - 1)

    # Bytes behind a VA

    def read(self, va, size):
        for s, start, data in self._sections:
            if start <= va and va + size <= start + len(data):
                return data[va - start: va - start + size]
        raise ImageError(f"0x{va:08X}..+{size} does not lie within one section")

    def u32(self, va):
        return struct.unpack_from("<I", self.read(va, 4))[0]

    def pointer_list(self, va, limit=64):
        """The pointers of a null-terminated list, without the null."""
        out = []
        for i in range(limit):
            p = self.u32(va + 4 * i)
            if p == 0:
                return out
            out.append(p)
        raise ImageError(f"list at 0x{va:08X} has no null within {limit} entries")

    def c_string(self, va, limit=256):
        s = self.section_at(va)
        if s is None:
            raise ImageError(f"string at 0x{va:08X} lies in no section")
        for n in range(1, limit + 1):
            b = self.read(va, n)
            if b[-1] == 0:
                return b[:-1]
        raise ImageError(f"string at 0x{va:08X} has no NUL within {limit} bytes")

    # Directories

    def relocated_vas(self):
        """VAs of the 32-bit words the loader adjusts when the base moves."""
        out = set()
        for block in getattr(self.pe, "DIRECTORY_ENTRY_BASERELOC", []):
            for e in block.entries:
                if e.type == RELOC_HIGHLOW:
                    out.add(self.base + e.rva)
        return out

    def exports(self):
        """(name, ordinal, VA, forwarder) of every export."""
        d = getattr(self.pe, "DIRECTORY_ENTRY_EXPORT", None)
        if d is None:
            return []
        return [(sym.name.decode("ascii", "replace") if sym.name else None,
                 sym.ordinal, self.base + sym.address, sym.forwarder)
                for sym in d.symbols]

    def imports(self):
        """{dll name: [function names or '#ordinal']}, delay-loaded ones included."""
        out = {}
        for attr in ("DIRECTORY_ENTRY_IMPORT", "DIRECTORY_ENTRY_DELAY_IMPORT"):
            for entry in getattr(self.pe, attr, []):
                names = out.setdefault(entry.dll.decode("ascii", "replace"), [])
                for imp in entry.imports:
                    names.append(imp.name.decode("ascii", "replace") if imp.name
                                 else f"#{imp.ordinal}")
        return out

    def resources(self):
        """{type id: {resource id (int or str): [(language, bytes)]}}."""
        out = {}
        root = getattr(self.pe, "DIRECTORY_ENTRY_RESOURCE", None)
        if root is None:
            return out
        for t in root.entries:
            tid = t.id if t.name is None else str(t.name)
            by_id = out.setdefault(tid, {})
            for r in t.directory.entries:
                rid = r.id if r.name is None else str(r.name)
                for lang in r.directory.entries:
                    d = lang.data.struct
                    by_id.setdefault(rid, []).append(
                        (lang.id, self.pe.get_data(d.OffsetToData, d.Size)))
        return out

    def version_info(self):
        """(fixed file version tuple or None, {string name: value})."""
        fixed = None
        if getattr(self.pe, "VS_FIXEDFILEINFO", None):
            f = self.pe.VS_FIXEDFILEINFO[0]
            fixed = (f.FileVersionMS >> 16, f.FileVersionMS & 0xFFFF,
                     f.FileVersionLS >> 16, f.FileVersionLS & 0xFFFF)
        strings = {}
        for group in getattr(self.pe, "FileInfo", []):
            for info in group:
                if getattr(info, "Key", b"") == b"StringFileInfo":
                    for table in info.StringTable:
                        for k, v in table.entries.items():
                            strings[k.decode("utf-8", "replace")] = v.decode("utf-8", "replace")
        return fixed, strings


class Bitmap:
    """A bitmap resource: BITMAPINFOHEADER, palette, pixel rows."""

    def __init__(self, data):
        self.data = data
        (self.header_size, self.width, self.height, self.planes, self.bit_count,
         self.compression, self.image_size, _, _, self.colours_used,
         _) = struct.unpack_from("<IiiHHIIiiII", data, 0)

    def palette_entries(self):
        return self.colours_used or (1 << self.bit_count if self.bit_count <= 8 else 0)

    def row_stride(self):
        return (self.width * self.bit_count + 31) // 32 * 4

    def expected_size(self):
        return self.header_size + 4 * self.palette_entries() + self.row_stride() * abs(self.height)

    def pixel(self, x, y):
        """(r, g, b) of the pixel at column x, row y counted from the top."""
        row = self.height - 1 - y if self.height > 0 else y
        index = self.data[self.header_size + 4 * self.palette_entries() + row * self.row_stride() + x]
        b, g, r = self.data[self.header_size + 4 * index: self.header_size + 4 * index + 3]
        return (r, g, b)
