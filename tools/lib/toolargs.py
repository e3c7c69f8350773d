"""The command line of the project's Python tools, under the rule every
program keeps: --help prints the usage and exits 0; a usage error is one
line on standard error, "tool: problem; usage: ...", and exit 2, as is an
input or output refused before any work; exit 1 is left for work that failed
once started."""
import argparse
import sys


class Parser(argparse.ArgumentParser):
    def parse_args(self, args=None, namespace=None):
        # An unknown option is named as such, even where arguments are missing too.
        words = sys.argv[1:] if args is None else args
        known = {option for action in self._actions for option in action.option_strings}
        for word in words:
            if word == "--":
                break
            if word.startswith("-") and len(word) > 1 and word.split("=")[0] not in known and not number(word):
                self.error(f"unknown option '{word}'")
        return super().parse_args(args, namespace)

    def error(self, message):
        usage = " ".join(self.format_usage().split())[len("usage: "):]
        refuse(self.prog, f"{message}; usage: {usage}")


def refuse(tool, problem):
    print(f"{tool}: {problem}", file=sys.stderr)
    sys.exit(2)


def number(word):
    try:
        float(word)
        return True
    except ValueError:
        return False
