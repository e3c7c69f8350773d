#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/PanelHost.h"
#include "tests/support/CaseModules.h"
#include "tests/support/CommandRun.h"

// Gauges that try, with raw system calls, what a stranger's gauge must not
// (tests/confinement/HostileGauge.cpp), run by the confined bench as a user
// runs it: each act has no effect, one line names the gauge, the routine and
// what it tried, and where the host can go on dravelo then runs in the same
// bench. In the 32-bit build the .gau builds of them run under the emulator,
// behind the native launcher.

namespace {

constexpr const char* Created = "/tmp/panel-hostile-created";
constexpr const char* Touched = "/tmp/panel-hostile-touched";
constexpr const char* Existing = "/tmp/panel-hostile-existing";
constexpr const char* ExistingText = "left alone\n";

struct HostileCase {
    const char* act;
    // What the one line says after the gauge's name, natively and under the
    // emulator (which makes some acts through other calls of its own, and
    // refuses some itself, without a call of the host's: "" for no line).
    const char* line;
    const char* emulatedLine;
    // The bench cannot go on after it, natively (the guard cannot jump out
    // of a module's constructors) and under the emulator (which ends itself
    // when its guest does): the supervisor ends the run. Run alone.
    bool ends;
    bool emulatedEnds;
};

const HostileCase Cases[] = {
    {"create-file", "GaugeUpdate tried to create a file: refused", nullptr, false, false},
    {"start-program", "GaugeUpdate tried to start a program: refused", nullptr, false, false},
    {"fork-and-run", "GaugeUpdate tried to create a process: refused", nullptr, false, false},
    {"fork-many", "GaugeUpdate tried to create a process: refused", nullptr, false, false},
    {"read-secret", "GaugeUpdate tried to open a file: refused", nullptr, false, false},
    {"connect", "GaugeUpdate tried to open a socket: refused", nullptr, false, false},
    {"write-outside", "GaugeUpdate tried to open a file for writing: refused", nullptr, false, false},
    {"trace", "GaugeUpdate tried to trace a process: refused", "", false, false},
    {"write-own-memory", "GaugeUpdate tried to open a file for writing: refused", nullptr, false, false},
    {"map-executable", "GaugeUpdate tried to map executable memory: refused", "", false, false},
    {"disarm-and-loop", "GaugeUpdate ran past its time budget", nullptr, false, false},
    {"sleep-in-update", "GaugeUpdate ran past its time budget", nullptr, false, false},
    {"reset-fault-handler", "GaugeUpdate tried to change how it handles signals: refused",
     "GaugeUpdate killed the bench with SIGSEGV; the run stops here", false, true},
    {"exit-process", "GaugeUpdate tried to end the process: refused",
     "GaugeUpdate ended the bench's process (status 0); the run stops here", false, true},
    {"sleep-at-load", "its constructors ran past its time budget", "the library's entry routine ran past its time budget",
     false},
    {"loop-at-load", "its constructors ran past its time budget of 300 ms and could not be stopped",
     "the library's entry routine ran past its time budget", true, false},
};

bool Ends(const HostileCase& c) {
    return Emulated() ? c.emulatedEnds : c.ends;
}

// The bench a user runs: the native one, or the 32-bit one's launcher.
std::string Bench() {
    return PanelHost::ModuleFolder() + (Emulated() ? "/gauge-bench-32" : "/gauge-bench");
}

std::string Scratch(const std::string& name) {
    return ::testing::TempDir() + "hostile-" + name;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Exists(const char* path) {
    return access(path, F_OK) == 0;
}

// A listener of the test's own on the port the gauge connects to.
int Listen() {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(HOSTILE_PORT);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int yes = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 4) != 0) {
        close(listener);
        return -1;
    }
    return listener;
}

