#!/usr/bin/python3
"""Makes the resource section of a linked .gau read-only and brings the PE
checksum up to date: the linker marks .rsrc writable, though nothing ever
writes a gauge's bitmaps or version.

  SealResources.py FILE
"""

import struct
import sys

IMAGE_SCN_MEM_WRITE = 0x80000000


def checksum(data, checksum_offset):
    total = 0
    padded = data + b"\0" * (len(data) % 2)
    for offset in range(0, len(padded), 2):
        if offset in (checksum_offset, checksum_offset + 2):
            continue
        total += struct.unpack_from("<H", padded, offset)[0]
        total = (total & 0xFFFF) + (total >> 16)
    total = (total & 0xFFFF) + (total >> 16)
    return (total + len(data)) & 0xFFFFFFFF


def main(path):
    with open(path, "rb") as source:
        data = bytearray(source.read())
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    table = optional + optional_size
    sealed = False
    for index in range(sections):
        header = table + 40 * index
        if bytes(data[header:header + 8]).rstrip(b"\0") == b".rsrc":
            flags_at = header + 36
            flags = struct.unpack_from("<I", data, flags_at)[0]
            struct.pack_into("<I", data, flags_at, flags & ~IMAGE_SCN_MEM_WRITE)
            sealed = True
    if not sealed:
        sys.exit(f"{path}: no .rsrc section")
    checksum_at = optional + 64
    struct.pack_into("<I", data, checksum_at, checksum(bytes(data), checksum_at))
    with open(path, "wb") as target:
        target.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
