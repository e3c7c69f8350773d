#include <cstring>
#include <limits>

#include "bench/BenchSession.h"
#include "session/JsonWriter.h"
#include "host/HostFpu.h"
#include "winshim/ShimControl.h"

// The commands that steer and read our Windows stand-in and the process
// around the gauge: the host window, the clock and its timers, the shared
// settings block, failure injection, the x87 control word of gauge calls.

namespace {

constexpr int64_t MostBlockFields = 64;
constexpr int64_t LongestAdvanceMs = 3'600'000;

void Window(BenchSession&, const Arguments& arguments) {
    WinShim::SetMainWindow(ReadSwitch(arguments[0], "window"));
}

void Advance(BenchSession& session, const Arguments& arguments) {
    session.Host().AdvanceTime(static_cast<uint64_t>(ReadInteger(arguments[0], "milliseconds", 0, LongestAdvanceMs)));
}

void Timers(BenchSession& session, const Arguments&) {
    JsonLine json = session.Line();
    json.Open().Key("timers").OpenArray();
    WinShim::VisitLiveTimers([&](const WinShim::TimerInfo& timer) {
        json.Open().Key("window").Raw(timer.window != nullptr ? "\"main\"" : "null");
        json.Key("id").Number(static_cast<double>(timer.id)).Key("interval").Number(timer.intervalMs);
        json.Key("due").Number(static_cast<double>(timer.dueMs)).Close();
    });
    session.Print(json.CloseArray().Close());
}

// "block NAME FIELDS" reads the int32 fields of a named block;
// "block NAME FIELDS set V..." writes them, creating the block as another
// module of the process would.
void Block(BenchSession& session, const Arguments& arguments) {
    const std::string& name = arguments[0];
    const int64_t fields = ReadInteger(arguments[1], "block fields", 1, MostBlockFields);
    constexpr size_t next = 2;
    const size_t bytes = static_cast<size_t>(fields) * sizeof(int32_t);
    if (next == arguments.size()) {
        auto* values = static_cast<const int32_t*>(WinShim::HostView(name, bytes, false));
        JsonLine json = session.Line();
        json.Open().Key("block");
        if (values == nullptr) {
            session.Print(json.Raw("null").Close());
            return;
        }
        json.OpenArray();
        for (int64_t i = 0; i < fields; ++i) {
            json.Number(values[i]);
        }
        session.Print(json.CloseArray().Close());
        return;
    }
    if (arguments[next] != "set" || arguments.size() != next + 1 + static_cast<size_t>(fields)) {
        throw CommandError{"usage: block NAME FIELDS [set V...] with one value per field"};
    }
    std::vector<int32_t> values;
    for (size_t i = next + 1; i < arguments.size(); ++i) {
        values.push_back(static_cast<int32_t>(ReadInteger(arguments[i], "block field",
                                                          std::numeric_limits<int32_t>::min(),
                                                          std::numeric_limits<int32_t>::max())));
    }
    void* view = WinShim::HostView(name, bytes, true);
    if (view == nullptr) {
        throw CommandError{"cannot map the block " + Quoted(name)};
    }
    std::memcpy(view, values.data(), bytes);
}

// "fail mapping ERR": the next CreateFileMappingA fails with ERR;
// "fail view": the next MapViewOfFile fails; "fail timers on|off".
void Fail(BenchSession&, const Arguments& arguments) {
    const std::string& what = arguments[0];
    if (what == "mapping" && arguments.size() == 2) {
        WinShim::FailNextMapping(static_cast<DWORD>(
            ReadInteger(arguments[1], "error", 0, std::numeric_limits<uint32_t>::max())));
    } else if (what == "view" && arguments.size() == 1) {
        WinShim::FailNextView();
    } else if (what == "timers" && arguments.size() == 2) {
        WinShim::FailTimers(ReadSwitch(arguments[1], "fail timers"));
    } else {
        throw CommandError{"usage: fail mapping ERR | fail view | fail timers on|off"};
    }
}

// "fpu 24|53|64 nearest|down|up|zero": the x87 control word every later
// call into the gauge starts with (exceptions masked); "fpu host": the
// host's own again (53, nearest); "fpu": prints the word in use.
void Fpu(BenchSession& session, const Arguments& arguments) {
    if (!HostFpu::Available()) {
        throw CommandError{"fpu: only the 32-bit bench (dist/bin32/gauge-bench) steers the x87 unit"};
    }
    if (arguments.empty()) {
        session.Print(session.Line().Open().Key("fpu").Number(HostFpu::GaugeCallControlWord()).Close());
        return;
    }
    if (arguments.size() == 1 && arguments[0] == "host") {
        HostFpu::SetGaugeCallControlWord(std::nullopt);
        return;
    }
    const std::optional<uint16_t> word =
        arguments.size() == 2 ? HostFpu::ControlWordFor(arguments[0], arguments[1]) : std::nullopt;
    if (!word) {
        throw CommandError{"usage: fpu | fpu host | fpu 24|53|64 nearest|down|up|zero"};
    }
    HostFpu::SetGaugeCallControlWord(word);
}

constexpr BenchCommand commands[] = {
    {"window", 1, 1, "window on|off", "the simulator's main window there or not", Window},
    {"advance", 1, 1, "advance MS", "advances the clock MS milliseconds, firing the timers due", Advance},
    {"timers", 0, 0, "timers", "the live timers", Timers},
    {"block", 2, 3 + MostBlockFields, "block NAME FIELDS [set V...]", "reads, or writes with set, the int32 fields of the named shared block", Block},
    {"fail", 1, 2, "fail mapping ERR | fail view | fail timers on|off", "makes the next file mapping or view, or the timers, fail", Fail},
    {"fpu", 0, 2, "fpu | fpu host | fpu 24|53|64 nearest|down|up|zero", "the x87 control word of every later gauge call (32-bit bench only)", Fpu},
};

}  // namespace

std::span<const BenchCommand> ShimCommands() {
    return commands;
}
