#pragma once

#include "host/HostState.h"

// The host's text buffer of a string element, which it hands the gauge
// through the record's text field.
char* TextBufferOf(PanelHost::State& state, StringElement* element);
bool IsHostTextBuffer(const PanelHost::State& state, const StringElement* element);

// Supplies the buffer, calls the element's string callback and returns the
// text it wrote; an overrun of maxChars + 1 bytes is reported.
std::string RunStringCallback(PanelHost::State& state, StringElement* element, int index);
