#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/render/Canvas.h"

// Writes the canvas as a PNG file (RGBA, transparent where nothing is painted).
bool WritePng(const Canvas& canvas, const std::string& path, std::string* error = nullptr);

// An animated PNG put together frame by frame, looping for ever; viewers
// that know no animation show the first frame. Each later frame stores only
// the box in which it differs from the one before (and, where it can be laid
// over that one, only the pixels that changed); a frame equal to the one
// before only lengthens that one's time.
class AnimatedPng {
public:
    // Every frame has the first frame's size; false with the reason otherwise.
    bool AddFrame(const Canvas& frame, int delayMs, std::string* error = nullptr);
    size_t FrameCount() const { return frames.size(); }
    bool Write(const std::string& path, std::string* error = nullptr) const;

private:
    struct Frame {
        std::vector<uint8_t> imageData;  // the changed box's compressed pixels
        int x, y, width, height;
        int delayMs;
        bool laidOver;  // blended over the frame before, else replacing its box
    };
    Canvas previous{0, 0};
    std::vector<Frame> frames;
};
