#pragma once

#include <string>
#include <vector>

// A command run through the shell, as a user would run the bench: the lines
// it printed on standard output, without their line ends, and its exit
// status (-1 when it did not exit normally).
struct CommandRun {
    std::vector<std::string> lines;
    int exitStatus = -1;
};

CommandRun RunCommand(const std::string& command);