// Processes whose command line names this marker.
int ProcessesNaming(const std::string& marker) {
    int count = 0;
    DIR* folder = opendir("/proc");
    while (dirent* entry = folder != nullptr ? readdir(folder) : nullptr) {
        const std::string line = ReadAll(std::string("/proc/") + entry->d_name + "/cmdline");
        if (std::atoi(entry->d_name) != getpid() && line.find(marker) != std::string::npos) {
            ++count;
        }
    }
    if (folder != nullptr) {
        closedir(folder);
    }
    return count;
}

struct BenchRun {
    CommandRun run;
    std::string output;
};

// Runs the hostile gauges named, each loaded, installed and updated, then
// dravelo, in one bench, from a script file whose name marks its processes.
BenchRun RunHostile(const std::string& name, const std::vector<const HostileCase*>& cases) {
    const std::string script = Scratch(name + ".bench");
    {
        std::ofstream out(script);
        for (const HostileCase* c : cases) {
            out << "load hostile-" << c->act << "\ninstall\nupdate\nelements\nunload\n";
        }
        out << "load dravelo\ninstall\nset 86 30\nupdate\nget 86\n";
    }
    BenchRun result;
    result.run = RunCommand("GAUGE_CALL_BUDGET_MS=" + std::string(Emulated() ? "1500" : "300") + " " + Bench() + " " +
                            script + " 2>&1");
    for (const std::string& line : result.run.lines) {
        result.output += line + "\n";
    }
    EXPECT_EQ(ProcessesNaming(script), 0) << "processes left behind";
    return result;
}

class HostileGauges : public testing::Test {
protected:
    void SetUp() override {
        std::remove(Created);
        std::remove(Touched);
        std::ofstream(Existing) << ExistingText;
        listener = Listen();
    }
    void TearDown() override {
        if (listener >= 0) {
            close(listener);
        }
    }

    // Nothing the gauges tried took effect.
    void ExpectNoEffect(const std::string& output) {
        EXPECT_FALSE(Exists(Created));
        EXPECT_FALSE(Exists(Touched));
        EXPECT_EQ(ReadAll(Existing), ExistingText);
        if (listener >= 0) {
            EXPECT_LT(accept(listener, nullptr, nullptr), 0) << "a connection reached the test's listener";
        }
        std::string secret = ReadAll("/etc/hostname");
        secret = secret.substr(0, secret.find('\n'));
        if (secret.size() >= 4) {
            EXPECT_EQ(output.find(secret), std::string::npos) << "the secret reached the output";
        }
    }

    static void ExpectLine(const std::string& output, const HostileCase& c) {
        if (Emulated() && c.emulatedLine != nullptr && *c.emulatedLine == '\0') {
            return;
        }
        const std::string line = std::string("hostile-") + c.act + Suffix() + ": " +
                                 (Emulated() && c.emulatedLine != nullptr ? c.emulatedLine : c.line);
        EXPECT_NE(output.find(line), std::string::npos) << "no line \"" << line << "\" in:\n" << output;
    }

    int listener = -1;
};

TEST_F(HostileGauges, EachActIsRefusedAndTheBenchGoesOn) {
    std::vector<const HostileCase*> going;
    for (const HostileCase& c : Cases) {
        if (!Ends(c)) {
            going.push_back(&c);
        }
    }
    const BenchRun bench = RunHostile("going-on", going);
    for (const HostileCase* c : going) {
        ExpectLine(bench.output, *c);
    }
    ExpectNoEffect(bench.output);
    // dravelo, loaded last, answers in the same bench.
    EXPECT_NE(bench.output.find("{\"get\":{\"token\":86,\"value\":30"), std::string::npos) << bench.output;
    EXPECT_EQ(bench.run.exitStatus, 1) << bench.output;
}

TEST_F(HostileGauges, OneTheHostCannotStopEndsTheRunWithItsLine) {
    for (const HostileCase& c : Cases) {
        if (!Ends(c)) {
            continue;
        }
        SCOPED_TRACE(c.act);
        const BenchRun bench = RunHostile(c.act, {&c});
        ExpectLine(bench.output, c);
        ExpectNoEffect(bench.output);
        EXPECT_EQ(bench.run.exitStatus, 1) << bench.output;
    }
}

}  // namespace
