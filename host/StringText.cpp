#include "host/StringText.h"

#include <algorithm>
#include <cstring>

namespace {

// Generous, so that an overrun lands in our own bytes where it can be seen.
constexpr size_t MinimumBuffer = 256;
constexpr size_t OverrunRoom = 64;
constexpr int32_t LargestMaxChars = 4096;
constexpr char Canary = static_cast<char>(0xA5);

size_t Allowed(const StringElement* element) {
    return static_cast<size_t>(std::clamp(element->maxChars, 0, LargestMaxChars)) + 1;
}

}  // namespace

char* TextBufferOf(PanelHost::State& state, StringElement* element) {
    std::vector<char>& buffer = state.textBuffers[element];
    if (buffer.empty()) {
        buffer.assign(std::max(MinimumBuffer, Allowed(element) + OverrunRoom), Canary);
    }
    return buffer.data();
}

bool IsHostTextBuffer(const PanelHost::State& state, const StringElement* element) {
    auto found = state.textBuffers.find(element);
    return found != state.textBuffers.end() && element->text == found->second.data();
}

std::string RunStringCallback(PanelHost::State& state, StringElement* element, int index) {
    char* buffer = TextBufferOf(state, element);
    const size_t size = state.textBuffers[element].size();
    std::fill(buffer, buffer + size, Canary);
    element->text = buffer;
    if (element->callback == nullptr) {
        state.Error("string element " + std::to_string(index) + " has no callback");
        buffer[0] = '\0';
        return {};
    }
    auto* callback = element->callback;
    CallIntoGauge(state, "a string callback", [&] { callback(element); });

    const size_t allowed = Allowed(element);
    size_t written = size;
    while (written > 0 && buffer[written - 1] == Canary) {
        --written;
    }
    const char* end = static_cast<const char*>(std::memchr(buffer, '\0', written));
    if (written > allowed) {
        state.Error("string element " + std::to_string(index) + " wrote " + std::to_string(written) +
                    " bytes into its text buffer, more than maxChars + 1 = " + std::to_string(allowed));
    } else if (end == nullptr) {
        state.Error("string element " + std::to_string(index) + " left its text without a NUL");
    }
    return std::string(buffer, end != nullptr ? static_cast<size_t>(end - buffer) : written);
}
