#!/usr/bin/python3
"""The instruction scanner on objdump text and section bytes, without a toolchain."""

import io
import os
import struct
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import check_instructions as ci  # noqa: E402

# The end of a stripped .gau's .text as `objdump -d -z -M intel` prints it,
# with an instruction longer than a line of bytes.
LISTING = """
x.gau:     file format pei-i386


Disassembly of section .text:

617c1000 <.text>:
617c1000:\t83 ec 1c             \tsub    esp,0x1c
617c1003:\tc7 44 24 04 60 34 7c \tmov    DWORD PTR [esp+0x4],0x617c3460
617c100a:\t61 
617c100b:\tf3 ab                \trep stos DWORD PTR es:[edi],eax
617c100d:\t0f 45 c1             \tcmovne eax,ecx

617c1010 <Bearing(double)>:
617c1010:\tdd 44 24 04          \tfld    QWORD PTR [esp+0x4]
617c1014:\t66 2e 0f 1f 84 00 00 \tcs nop WORD PTR [eax+eax*1+0x0]
617c101b:\t00 00 00 
617c101e:\tc3                   \tret
"""


def insn(text):
    return ci.parse_objdump(f"401000:\t90 \t{text}\n")[0]


class ParseObjdump(unittest.TestCase):
    def test_instructions_with_their_section_symbol_and_bytes(self):
        got = [(i.address, i.data.hex(), i.section, i.symbol, i.prefixes, i.mnemonic, i.operands)
               for i in ci.parse_objdump(LISTING)]
        self.assertEqual(got, [
            (0x617C1000, "83ec1c", ".text", ".text", [], "sub", "esp,0x1c"),
            (0x617C1003, "c744240460347c61", ".text", ".text", [], "mov",
             "DWORD PTR [esp+0x4],0x617c3460"),
            (0x617C100B, "f3ab", ".text", ".text", ["rep"], "stos", "DWORD PTR es:[edi],eax"),
            (0x617C100D, "0f45c1", ".text", ".text", [], "cmovne", "eax,ecx"),
            (0x617C1010, "dd442404", ".text", "Bearing(double)", [], "fld", "QWORD PTR [esp+0x4]"),
            (0x617C1014, "662e0f1f840000000000", ".text", "Bearing(double)", ["cs"], "nop",
             "WORD PTR [eax+eax*1+0x0]"),
            (0x617C101E, "c3", ".text", "Bearing(double)", [], "ret", ""),
        ])

    def test_a_line_of_prefixes_alone_keeps_the_last_as_mnemonic(self):
        i = insn("lock")
        self.assertEqual((i.prefixes, i.mnemonic), ([], "lock"))


class Fault(unittest.TestCase):
    # (objdump text, part of the fault or None when a Pentium runs it)
    CASES = [
        # what g++ -march=pentium -mfpmath=387 emits
        ("fld    QWORD PTR [esp+0x4]", None),
        ("fild   DWORD PTR [esp]", None),
        ("fistp  QWORD PTR [esp+0x8]", None),
        ("fnstcw WORD PTR [esp+0xe]", None),
        ("fldcw  WORD PTR [esp+0xc]", None),
        ("fucompp", None),
        ("fnstsw ax", None),
        ("sahf", None),
        ("fxch   st(1)", None),
        ("fstp   st(0)", None),
        ("fsubrp st(1),st", None),
        ("fprem1", None),
        ("f2xm1", None),
        ("movzx  eax,BYTE PTR [ebx+0x4]", None),
        ("seta   al", None),
        ("shld   edx,eax,0x3", None),
        ("xchg   ax,ax", None),
        ("data16 xchg ax,ax", None),
        ("lea    esi,[esi+eiz*1+0x0]", None),
        ("repz ret", None),
        ("rep stos DWORD PTR es:[edi],eax", None),
        ("movs   DWORD PTR es:[edi],DWORD PTR ds:[esi]", None),
        ("ds je  0x401000", None),
        ("lock cmpxchg8b QWORD PTR [esi]", None),
        ("lock xadd DWORD PTR [eax],ebx", None),
        ("lock cmpxchg DWORD PTR ds:0x70e86044,edx", None),
        ("cpuid", None),
        ("rdtsc", None),
        ("ud2", None),
        ("pause", None),
        ("call   0x401000 <Pixel::mm0(int)>", None),
        # later processors
        ("cmovne eax,ecx", "Pentium Pro"),
        ("cmovae edx,eax", "Pentium Pro"),
        ("fcmove st,st(1)", "Pentium Pro"),
        ("fcomi  st,st(1)", "Pentium Pro"),
        ("fcomip st,st(1)", "Pentium Pro"),
        ("fucomi st,st(1)", "Pentium Pro"),
        ("fucomip st,st(1)", "Pentium Pro"),
        ("rdpmc", "Pentium Pro"),
        ("nop    DWORD PTR [eax+0x0]", "multi-byte NOP"),
        ("cs nop WORD PTR [eax+eax*1+0x0]", "multi-byte NOP"),
        ("sysenter", "Pentium II"),
        ("fxsave [eax]", "Pentium II"),
        ("emms", "MMX"),
        ("movq   mm0,QWORD PTR [esp+0x10]", "mm0"),
        ("movd   eax,xmm2", "xmm2"),
        ("movsd  xmm0,QWORD PTR [esp+0x4]", "xmm0"),
        ("cvttsd2si eax,QWORD PTR [esp+0x4]", "not on a Pentium"),
        ("vaddsd xmm0,xmm1,xmm2", "xmm0"),
        ("vmovapd ymm1,ymm2", "ymm1"),
        ("mov    eax,xmm0", "names register xmm0"),
        ("sfence", "not on a Pentium"),
        ("prefetchnta BYTE PTR [eax]", "not on a Pentium"),
        ("femms", "3DNow!"),
        ("fisttp DWORD PTR [esp]", "SSE3"),
        ("ffreep st(1)", "Athlon"),
        ("lzcnt  eax,ebx", "not on a Pentium"),
        ("endbr32", "CET"),
        ("notrack jmp eax", "not on a Pentium"),
        ("sal    eax,1", "not on a Pentium"),
        ("lock nop", "lock prefix"),
        ("lock add eax,ebx", "lock prefix"),
        ("(bad)", "undecodable"),
    ]

    def test_cases(self):
        for text, expected in self.CASES:
            with self.subTest(text):
                why = ci.fault(insn(text))
                if expected is None:
                    self.assertIsNone(why)
                else:
                    self.assertIsNotNone(why)
                    self.assertIn(expected, why)


