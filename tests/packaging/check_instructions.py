#!/usr/bin/python3
"""Checks that the code of PE files runs on an original Pentium (i586 + x87).

  check_instructions.py [--objdump PROGRAM] FILE...

Disassembles every executable section with mingw-w64's objdump (Intel syntax)
and checks each instruction against the table in i586_instructions.py. No
instruction may name an MMX, SSE or AVX register, be a multi-byte NOP (0F 1F,
Pentium Pro), carry a lock prefix it cannot take, or be undecodable. The
linker's constructor and destructor lists at the end of .text are data and
are skipped. Prints every offending instruction with its address, section
and the symbol objdump shows before it, then the count per mnemonic; exits
non-zero if there is any.
"""

import argparse
import collections
import os
import re
import struct
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from i586_instructions import ALLOWED, LATER_EXTENSIONS, LOCKABLE, PREFIXES  # noqa: E402

SCN_CNT_CODE = 0x00000020
SCN_MEM_EXECUTE = 0x20000000
MAX_INSN_LENGTH = 15

# objdump -d output: section and symbol headers, instruction lines, and the
# continuation lines of instructions longer than a line of bytes.
SECTION_LINE = re.compile(r"^Disassembly of section (\S+):$")
SYMBOL_LINE = re.compile(r"^([0-9a-f]+) <(.*)>:$")
INSN_LINE = re.compile(r"^\s*([0-9a-f]+):\t([0-9a-f]{2}(?: [0-9a-f]{2})*) *\t(.*)$")
BYTES_LINE = re.compile(r"^\s*([0-9a-f]+):\t([0-9a-f]{2}(?: [0-9a-f]{2})*) *$")

VECTOR_REGISTER = re.compile(r"\b(?:mm[0-7]|[xyz]mm[0-9]+|k[0-7]|bnd[0-3])\b")
SYMBOL_REFERENCE = re.compile(r"<[^>]*>")
MEMORY_OPERAND = re.compile(r"\[|\bPTR\b|\b[cdefgs]s:")


class ImageError(Exception):
    """A file that cannot be read or disassembled as a whole."""


class Insn:
    def __init__(self, address, data, text, section, symbol):
        self.address = address
        self.data = data
        self.text = text
        self.section = section
        self.symbol = symbol
        tokens = text.split()
        self.prefixes = []
        while len(tokens) > 1 and tokens[0] in PREFIXES:
            self.prefixes.append(tokens.pop(0))
        self.mnemonic = tokens[0] if tokens else ""
        self.operands = " ".join(tokens[1:])

    @property
    def end(self):
        return self.address + len(self.data)


def parse_objdump(text):
    """The instructions of `objdump -d` output, in order."""
    insns = []
    section = symbol = ""
    for line in text.splitlines():
        if m := SECTION_LINE.match(line):
            section, symbol = m.group(1), ""
        elif m := SYMBOL_LINE.match(line):
            symbol = m.group(2)
        elif m := INSN_LINE.match(line):
            insns.append(Insn(int(m.group(1), 16), bytes.fromhex(m.group(2)),
                              m.group(3).strip(), section, symbol))
        elif (m := BYTES_LINE.match(line)) and insns:
            last = insns[-1]
            if int(m.group(1), 16) == last.end:
                last.data += bytes.fromhex(m.group(2))
    return insns


def fault(insn):
    """Why the instruction does not run on a Pentium, or None if it does."""
    if insn.mnemonic == "(bad)":
        return "undecodable bytes"
    register = VECTOR_REGISTER.search(SYMBOL_REFERENCE.sub("", insn.operands))
    if insn.mnemonic not in ALLOWED and insn.mnemonic not in PREFIXES:
        extension = next((e for start, e in LATER_EXTENSIONS
                          if insn.mnemonic.startswith(start)), None)
        if extension is None and register:
            extension = f"uses {register.group(0)}"
        return f"not on a Pentium ({extension})" if extension else "not on a Pentium"
    if register:
        return f"names register {register.group(0)}"
    if insn.mnemonic == "nop" and insn.operands:
        return "multi-byte NOP (Pentium Pro)"
    destination = insn.operands.split(",")[0]
    if "lock" in insn.prefixes and (insn.mnemonic not in LOCKABLE
                                    or not MEMORY_OPERAND.search(destination)):
        return "lock prefix on an instruction that cannot take it"
    return None


def constructor_lists(data, start, is_code_address):
    """(start, end) of the linker's constructor and destructor lists in a
    section's bytes, if they are there.

    GNU ld ends .text of a PE image with two lists of 32-bit words, each
    -1, the addresses of the routines, 0: first the constructors, then the
    destructors. They are data, not code; objdump would decode them as garbage.
    """
    found = []
    for offset in range(0, len(data) - 15, 4):
        end = _marked_list_end(data, offset, is_code_address)
        if end is not None and (end2 := _marked_list_end(data, end, is_code_address)):
            found.append((start + offset, start + end2))
    return found


