#!/usr/bin/python3
"""The tools a user runs, given what they cannot use: each refuses in one line
on standard error with the reason and a non-zero exit, and writes nothing;
asked for --help, each says how it is used and does nothing else."""

import concurrent.futures
import importlib.machinery
import importlib.util
import json
import math
import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOLS = os.path.join(ROOT, "tools")
# The native build's programs, when ctest names them.
BIN = os.environ.get("GAUGE_BIN", "")

SHELL_TOOLS = ["build-web", "build-web-libraries", "configure-preset", "fuzz", "preview-autopilot", "preview-flight",
               "refresh-snapshots", "render-previews", "setup-machine", "stage-dist"]
PYTHON_TOOLS = ["measure-costs", "measure-page-frames", "plot-autopilot", "plot-flight", "replay-flight", "tuning-table"]
PROGRAMS = ["gauge-bench", "loop-margins", "loop-robustness", "flight-modes", "png-animate", "sample-panel-art",
            "dravelo-art", "autopilot-art", "loop-judged-margins", "loop-turbulence-sweep", "tuning-advisor"]


def tool_module(name):
    """A tool script as a module, for the parts of a plot that a picture hides."""
    loader = importlib.machinery.SourceFileLoader(name.replace("-", "_"), os.path.join(TOOLS, name))
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module

HEADER = ("time,pitch,bank,heading,pitchSetpoint,bankSetpoint,heldHeading,headingCommand,pitchCommand,"
          "bankCommand,elevator,aileron,rudder,altitude,airspeed,engaged,vacuum\n")
ROWS = "".join(f"{i / 120:.4f},1,2,3,0,0,90,0,0,0,0.5,0,0,1000,50,{int(i > 40)},5\n" for i in range(120))


