#!/usr/bin/python3
"""Runs one script through the native bench and through the 32-bit bench on
the shipped .gau, and compares every line they print.

  compare_benches.py (--gauge GAUGE --name NAME | --script FILE)
                     --native BENCH --shipped BENCH32
                     [--emulator 'qemu-i386 -cpu pentium2'] [--fpu '24 nearest']
                     [--seed N] [--steps N]

A script FILE runs as it is (the README's examples are kept that way).
Otherwise the script is a seeded random walk of the gauge GAUGE, loaded by
its shipped NAME, over values a host or another module could hand it (a
gauge without a walk of its own gets every token the host offers and clicks
anywhere on its face): zeros of both signs, subnormals, the edges of
the single and double ranges, infinities, NaN, and ordinary flight values.
Exits non-zero at the first difference, showing the lines around it.
"""

import argparse
import os
import random
import shlex
import subprocess
import sys

EXTREMES = [
    "0", "-0", "5e-324", "-5e-324", "1e-320", "2.2250738585072009e-308", "2.2250738585072014e-308",
    "1e-300", "1e-306", "1e-310", "1e-160", "1e-45", "0.1", "0.5", "1", "-1", "2", "5", "-5", "7080", "2100",
    "179.99999999999997", "180", "-180", "359.9", "360", "1e10", "2147483648", "-2147483649",
    "3.4028234663852886e38", "3.402823669209385e38", "1e300", "1.7976931348623157e308",
    "-1.7976931348623157e308", "inf", "-inf", "nan",
]

BEARING_TOKENS = [71, 72, 86]
AUTOPILOT_TOKENS = [78, 80, 84, 107, 103, 353, 148, 183, 218, 253, 604]
HOST_TOKENS = sorted(set(BEARING_TOKENS + AUTOPILOT_TOKENS))


def value(rng):
    if rng.random() < 0.6:
        return rng.choice(EXTREMES)
    return repr(rng.uniform(-1e4, 1e4) * 10.0 ** rng.randint(-8, 8))


def bearing_script(rng, steps, name):
    lines = [f"load {name}", "install"]
    for _ in range(steps):
        for token in BEARING_TOKENS:
            if rng.random() < 0.5:
                lines.append(f"set {token} {value(rng)}")
        if rng.random() < 0.2:
            lines.append(f"click {rng.choice([20, 60])} 270")
        lines += ["update", "elements"]
    lines += ["events", "kill"]
    return lines


# The autopilot's settings block and its field count (autopilot/SharedSettings.h).
AUTOPILOT_BLOCK = "KestorTRIADSharedMemoryObject 5"


def autopilot_script(rng, steps, name):
    lines = [f"load {name}",
             f"block {AUTOPILOT_BLOCK} set {rng.randint(-24, 24)} {rng.randint(-24, 24)} {rng.randint(-24, 24)} "
             f"{rng.randint(-40, 40)} {rng.randint(-80, 80)}",
             "install", "set 103 1"]
    for _ in range(steps):
        for token in AUTOPILOT_TOKENS:
            if rng.random() < 0.3:
                chosen = "1" if token == 103 and rng.random() < 0.7 else value(rng)
                lines.append(f"set {token} {chosen}")
        if rng.random() < 0.1:
            fields = [rng.choice([-2147483648, -24, -23, -10, -9, 0, 9, 10, 24, 2147483647])
                      for _ in range(5)]
            lines.append(f"block {AUTOPILOT_BLOCK} set " + " ".join(map(str, fields)))
        lines += [rng.choice(["update", "advance 55", "advance 0", "advance 110"]), "elements", "events"]
    lines += ["kill", "events"]
    return lines


def any_gauge_script(rng, steps, name):
    lines = [f"load {name}", "install"]
    for _ in range(steps):
        for token in HOST_TOKENS:
            if rng.random() < 0.2:
                lines.append(f"set {token} {value(rng)}")
        if rng.random() < 0.2:
            lines.append(f"click {rng.randrange(800)} {rng.randrange(450)}")
        lines += [rng.choice(["update", "advance 55"]), "elements", "events"]
    lines += ["kill", "events"]
    return lines


WALKS = {"dravelo": bearing_script, "autopilot": autopilot_script}


def run(command, script, extra_env):
    env = dict(os.environ, **extra_env)
    done = subprocess.run(command, input="\n".join(script) + "\n", capture_output=True, text=True,
                          env=env, check=False)
    return done.returncode, done.stdout.splitlines(), done.stderr


def main():
    parser = argparse.ArgumentParser()
    chosen = parser.add_mutually_exclusive_group(required=True)
    chosen.add_argument("--gauge")
    chosen.add_argument("--script")
    parser.add_argument("--name", help="the gauge's shipped name, which the bench loads")
    parser.add_argument("--native", required=True)
    parser.add_argument("--shipped", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--fpu", default="24 nearest")
    parser.add_argument("--seed", type=int, default=2002)
    parser.add_argument("--steps", type=int, default=400)
    args = parser.parse_args()

    if args.script:
        with open(args.script, encoding="utf-8") as source:
            script = source.read().splitlines()
    else:
        rng = random.Random(args.seed)
        walk = WALKS.get(args.gauge, any_gauge_script)
        script = walk(rng, args.steps, args.name or args.gauge)
    native_status, native, native_errors = run([args.native], script, {})
    shipped_status, shipped, shipped_errors = run(
        shlex.split(args.emulator) + [args.shipped], script,
        {"GAUGE_MODULE_SUFFIX": ".gau", "GAUGE_HOST_FPU": args.fpu})

    if not native or native_errors:
        print(f"native bench printed nothing or failed:\n{native_errors}")
        return 1
    for index, (ours, theirs) in enumerate(zip(native, shipped)):
        if ours != theirs:
            print(f"line {index + 1} of the output differs (fpu {args.fpu}, seed {args.seed}):")
            print(f"  native : {ours[:2000]}")
            print(f"  shipped: {theirs[:2000]}")
            return 1
    if len(native) != len(shipped) or native_status != shipped_status:
        print(f"native printed {len(native)} lines (exit {native_status}), "
              f"the shipped file {len(shipped)} (exit {shipped_status})\n{shipped_errors}")
        return 1
    print(f"{len(native)} lines alike over {len(script)} script lines (fpu {args.fpu})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
