#pragma once

#include <chrono>
#include <cstdio>
#include <string>

// How far a long run has come, as lines on standard error: nothing while
// the run is short enough that a user would not wonder, then a line at most
// every few seconds, so that a log keeps a handful of them and the answers
// on standard output stay clean.
class ProgressLine {
public:
    explicit ProgressLine(std::string program, std::chrono::milliseconds quiet = std::chrono::seconds(3),
                          std::FILE* out = stderr);

    // "4 of 12 loops measured": printed after the program's name when one is due.
    void Report(const std::string& text);
    // As Report, with the text made only when a line is due.
    template <typename MakeText>
    void ReportWith(MakeText makeText) {
        if (Due()) {
            Print(makeText());
        }
    }

private:
    bool Due() const;
    void Print(const std::string& text);

    std::string program;
    std::chrono::milliseconds quiet;
    std::FILE* out;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point next;
};
