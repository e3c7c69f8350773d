#include "host/StringText.h"

#include <algorithm>
#include <cstring>

#include "host/AllBytes.h"

namespace {

// Generous, so that a small overrun lands in our own bytes where it can be
// seen; a larger one meets the guard page after them.
constexpr size_t MinimumBuffer = 256;
constexpr size_t OverrunRoom = 64;
constexpr int32_t LargestMaxChars = 4096;
constexpr char Canary = static_cast<char>(0xA5);

size_t Allowed(const StringElement* element) {
    return static_cast<size_t>(std::clamp(element->maxChars, 0, LargestMaxChars)) + 1;
}

bool AllCanary(const char* bytes, size_t size) {
    return AllBytesAre(bytes, size, static_cast<unsigned char>(Canary));
}

}  // namespace

TextBuffer& TextBufferOf(PanelHost::State& state, StringElement* element) {
    TextBuffer& buffer = state.textBuffers[element];
    if (buffer.pages == nullptr) {
        buffer.pages = std::make_unique<GuardedPages>(std::max(MinimumBuffer, Allowed(element) + OverrunRoom));
        std::memset(buffer.Bytes(), Canary, buffer.Size());
        buffer.guardFrom = Allowed(element);
        buffer.guardIntact = true;
    }
    return buffer;
}

bool IsHostTextBuffer(const PanelHost::State& state, const StringElement* element) {
    auto found = state.textBuffers.find(element);
    return found != state.textBuffers.end() && element->text == found->second.Bytes();
}

// Before the call the text's own bytes get the canary, and the guard after
// them too unless it is known to hold it still; after the call the guard is
// compared whole, and the text's end found within its own bytes.
void RunStringCallback(PanelHost::State& state, StringElement* element, TextBuffer& buffer, int index,
                       std::string& text) {
    char* bytes = buffer.Bytes();
    const size_t size = buffer.Size();
    const size_t guardFrom = std::min(Allowed(element), size);
    std::memset(bytes, Canary, buffer.guardIntact && buffer.guardFrom == guardFrom ? guardFrom : size);
    buffer.guardFrom = guardFrom;
    buffer.guardIntact = true;
    element->text = bytes;
    if (element->callback == nullptr) {
        state.Error("string element " + std::to_string(index) + " has no callback");
        bytes[0] = '\0';
        text.clear();
        return;
    }
    auto* callback = element->callback;
    if (!state.IsModuleCode(reinterpret_cast<const void*>(callback))) [[unlikely]] {
        state.Error("the callback of string element " + std::to_string(index) + ", " +
                    HexValue(reinterpret_cast<uintptr_t>(callback)) + ", is not code of the module: not called");
        bytes[0] = '\0';
        text.clear();
        return;
    }
    CallIntoGauge(state, "the callback of element", [&] { callback(element); }, index);
    if (!state.death.empty()) {
        // What a callback that faulted left in the buffer is nobody's text.
        bytes[0] = '\0';
        text.clear();
        return;
    }

    size_t written = guardFrom;
    if (!AllCanary(bytes + guardFrom, size - guardFrom)) {
        buffer.guardIntact = false;
        written = size;
    }
    while (written > 0 && bytes[written - 1] == Canary) {
        --written;
    }
    const size_t allowed = Allowed(element);
    // Texts are a few characters: a loop costs less than the library's call.
    const char* end = nullptr;
    for (size_t at = 0; at < written; ++at) {
        if (bytes[at] == '\0') {
            end = bytes + at;
            break;
        }
    }
    if (written > allowed) {
        state.Error("string element " + std::to_string(index) + " wrote " + std::to_string(written) +
                    " bytes into its text buffer, more than maxChars + 1 = " + std::to_string(allowed));
    } else if (end == nullptr) {
        state.Error("string element " + std::to_string(index) + " left its text without a NUL");
    }
    // Within the room reserved at install: no allocation.
    const size_t length = end != nullptr ? static_cast<size_t>(end - bytes) : written;
    text.resize(length);
    for (size_t at = 0; at < length; ++at) {
        text[at] = bytes[at];
    }
}
