#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "loop/ProgressLine.h"

namespace {

std::string Written(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        text.push_back(static_cast<char>(c));
    }
    return text;
}

// A run that ends within its quiet time says nothing; one past it a line
// naming the program, and then again only after another quiet time.
TEST(ProgressLine, SaysNothingWhileQuietThenALineAtATime) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> quietOut(std::tmpfile(), std::fclose);
    ProgressLine quiet("loop-margins", std::chrono::hours(1), quietOut.get());
    bool made = false;
    quiet.Report("1 of 12 loops measured");
    quiet.ReportWith([&] {
        made = true;
        return std::string("2 of 12");
    });
    EXPECT_EQ(Written(quietOut.get()), "");
    EXPECT_FALSE(made) << "the text is made only when a line is due";

    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> dueOut(std::tmpfile(), std::fclose);
    ProgressLine due("fly", std::chrono::milliseconds(0), dueOut.get());
    due.Report("3 of 60 s flown");
    EXPECT_EQ(Written(dueOut.get()), "fly: 3 of 60 s flown (0 s)\n");
}

}  // namespace