CODE = (0x1000, 0x2000)


def is_code(va):
    return CODE[0] <= va < CODE[1]


def words(*values):
    return struct.pack(f"<{len(values)}I", *values)


class ConstructorLists(unittest.TestCase):
    RET_AND_PADDING = bytes.fromhex("c3909090")
    CASES = [
        ("empty lists after the code",
         RET_AND_PADDING + words(0xFFFFFFFF, 0, 0xFFFFFFFF, 0),
         [(0x1004, 0x1014)]),
        ("a constructor and a destructor",
         RET_AND_PADDING + words(0xFFFFFFFF, 0x1000, 0, 0xFFFFFFFF, 0x1002, 0) + RET_AND_PADDING,
         [(0x1004, 0x101C)]),
        ("an entry that is no code address",
         RET_AND_PADDING + words(0xFFFFFFFF, 0x5000, 0, 0xFFFFFFFF, 0),
         []),
        ("one list alone",
         RET_AND_PADDING + words(0xFFFFFFFF, 0) + RET_AND_PADDING * 2,
         []),
        ("a list that never ends",
         RET_AND_PADDING + words(0xFFFFFFFF, 0, 0xFFFFFFFF, 0x1000),
         []),
    ]

    def test_cases(self):
        for name, data, expected in self.CASES:
            with self.subTest(name):
                self.assertEqual(ci.constructor_lists(data, 0x1000, is_code), expected)


class CodeRanges(unittest.TestCase):
    CASES = [
        ([], [(0x1000, 0x2000)]),
        ([(0x1F00, 0x2000)], [(0x1000, 0x1F00)]),
        ([(0x1800, 0x1810)], [(0x1000, 0x1800), (0x1810, 0x2000)]),
        ([(0x1000, 0x1010)], [(0x1010, 0x2000)]),
    ]

    def test_cases(self):
        for data_ranges, expected in self.CASES:
            with self.subTest(data_ranges):
                self.assertEqual(ci.code_ranges(0x1000, 0x2000, data_ranges), expected)


class Report(unittest.TestCase):
    def test_offenders_with_where_they_are_and_counts_per_mnemonic(self):
        offenders = [(i, why) for i in ci.parse_objdump(LISTING) if (why := ci.fault(i))]
        out = io.StringIO()
        ci.report("x.gau", offenders, out)
        self.assertEqual(out.getvalue().splitlines(), [
            "x.gau: 0x617c100d .text: cmovne eax,ecx  [0f 45 c1]: not on a Pentium (Pentium Pro)",
            "x.gau: 0x617c1014 .text in <Bearing(double)>: cs nop WORD PTR [eax+eax*1+0x0]  "
            "[66 2e 0f 1f 84 00 00 00 00 00]: multi-byte NOP (Pentium Pro)",
            "x.gau: 2 instructions a Pentium does not run:",
            "       1 cmovne",
            "       1 nop",
        ])

    def test_clean_file(self):
        out = io.StringIO()
        ci.report("x.gau", [], out)
        self.assertEqual(out.getvalue(), "x.gau: every instruction runs on a Pentium\n")


if __name__ == "__main__":
    unittest.main()
