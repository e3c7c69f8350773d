#include "tests/support/CommandRun.h"

#include <sys/wait.h>

#include <cstdio>

CommandRun RunCommand(const std::string& command) {
    CommandRun run;
    FILE* output = popen(command.c_str(), "r");
    if (output == nullptr) {
        return run;
    }
    std::string text;
    for (int c = std::fgetc(output); c != EOF; c = std::fgetc(output)) {
        if (c == '\n') {
            run.lines.push_back(std::move(text));
            text.clear();
        } else {
            text.push_back(static_cast<char>(c));
        }
    }
    if (!text.empty()) {
        run.lines.push_back(std::move(text));
    }
    const int status = pclose(output);
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
