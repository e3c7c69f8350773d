"""The instructions an original Pentium (i586 with its x87 unit) executes.

Mnemonics are spelled as `objdump -d -M intel` prints them. Everything not
listed here (cmov, fcomi, MMX, SSE, 3DNow!, ...) raises #UD on a Pentium or
changes meaning on it, so the shipped code must not contain it.
"""

# (first processor, what, mnemonics). Each row adds to what the rows above it
# already allow; a Pentium runs all of them.
ALLOWED_ROWS = [
    ("8086", "moves and stack",
     "mov xchg push pop lea lds les xlat lahf sahf pushf popf cbw cwd in out"),
    ("8086", "arithmetic and logic",
     "add adc sub sbb cmp inc dec neg mul imul div idiv and or xor not test "
     "daa das aaa aas aam aad"),
    # No sal: objdump prints it only for the undocumented /6 encoding.
    ("8086", "shifts and rotates", "shl shr sar rol ror rcl rcr"),
    ("8086", "strings (rep prefixes are taken apart)",
     "movs cmps scas lods stos"),
    ("8086", "control transfer",
     "jmp call ret retf iret int int3 into loop loope loopne jcxz "
     "jo jno jb jae je jne jbe ja js jns jp jnp jl jge jle jg"),
    ("8086", "flags and processor control", "clc stc cmc cld std cli sti hlt nop fwait"),
    ("80186", "block frames, bound, string I/O, push/pop all",
     "enter leave bound ins outs pusha popa"),
    ("80286", "protected mode",
     "arpl clts lar lsl lgdtd lidtd lldt lmsw ltr sgdtd sidtd sldt smsw str verr verw"),
    ("80386", "32-bit additions",
     "movsx movzx lfs lgs lss bt btc btr bts bsf bsr shld shrd cwde cdq jecxz "
     "seto setno setb setae sete setne setbe seta sets setns setp setnp "
     "setl setge setle setg"),
    ("80486", "atomics, byte swap, caches", "bswap cmpxchg xadd invd wbinvd invlpg"),
    ("Pentium", "its own additions", "cpuid rdtsc cmpxchg8b rdmsr wrmsr rsm"),
    # 0F 0B is undefined on every processor; it is the compiler's trap for
    # unreachable code (__builtin_trap), and on a Pentium it traps just the same.
    ("any", "trap", "ud2"),
    # F3 90: a Pentium runs it as `rep nop`, i.e. as a NOP, as Intel documents.
    ("any", "spin-wait hint", "pause"),
    ("8087/80287", "x87 loads, stores, constants",
     "fld fst fstp fild fist fistp fbld fbstp fxch "
     "fldz fld1 fldpi fldl2t fldl2e fldlg2 fldln2"),
    ("8087/80287", "x87 arithmetic",
     "fadd faddp fiadd fsub fsubp fisub fsubr fsubrp fisubr "
     "fmul fmulp fimul fdiv fdivp fidiv fdivr fdivrp fidivr "
     "fabs fchs fsqrt fprem frndint fscale fxtract"),
    ("8087/80287", "x87 comparison", "fcom fcomp fcompp ficom ficomp ftst fxam"),
    ("8087/80287", "x87 transcendental", "f2xm1 fyl2x fyl2xp1 fptan fpatan"),
    ("8087/80287", "x87 control",
     "finit fninit fclex fnclex fstcw fnstcw fldcw fstsw fnstsw fstenv fnstenv "
     "fldenv fsave fnsave frstor ffree fincstp fdecstp fnop"),
    ("80387", "x87 additions", "fsin fcos fsincos fprem1 fucom fucomp fucompp"),
]

ALLOWED = frozenset(m for _cpu, _what, names in ALLOWED_ROWS for m in names.split())

# Prefixes objdump prints in front of the mnemonic; all of them date from the
# 8086 or the 80386. (bnd, notrack, xacquire, xrelease are left out on purpose:
# a compiler only emits them for later processors.)
PREFIXES = frozenset(
    "lock rep repz repe repnz repne data16 addr16 data32 addr32 cs ds es ss fs gs".split())

# What a lock prefix may stand before (with a memory destination); on anything
# else it raises #UD.
LOCKABLE = frozenset(
    "add adc and btc btr bts cmpxchg cmpxchg8b dec inc neg not or sbb sub xor xadd xchg".split())

# Where the usual offenders come from, to say so in the report. Checked in
# order; the first prefix that matches names the extension.
LATER_EXTENSIONS = [
    ("cmov", "Pentium Pro"),
    ("fcmov", "Pentium Pro"),
    ("fcomi", "Pentium Pro"),
    ("fucomi", "Pentium Pro"),
    ("rdpmc", "Pentium Pro"),
    ("sysenter", "Pentium II"),
    ("sysexit", "Pentium II"),
    ("fxsave", "Pentium II"),
    ("fxrstor", "Pentium II"),
    ("ffreep", "Athlon"),
    ("femms", "3DNow!"),
    ("fisttp", "SSE3"),
    ("endbr", "CET"),
    ("emms", "MMX"),
]
