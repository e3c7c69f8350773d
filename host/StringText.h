#pragma once

#include <string>

#include "host/HostState.h"

// The host's text buffer of a string element, which it hands the gauge
// through the record's text field.
TextBuffer& TextBufferOf(PanelHost::State& state, StringElement* element);
bool IsHostTextBuffer(const PanelHost::State& state, const StringElement* element);

// Supplies the buffer, calls the element's string callback and puts the text
// it wrote into text, whose room is reused; an overrun of maxChars + 1 bytes
// is reported.
void RunStringCallback(PanelHost::State& state, StringElement* element, TextBuffer& buffer, int index,
                       std::string& text);
