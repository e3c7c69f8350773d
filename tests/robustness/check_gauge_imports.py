#!/usr/bin/env python3
"""Checks that a gauge module imports nothing that allocates, throws or
registers static destructors.

A module can only reach the heap, the exception machinery or the registration
of destructors through the dynamic symbols it imports. This reads them with
`nm -D --undefined-only` and fails on any that is known to do one of those
things, and on any that is not known to be free of them, so that a new import
is looked at before it is allowed.
"""

import argparse
import re
import subprocess
import sys

FORBIDDEN = [
    # The heap, directly or through a routine that returns a heap block.
    r"malloc", r"calloc", r"realloc", r"reallocarray", r"free", r"aligned_alloc", r"posix_memalign",
    r"memalign", r"valloc", r"pvalloc", r"strdup", r"strndup",
    r"_Zn[wa]m.*",      # operator new, new[]
    r"_Zd[la]Pv.*",     # operator delete, delete[]
    # Exceptions.
    r"__cxa_allocate_exception", r"__cxa_free_exception", r"__cxa_throw", r"__cxa_rethrow",
    r"__cxa_begin_catch", r"__cxa_end_catch", r"__gxx_personality_v0", r"_Unwind_Resume",
    # Static objects with destructors, or initialised at run time.
    r"atexit", r"__cxa_atexit", r"__cxa_thread_atexit", r"__cxa_thread_atexit_impl",
    r"__cxa_guard_acquire", r"__cxa_guard_release", r"__cxa_guard_abort",
]

ALLOWED = [
    # The Windows functions, from our stand-in.
    r"CloseHandle", r"CreateFileMappingA", r"GetLastError", r"MapViewOfFile", r"UnmapViewOfFile", r"FindWindowA",
    r"SetTimer", r"KillTimer", r"WinHelpA", r"wsprintfA",
    # Maths of the C library, which works on its arguments alone.
    r"(sin|cos|tan|asin|acos|atan|atan2|sincos|sqrt|fmod|floor|ceil|trunc|round|nearbyint|rint|fabs|"
    r"exp|log|pow|hypot|lrint|llrint|lround|llround|modf|frexp|ldexp)f?",
    r"mem(cpy|move|set|cmp)", r"__stack_chk_fail",
    # What every shared object of the toolchain names, weakly.
    r"_ITM_deregisterTMCloneTable", r"_ITM_registerTMCloneTable", r"__cxa_finalize", r"__gmon_start__",
    # The sanitizer runtime, in the sanitize build.
    r"__(asan|ubsan|lsan|sanitizer)_\w+",
]


def matches(patterns, name):
    return any(re.fullmatch(pattern, name) for pattern in patterns)


def imports(nm, module):
    output = subprocess.run([nm, "-D", "--undefined-only", module], check=True, capture_output=True,
                            text=True).stdout
    names = []
    for line in output.splitlines():
        fields = line.split()
        if fields:
            names.append(fields[-1].split("@")[0])
    return names


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--nm", default="nm")
    parser.add_argument("modules", nargs="+")
    arguments = parser.parse_args()

    failed = False
    for module in arguments.modules:
        names = imports(arguments.nm, module)
        forbidden = [name for name in names if matches(FORBIDDEN, name)]
        unknown = [name for name in names if not matches(FORBIDDEN, name) and not matches(ALLOWED, name)]
        print(f"{module}: imports {', '.join(sorted(names)) or 'nothing'}")
        for name in forbidden:
            print(f"  FORBIDDEN {name}: allocates, throws or registers a static destructor")
        for name in unknown:
            print(f"  UNKNOWN {name}: not known to be free of allocation; allow it here once it is")
        failed = failed or bool(forbidden) or bool(unknown)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
