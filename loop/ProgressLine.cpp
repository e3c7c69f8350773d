#include "loop/ProgressLine.h"

#include <utility>

ProgressLine::ProgressLine(std::string program, std::chrono::milliseconds quiet, std::FILE* out)
    : program(std::move(program)), quiet(quiet), out(out), start(std::chrono::steady_clock::now()),
      next(start + quiet) {}

void ProgressLine::Report(const std::string& text) {
    if (Due()) {
        Print(text);
    }
}

bool ProgressLine::Due() const {
    return std::chrono::steady_clock::now() >= next;
}

void ProgressLine::Print(const std::string& text) {
    const auto now = std::chrono::steady_clock::now();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - start).count();
    std::fprintf(out, "%s: %s (%lld s)\n", program.c_str(), text.c_str(), static_cast<long long>(seconds));
    std::fflush(out);
    next = now + quiet;
}
