#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The x87 control word around the host's calls into a gauge, on 32-bit x86;
// on x86-64, where gauges and host compute with SSE, the host only checks
// that a gauge hands back the x87 control word and the SSE control register
// as it found them.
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

// The floating-point control a gauge call found: the x87 control word, and
// on x86-64 the SSE control register too (the host computes with SSE there).
struct State {
    uint16_t x87 = HostControlWord;
    uint32_t sse = 0;
};

namespace Detail {
extern uint16_t gaugeCallWord;

#if defined(__i386__) || defined(__x86_64__)
inline void Load(uint16_t word) {
    asm volatile("fldcw %0" : : "m"(word) : "memory");
}

inline uint16_t Current() {
    uint16_t word;
    asm volatile("fnstcw %0" : "=m"(word) : : "memory");
    return word;
}
#endif

#if defined(__x86_64__)
// The low six bits are the exception flags, which any arithmetic sets.
inline constexpr uint32_t SseControlBits = ~uint32_t{0x3F};

inline uint32_t CurrentSse() {
    uint32_t word;
    asm volatile("stmxcsr %0" : "=m"(word) : : "memory");
    return word;
}

// What changed, when anything did: the word and register put back.
const char* PutBack(const State& found);
#endif
}  // namespace Detail

// Around one call into a gauge: Enter loads the gauge-call word (on 32-bit
// x86) and returns what it found; Leave puts that back and returns null when
// the gauge handed back what it was called with, or else what it left
// changed ("the x87 control word"). Inline: every call into a gauge, nested
// ones too, takes both.
#if defined(__i386__)
inline State EnterGauge() {
    const State found{Detail::Current(), 0};
    Detail::Load(Detail::gaugeCallWord);
    return found;
}

inline const char* LeaveGauge(const State& found) {
    const bool handedBack = Detail::Current() == Detail::gaugeCallWord;
    Detail::Load(found.x87);
    return handedBack ? nullptr : "the x87 control word";
}
#elif defined(__x86_64__)
inline State EnterGauge() {
    return {Detail::Current(), Detail::CurrentSse()};
}

inline const char* LeaveGauge(const State& found) {
    if (Detail::Current() != found.x87 || ((Detail::CurrentSse() ^ found.sse) & Detail::SseControlBits) != 0)
        [[unlikely]] {
        return Detail::PutBack(found);
    }
    return nullptr;
}
#endif

#if defined(__i386__) || defined(__x86_64__)
// After a fault or an overrun: the x87 unit reset (its register stack may
// hold the gauge's values), then what the call found.
void RecoverFromFault(const State& found);
#else
// Inline where there is no word to steer, so that every call costs nothing.
inline State EnterGauge() {
    return {};
}
inline const char* LeaveGauge(const State&) {
    return nullptr;
}
inline void RecoverFromFault(const State&) {}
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
