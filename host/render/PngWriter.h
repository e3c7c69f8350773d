#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frame/HostRecords.h"
#include "host/render/Canvas.h"

struct libdeflate_compressor;
typedef struct z_stream_s z_stream;

// How hard a PNG's pixels are compressed; rows go unfiltered either way.
// Quick, deflate's fastest level, for what is written often and looked at
// once (renders, frames): files about the size of zlib's default level with
// the adaptive filters, several times faster. Compact, the default level, for
// what is kept: a quarter smaller than Quick, a few times slower.
enum class PngCompression { Quick, Compact };

// Encodes canvases as PNG (RGBA, transparent where nothing is painted), each
// pixel magnified by the encoder itself. Keep one for many pictures: it keeps
// its compressor and its buffers, so that an encoding after the first
// allocates nothing once they have grown. A picture at scale 1 goes through
// libdeflate whole; a magnified one is streamed through zlib row by row,
// never held magnified.
class PngEncoder {
public:
    explicit PngEncoder(PngCompression compression = PngCompression::Quick);
    ~PngEncoder();
    PngEncoder(PngEncoder&& other) noexcept;
    PngEncoder& operator=(PngEncoder&& other) noexcept;
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    // The PNG file's bytes, empty with the reason if it cannot be made;
    // valid until the next call.
    std::span<const uint8_t> Encode(const Canvas& canvas, int scale = 1, std::string* error = nullptr);
    bool Write(const Canvas& canvas, const std::string& path, std::string* error = nullptr, int scale = 1);
    // The pixels alone, as an IDAT chunk (or, in an animation, an fdAT chunk
    // after its number) holds them; valid until the next call.
    std::span<const uint8_t> ImageData(const Canvas& canvas, std::string* error = nullptr);

private:
    // Writes the compressed pixels into file from byte at on; false if
    // deflate fails.
    bool Compress(const Canvas& canvas, int scale, size_t& at);
    bool Deflated(const Canvas& canvas, size_t& at);
    bool Streamed(const Canvas& canvas, int scale, size_t& at);
    uint8_t* Room(size_t at, size_t size);  // file's bytes from at, at least size of them

    PngCompression compression;
    libdeflate_compressor* compressor = nullptr;  // made at the first picture at scale 1
    z_stream* stream = nullptr;                   // made at the first magnified picture
    std::vector<uint8_t> filtered;                // the rows with their filter bytes
    std::vector<uint8_t> file;  // grown, never shrunk: only its front is this picture's
};

// Writes the canvas as a PNG file with an encoder of its own: for one
// picture; keep a PngEncoder for many.
bool WritePng(const Canvas& canvas, const std::string& path, std::string* error = nullptr, int scale = 1,
              PngCompression compression = PngCompression::Quick);

// An animated PNG put together frame by frame, looping for ever; viewers
// that know no animation show the first frame. Each later frame stores only
// the box in which it differs from the one before (and, where it can be laid
// over that one, only the pixels that changed); a frame equal to the one
// before only lengthens that one's time.
class AnimatedPng {
public:
    explicit AnimatedPng(PngCompression compression = PngCompression::Quick) : encoder(compression) {}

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
    PngEncoder encoder;
    Canvas previous{0, 0};
    std::vector<Frame> frames;
};
