#!/usr/bin/python3
"""The tools a user runs, given what they cannot use: each refuses in one line
on standard error with the reason and a non-zero exit, and writes nothing."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOLS = os.path.join(ROOT, "tools")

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


if __name__ == "__main__":
    unittest.main()
