#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The x87 control word around the host's calls into a gauge, on 32-bit x86
// (elsewhere the gauges compute with SSE and nothing here applies).
//
// The host computes with 53-bit precision and rounding to nearest, so that
// its own arithmetic matches the 64-bit host's. Before each call into a gauge
// it loads the word chosen for gauge calls, as a simulator's 3D driver might
// have left it (24-bit precision, another rounding mode), and afterwards it
// checks that the gauge handed that word back, then takes its own again. In
// the services a gauge calls, the host computes with its own word too.
namespace HostFpu {

inline constexpr uint16_t HostControlWord = 0x027F;

bool Available();

// Loads the host's own word; the host does so when it is created.
void UseHostControlWord();

// The word gauge calls run with; none: the host's own. False where the x87
// unit cannot be steered.
bool SetGaugeCallControlWord(std::optional<uint16_t> word);
uint16_t GaugeCallControlWord();

// "24", "53" or "64" bits and "nearest", "down", "up" or "zero" as a word with
// every exception masked; none for anything else.
std::optional<uint16_t> ControlWordFor(const std::string& precision, const std::string& rounding);

// GAUGE_HOST_FPU="PRECISION ROUNDING" in the environment (as for
// ControlWordFor) chooses the gauge-call word; false when it names none.
bool UseEnvironmentControlWord();

// Around one call into a gauge: Enter loads the gauge-call word and returns
// the word it found; Leave is false when the gauge left another word than the
// one it was called with, and puts the found word back.
#if defined(__i386__)
uint16_t EnterGauge();
bool LeaveGauge(uint16_t found);
#else
// Inline where there is no word to steer, so that every call costs nothing.
inline uint16_t EnterGauge() {
    return HostControlWord;
}
inline bool LeaveGauge(uint16_t) {
    return true;
}
#endif

// For the span of a service the gauge calls: the host's own word, and the
// gauge's back afterwards.
class OwnControlWord {
public:
#if defined(__i386__)
    OwnControlWord();
    ~OwnControlWord();
#else
    OwnControlWord() {}
#endif
    OwnControlWord(const OwnControlWord&) = delete;
    OwnControlWord& operator=(const OwnControlWord&) = delete;

#if defined(__i386__)
private:
    uint16_t found;
#endif
};

}  // namespace HostFpu