class Refusals(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.written("flight.csv", HEADER + ROWS)
        self.written("cut.csv", HEADER + ROWS[:-9])
        self.written("short-row.csv", HEADER + ROWS + "1.0,2,3\n")
        self.written("word.csv", HEADER + ROWS.replace("1000", "high", 1))
        self.written("columns.csv", "a,b\n1,2\n")
        self.written("header.csv", HEADER)
        self.written("empty.csv", "")
        with open(self.path("binary.csv"), "wb") as file:
            file.write(bytes(range(256)) * 8)
        os.mkdir(self.path("folder"))
        os.mkdir(self.path("folder.png"))

    def path(self, name):
        return os.path.join(self.folder.name, name)

    def written(self, name, text):
        with open(self.path(name), "w") as file:
            file.write(text)

    def listing(self):
        return sorted(os.listdir(self.folder.name))

    def refused(self, tool, arguments, message):
        before = self.listing()
        run = subprocess.run([os.path.join(TOOLS, tool)] + arguments, cwd=self.folder.name,
                             capture_output=True, text=True, check=False)
        self.assertNotEqual(run.returncode, 0)
        self.assertEqual(run.stdout, "")
        self.assertEqual(run.stderr, f"{tool}: {message}\n")
        self.assertEqual(self.listing(), before, "something was written")

    def test_plot_flight_refuses_each_bad_input_and_output(self):
        cases = [
            (["missing.csv", "plot.png"], "cannot read missing.csv: No such file or directory"),
            (["folder", "plot.png"], "folder is a directory, not a flight CSV"),
            (["columns.csv", "plot.png"],
             "columns.csv is not a flight from gauge-bench fly: no column time, pitch, bank, heading, "
             "pitchSetpoint, bankSetpoint, heldHeading, headingCommand, pitchCommand, bankCommand, elevator, "
             "aileron, rudder, engaged"),
            (["cut.csv", "plot.png"], "cut.csv ends in the middle of a row: the flight was cut short"),
            (["short-row.csv", "plot.png"], "short-row.csv line 122: 3 values where the header names 17"),
            (["word.csv", "plot.png"], "word.csv line 2: altitude 'high' is not a number"),
            (["header.csv", "plot.png"], "header.csv holds no samples"),
            (["empty.csv", "plot.png"], "empty.csv is empty, not a flight CSV"),
            (["binary.csv", "plot.png"], "binary.csv is binary, not a flight CSV"),
            (["flight.csv", "plot.txt"], "plot.txt: the plot is written as PNG only; name a .png file"),
            (["flight.csv", "folder.png"], "cannot write folder.png: it is a directory"),
            (["flight.csv", "none/plot.png"], "cannot write none/plot.png: No such file or directory"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                self.refused("plot-flight", arguments, message)

    def test_plot_flight_writes_a_good_flight(self):
        run = subprocess.run([os.path.join(TOOLS, "plot-flight"), "flight.csv", "plot.png"], cwd=self.folder.name,
                             capture_output=True, text=True, check=False)
        self.assertEqual((run.returncode, run.stderr), (0, ""))
        with open(self.path("plot.png"), "rb") as file:
            self.assertEqual(file.read(8), b"\x89PNG\r\n\x1a\n")
        self.assertNotIn(".plot.png", " ".join(self.listing()))

    def test_the_bench_tools_refuse_a_folder_without_the_bench(self):
        for tool in ("preview-flight", "render-previews"):
            with self.subTest(tool=tool):
                self.refused(tool, [self.path("folder")],
                             f"{self.path('folder')} holds no gauge-bench: name the native build's bin folder")
        self.refused("tuning-table", [self.path("folder")],
                     f"{self.path('folder')} is no gauge-bench that can run (build the native preset first)")


    def commands(self):
        """Every tool script and program, as a user names it."""
        named = [(tool, [os.path.join(TOOLS, tool)]) for tool in SHELL_TOOLS + PYTHON_TOOLS]
        named += [(script, [os.path.join(ROOT, script)]) for script in ("build", "test")]
        if BIN:
            named += [(program, [os.path.join(BIN, program)]) for program in PROGRAMS]
            named.append(("fly", [os.path.join(BIN, "gauge-bench"), "fly"]))
        return named

    def ran(self, command):
        return subprocess.run(command, cwd=self.folder.name, capture_output=True, text=True, check=False, timeout=60)

    def ran_each(self, commands, extra):
        """Each command with the extra arguments, side by side: most of their
        time is the interpreters' start."""
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            return list(pool.map(lambda command: self.ran(command + extra), commands))

    # Help is answered before any work: nothing built, installed or flown.
    def test_every_tool_and_program_answers_help(self):
        before = self.listing()
        named = self.commands()
        for (name, _), run in zip(named, self.ran_each([command for _, command in named], ["--help"])):
            with self.subTest(tool=name):
                self.assertEqual((run.returncode, run.stderr), (0, ""))
                self.assertGreater(len(run.stdout.splitlines()), 1, run.stdout)
        self.assertEqual(self.listing(), before, "something was written")

    # One rule for usage errors everywhere: one line naming the tool, exit 2.
    def test_every_tool_and_program_refuses_an_unknown_option_with_exit_2(self):
        # The bench's refusals are JSON lines, in its own tests.
        named = [(name, command) for name, command in self.commands() if name not in ("gauge-bench", "fly")]
        for (name, _), run in zip(named, self.ran_each([command for _, command in named], ["--frobnicate"])):
            with self.subTest(tool=name):
                self.assertEqual(run.returncode, 2, run.stderr)
                self.assertEqual(len(run.stderr.splitlines()), 1, run.stderr)
                self.assertTrue(run.stderr.startswith(f"{name}: "), run.stderr)
                self.assertIn("--frobnicate", run.stderr)
                self.assertEqual(run.stdout, "")

    # A heading through north is one line, 359 then 361 (labelled 1), not a
    # bar from 0 to 360; the held heading drawn on the same turn.
    def test_plot_flight_draws_headings_through_north_continuously(self):
        plot = tool_module("plot-flight")
        flown, held = plot.continuous_headings([358.0, 359.5, 0.5, 2.0, 359.0, 1.0], [0.0] * 6)
        self.assertEqual(flown, [358.0, 359.5, 360.5, 362.0, 359.0, 361.0])
        self.assertEqual(held, [360.0] * 6)
        flown, held = plot.continuous_headings([10.0, 350.0], [355.0, 355.0])
        self.assertEqual((flown, held), ([10.0, -10.0], [-5.0, -5.0]))

    # Where the servo sent nothing back the answer has no gain in dB and no
    # phase: a gap, not a dive to -120 dB and -360 degrees.
    def test_plot_autopilot_leaves_out_points_without_an_answer(self):
        plot = tool_module("plot-autopilot")
        points = [{"gain": 2.0, "phase": -170.0}, {"gain": 0, "phase": None}, {"gain": 0.0, "phase": 0.0},
                  {"gain": 1.0, "phase": 175.0}]
        gain, phase = plot.open_loop_series(points, "gain", "phase")
        self.assertAlmostEqual(gain[0], 20 * math.log10(2.0))
        self.assertTrue(all(math.isnan(value) for value in gain[1:3] + phase[1:3]))
        self.assertEqual((gain[3], phase[0], phase[3]), (0.0, -170.0, -185.0))

    def test_plot_autopilot_refuses_inputs_it_cannot_read(self):
        self.written("margins.jsonl", json.dumps({"curve": "bank", "sensitivity": 0}) + "\n")
        self.written("broken.jsonl", json.dumps({"curve": "bank", "sensitivity": 0}) + "\nnot json\n")
        cases = [
            (["missing.csv", "margins.jsonl", ".", "flight.csv"], "cannot read missing.csv: No such file or directory"),
            (["flight.csv", "margins.jsonl", "none", "flight.csv"], "none is not a folder to write the plots into"),
            (["flight.csv", "margins.jsonl", ".", "header.csv"], "header.csv holds no samples"),
            (["flight.csv", "margins.jsonl", ".", "word.csv"],
             "word.csv is not a flight from gauge-bench fly: a value is not a number"),
            (["flight.csv", "margins.jsonl", "."], None),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                if message is None:
                    run = self.ran([os.path.join(TOOLS, "plot-autopilot")] + arguments)
                    self.assertEqual(run.returncode, 2)
                    self.assertIn("required: TURBULENCE.csv", run.stderr)
                else:
                    self.refused("plot-autopilot", arguments, message)
        self.refused("plot-autopilot", ["flight.csv", "broken.jsonl", ".", "flight.csv"],
                     "broken.jsonl line 2: not a line of loop-margins --curves")

    # dist/bin32/gauge-bench is a script that picks an emulator itself; the
    # emulator runs the program beside it.
    def test_replay_flight_names_the_program_an_emulator_runs(self):
        os.mkdir(self.path("bin32"))
        for name in ("bench", "bin32/gauge-bench", "bin32/gauge-bench-i386"):
            self.written(name, "#!/bin/sh\n")
            os.chmod(self.path(name), 0o755)
        self.refused("replay-flight", ["flight.csv", "--native", "bench", "--shipped", "bin32/gauge-bench",
                                       "--emulator", "qemu-i386 -cpu pentium2"],
                     "--shipped bin32/gauge-bench is a script, which the emulator cannot run: name "
                     "bin32/gauge-bench-i386, or leave --emulator out")
        self.refused("replay-flight", ["flight.csv", "--native", "none", "--shipped", "bin32/gauge-bench"],
                     "--native none is no program that can run")
        self.refused("replay-flight", ["columns.csv", "--native", "bench", "--shipped", "bin32/gauge-bench"],
                     "columns.csv is not a flight from gauge-bench fly: no column pitch, bank, heading, heldHeading, "
                     "engaged, vacuum, time")


if __name__ == "__main__":
    unittest.main()
