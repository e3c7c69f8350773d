"""The command line of the project's Python tools, under the rule every
program keeps: --help prints the usage and exits 0; a usage error is one
line on standard error, "tool: problem; usage: ...", and exit 2, as is an
input or output refused before any work; exit 1 is left for work that failed
once started."""
import argparse
import sys


class Parser(argparse.ArgumentParser):
    def error(self, message):
        usage = " ".join(self.format_usage().split())[len("usage: "):]
        refuse(self.prog, f"{message}; usage: {usage}")


def refuse(tool, problem):
    print(f"{tool}: {problem}", file=sys.stderr)
    sys.exit(2)
