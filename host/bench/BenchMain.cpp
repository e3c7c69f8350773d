// gauge-bench [SCRIPT]: runs a script of host actions against a gauge module,
// from the file named or from standard input, and prints JSON lines. Exits 1
// if any line failed, 2 if the script cannot be read.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "BenchSession.h"

namespace {

int Run(std::istream& script) {
    BenchSession session(stdout);
    std::string line;
    for (int lineNumber = 1; std::getline(script, line); ++lineNumber) {
        session.RunLine(lineNumber, line);
    }
    return session.Failed() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: gauge-bench [SCRIPT]\n");
        return 2;
    }
    if (argc == 1 || std::string(argv[1]) == "-") {
        return Run(std::cin);
    }
    std::ifstream script(argv[1]);
    if (!script) {
        std::fprintf(stderr, "gauge-bench: cannot read %s\n", argv[1]);
        return 2;
    }
    return Run(script);
}
