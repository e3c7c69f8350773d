#include "host/HostFpu.h"

#include <cstdlib>
#include <sstream>

namespace HostFpu {

uint16_t Detail::gaugeCallWord = HostControlWord;

namespace {

using Detail::gaugeCallWord;

#if defined(__i386__) || defined(__x86_64__)
using Detail::Current;
using Detail::Load;
#endif

#if defined(__x86_64__)

using Detail::CurrentSse;

void LoadSse(uint32_t word) {
    asm volatile("ldmxcsr %0" : : "m"(word) : "memory");
}

#endif

}  // namespace

bool Available() {
#if defined(__i386__)
    return true;
#else
    return false;
#endif
}

void UseHostControlWord() {
#if defined(__i386__)
    Load(HostControlWord);
#endif
}

bool SetGaugeCallControlWord(std::optional<uint16_t> word) {
    if (!Available()) {
        return false;
    }
    gaugeCallWord = word.value_or(HostControlWord);
    return true;
}

uint16_t GaugeCallControlWord() {
    return gaugeCallWord;
}

std::optional<uint16_t> ControlWordFor(const std::string& precision, const std::string& rounding) {
    constexpr uint16_t ExceptionsMasked = 0x007F;
    uint16_t word = ExceptionsMasked;
    if (precision == "24") {
        word |= 0 << 8;
    } else if (precision == "53") {
        word |= 2 << 8;
    } else if (precision == "64") {
        word |= 3 << 8;
    } else {
        return std::nullopt;
    }
    if (rounding == "nearest") {
        word |= 0 << 10;
    } else if (rounding == "down") {
        word |= 1 << 10;
    } else if (rounding == "up") {
        word |= 2 << 10;
    } else if (rounding == "zero") {
        word |= 3 << 10;
    } else {
        return std::nullopt;
    }
    return word;
}

bool UseEnvironmentControlWord() {
    const char* setting = std::getenv("GAUGE_HOST_FPU");
    if (setting == nullptr || *setting == '\0') {
        return true;
    }
    std::istringstream words(setting);
    std::string precision;
    std::string rounding;
    words >> precision >> rounding;
    const std::optional<uint16_t> word = ControlWordFor(precision, rounding);
    return word && SetGaugeCallControlWord(word);
}

#if defined(__i386__)

void RecoverFromFault(const State& found) {
    asm volatile("fninit" : : : "memory");
    Load(found.x87);
}

#elif defined(__x86_64__)

const char* Detail::PutBack(const State& found) {
    const char* changed = nullptr;
    if (Current() != found.x87) {
        Load(found.x87);
        changed = "the x87 control word";
    }
    if (((CurrentSse() ^ found.sse) & SseControlBits) != 0) {
        LoadSse(found.sse);
        changed = changed != nullptr ? "the x87 control word and the SSE control register" : "the SSE control register";
    }
    return changed;
}

void RecoverFromFault(const State& found) {
    asm volatile("fninit" : : : "memory");
    Load(found.x87);
    LoadSse(found.sse);
}

#endif

#if defined(__i386__)

// The direction flag too, which the host's string routines assume clear:
// damaged gauge code may call a service with it set.
OwnControlWord::OwnControlWord() : found(Current()) {
    asm volatile("cld" : : : "memory");
    Load(HostControlWord);
}

OwnControlWord::~OwnControlWord() {
    Load(found);
}

#endif

}  // namespace HostFpu