def _marked_list_end(data, offset, is_code_address):
    """Offset past a list -1, code addresses..., 0 that starts at offset."""
    if data[offset: offset + 4] != b"\xff\xff\xff\xff":
        return None
    offset += 4
    while offset + 4 <= len(data):
        (word,) = struct.unpack_from("<I", data, offset)
        offset += 4
        if word == 0:
            return offset
        if not is_code_address(word):
            return None
    return None


def code_ranges(section_start, section_end, data_ranges):
    """The parts of a section that hold code, around its data ranges."""
    ranges = []
    at = section_start
    for start, end in sorted(data_ranges):
        if start > at:
            ranges.append((at, start))
        at = end
    if at < section_end:
        ranges.append((at, section_end))
    return ranges


def disassemble(objdump, path, section, start, end):
    """The instructions of [start, end) of a section, decoded linearly from
    start, and a fault if the last one runs past end."""
    out = subprocess.run(
        [objdump, "-D", "-z", "-C", "-M", "intel", "-j", section,
         f"--start-address=0x{start:x}", f"--stop-address=0x{end:x}", path],
        check=True, capture_output=True, text=True).stdout
    insns = [i for i in parse_objdump(out) if start <= i.address < end]
    # With -z objdump decodes every byte: a gap means lines we failed to read.
    at = start
    for i in insns:
        if i.address != at:
            raise ImageError(f"unreadable objdump lines for 0x{at:x}..0x{i.address:x}")
        at = i.end
    if at < end:
        raise ImageError(f"objdump listed {section} only up to 0x{at:x}, not to 0x{end:x}")
    # objdump decodes the instruction that crosses the stop address in full
    # but shows only its bytes up to there: ask for the bytes that follow.
    problems = []
    if insns:
        last = insns[-1]
        tail = subprocess.run(
            [objdump, "-D", "-z", "-M", "intel", "-j", section,
             f"--start-address=0x{last.address:x}",
             f"--stop-address=0x{last.address + MAX_INSN_LENGTH:x}", path],
            check=True, capture_output=True, text=True).stdout
        whole = [i for i in parse_objdump(tail) if i.address == last.address]
        if whole and whole[0].end > end:
            problems.append((last, f"runs past the code into the data at 0x{end:x}"))
    return insns, problems


def executable_sections(path):
    """(name, start VA, end VA, bytes, is_code_address) of each executable section."""
    import pefile
    try:
        pe = pefile.PE(path, fast_load=True)
    except pefile.PEFormatError as e:
        raise ImageError(f"not a PE image: {e}") from e
    base = pe.OPTIONAL_HEADER.ImageBase
    spans = []
    for s in pe.sections:
        if s.Characteristics & (SCN_CNT_CODE | SCN_MEM_EXECUTE):
            size = s.Misc_VirtualSize or s.SizeOfRawData
            data = s.get_data()[:size]
            spans.append((s.Name.rstrip(b"\0").decode("ascii", "replace"),
                          base + s.VirtualAddress, base + s.VirtualAddress + size, data))

    def is_code_address(va):
        return any(start <= va < end for _n, start, end, _d in spans)

    return [(name, start, end, data, is_code_address) for name, start, end, data in spans]


def check_file(objdump, path):
    """The offending instructions of one file: [(insn, why)]."""
    offenders = []
    for name, start, end, data, is_code_address in executable_sections(path):
        lists = constructor_lists(data, start, is_code_address)
        for code_start, code_end in code_ranges(start, end, lists):
            insns, problems = disassemble(objdump, path, name, code_start, code_end)
            offenders += [(i, why) for i in insns if (why := fault(i))]
            offenders += problems
    return offenders


def report(path, offenders, out=sys.stdout):
    for insn, why in offenders:
        # A stripped image shows only the section as the symbol.
        named = insn.symbol and insn.symbol.split("+")[0] != insn.section
        where = f" in <{insn.symbol}>" if named else ""
        print(f"{path}: 0x{insn.address:08x} {insn.section}{where}: "
              f"{insn.text}  [{insn.data.hex(' ')}]: {why}", file=out)
    counts = collections.Counter(insn.mnemonic for insn, _why in offenders)
    if counts:
        print(f"{path}: {len(offenders)} instructions a Pentium does not run:", file=out)
        for mnemonic, n in sorted(counts.items(), key=lambda c: (-c[1], c[0])):
            print(f"  {n:6d} {mnemonic}", file=out)
    else:
        print(f"{path}: every instruction runs on a Pentium", file=out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--objdump", default="i686-w64-mingw32-objdump",
                        help="objdump that reads pei-i386 (default: %(default)s)")
    parser.add_argument("files", nargs="+", metavar="FILE")
    args = parser.parse_args()
    failed = False
    for path in args.files:
        try:
            offenders = check_file(args.objdump, path)
        except (ImageError, OSError, subprocess.CalledProcessError) as e:
            print(f"{path}: cannot disassemble: {e}")
            failed = True
            continue
        report(path, offenders)
        failed |= bool(offenders)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
