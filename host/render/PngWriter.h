#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/HostRecords.h"
#include "host/render/Canvas.h"

// How hard a PNG's pixels are compressed; rows go unfiltered either way.
// Quick, zlib's fastest level, for what is written often and looked at once
// (renders, frames): files about the size of the default level with the
// adaptive filters, several times faster. Compact, the default level, for
// what is kept: a quarter smaller than Quick, a few times slower.
enum class PngCompression { Quick, Compact };

// Writes the canvas as a PNG file (RGBA, transparent where nothing is
// painted), each pixel magnified scale times by the encoder itself.
bool WritePng(const Canvas& canvas, const std::string& path, std::string* error = nullptr, int scale = 1,
              PngCompression compression = PngCompression::Quick);

// An animated PNG put together frame by frame, looping for ever; viewers
// that know no animation show the first frame. Each later frame stores only
// the box in which it differs from the one before (and, where it can be laid
// over that one, only the pixels that changed); a frame equal to the one
// before only lengthens that one's time.
class AnimatedPng {
public:
    explicit AnimatedPng(PngCompression compression = PngCompression::Quick) : compression(compression) {}

    // Every frame has the first frame's size; false with the reason otherwise.
    bool AddFrame(const Canvas& frame, int delayMs, std::string* error = nullptr);
    size_t FrameCount() const { return frames.size(); }
    PixelSize Size() const { return {previous.Width(), previous.Height()}; }  // of every frame; 0 x 0 before the first
    bool Write(const std::string& path, std::string* error = nullptr) const;

private:
    struct Frame {
        std::vector<uint8_t> imageData;  // the changed box's compressed pixels
        int x, y, width, height;
        int delayMs;
        bool laidOver;  // blended over the frame before, else replacing its box
    };
    PngCompression compression;
    Canvas previous{0, 0};
    std::vector<Frame> frames;
};
