#include "host/render/PngWriter.h"

#include <cairo.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>
#include <string_view>

#include "host/WholeFile.h"

// Our own PNG encoding, always 8-bit RGBA, so that every frame of an
// animation shares the first one's format whatever its pixels.

namespace {

constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t BitDepth = 8;
constexpr uint8_t RgbaColourType = 6;
constexpr size_t BytesPerPixel = 4;
constexpr size_t ChunkFrame = 12;  // length, type and CRC around a chunk's data
constexpr size_t HeaderSize = 13;

bool Fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

uint32_t Crc32(const uint8_t* data, size_t size) {
    return static_cast<uint32_t>(crc32_z(crc32_z(0, nullptr, 0), data, size));
}

void PutBig(uint8_t* out, uint32_t value) {
    out[0] = static_cast<uint8_t>(value >> 24);
    out[1] = static_cast<uint8_t>(value >> 16);
    out[2] = static_cast<uint8_t>(value >> 8);
    out[3] = static_cast<uint8_t>(value);
}

void PutBig(std::vector<uint8_t>& out, uint32_t value) {
    out.resize(out.size() + 4);
    PutBig(out.data() + out.size() - 4, value);
}

void PutChunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
    PutBig(out, static_cast<uint32_t>(data.size()));
    const size_t typeStart = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    PutBig(out, Crc32(out.data() + typeStart, out.size() - typeStart));
}

// The chunk whose data lies at chunk + 8 up to end: its length, its type and,
// after its data, its CRC.
void FrameChunk(uint8_t* chunk, std::string_view type, const uint8_t* end) {
    const size_t size = static_cast<size_t>(end - chunk) - 8;
    PutBig(chunk, static_cast<uint32_t>(size));
    std::memcpy(chunk + 4, type.data(), 4);
    PutBig(chunk + 8 + size, Crc32(chunk + 4, size + 4));
}

std::vector<uint8_t> HeaderOf(int width, int height) {
    std::vector<uint8_t> header;
    PutBig(header, static_cast<uint32_t>(width));
    PutBig(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {BitDepth, RgbaColourType, 0, 0, 0});  // deflate, adaptive filters, no interlace
    return header;
}

// Cairo's premultiplied native ARGB words as straight R, G, B, A bytes.
// Opaque and clear pixels, nearly all of them, only swap red and blue, in
// loops the compiler vectorises; the few partly transparent ones are divided
// out after.
void RgbaPixels(const uint32_t* __restrict pixels, int width, uint8_t* __restrict out) {
    static_assert(std::endian::native == std::endian::little);
    for (int x = 0; x < width; ++x) {
        const uint32_t pixel = pixels[x];
        const uint32_t swapped = (pixel & 0xFF00FF00) | (pixel >> 16 & 0xFF) | (pixel & 0xFF) << 16;
        std::memcpy(out + BytesPerPixel * static_cast<size_t>(x), &swapped, BytesPerPixel);
    }
    uint32_t partly = 0;
    for (int x = 0; x < width; ++x) {
        partly |= pixels[x] - 0x01000000u < 0xFE000000u ? 1u : 0u;  // alpha 1 to 254
    }
    if (partly == 0) {
        return;
    }
    for (int x = 0; x < width; ++x) {
        const uint32_t alpha = pixels[x] >> 24;
        uint8_t* rgb = out + BytesPerPixel * static_cast<size_t>(x);
        for (int channel = 0; channel < 3 && alpha - 1 < 254; ++channel) {
            rgb[channel] = static_cast<uint8_t>(std::min<uint32_t>(255, (rgb[channel] * 255u + alpha / 2) / alpha));
        }
    }
}

// One row of straight RGBA bytes, each pixel repeated scale times.
void RgbaRow(const uint32_t* pixels, int width, int scale, uint8_t* out) {
    if (scale == 1) {
        RgbaPixels(pixels, width, out);
        return;
    }
    for (int x = 0; x < width; ++x) {
        uint8_t rgba[BytesPerPixel];
        RgbaPixels(pixels + x, 1, rgba);
        for (int copy = 0; copy < scale; ++copy, out += BytesPerPixel) {
            std::memcpy(out, rgba, BytesPerPixel);
        }
    }
}

// Rows go unfiltered, which suits these pictures (flat paint from
// palettes) as well as the adaptive filters did; a row repeated to magnify
// goes as the "up" filter of itself: zeros, which deflate to almost nothing.
constexpr uint8_t FilterNone = 0;
constexpr uint8_t FilterUp = 2;

// libdeflate's level 1 gives smaller files than zlib's level 1 in 60% of
// its instructions; its level 6 files within 1% of zlib's default level in
// less time (its level 9 saves another 1% for twice the time).
int LevelOf(PngCompression compression) {
    return compression == PngCompression::Quick ? 1 : 6;
}

int ZlibLevelOf(PngCompression compression) {
    return compression == PngCompression::Quick ? Z_BEST_SPEED : Z_DEFAULT_COMPRESSION;
}

}  // namespace

PngEncoder::PngEncoder(PngCompression compression) : compression(compression) {}

PngEncoder::~PngEncoder() {
    if (compressor != nullptr) {
        libdeflate_free_compressor(compressor);
    }
    if (stream != nullptr) {
        deflateEnd(stream);
        delete stream;
    }
}

PngEncoder::PngEncoder(PngEncoder&& other) noexcept
    : compression(other.compression),
      compressor(std::exchange(other.compressor, nullptr)),
      stream(std::exchange(other.stream, nullptr)),
      filtered(std::move(other.filtered)),
      file(std::move(other.file)) {}

PngEncoder& PngEncoder::operator=(PngEncoder&& other) noexcept {
    std::swap(compression, other.compression);
    std::swap(compressor, other.compressor);
    std::swap(stream, other.stream);
    std::swap(filtered, other.filtered);
    std::swap(file, other.file);
    return *this;
}

uint8_t* PngEncoder::Room(size_t at, size_t size) {
    if (file.size() < at + size) {
        file.resize(at + size);
    }
    return file.data() + at;
}

// The whole picture's rows at once, as libdeflate takes them.
bool PngEncoder::Deflated(const Canvas& canvas, size_t& at) {
    const int width = canvas.Width();
    const int height = canvas.Height();
    const uint8_t* data = cairo_image_surface_get_data(canvas.Surface());
    const int stride = cairo_image_surface_get_stride(canvas.Surface());
    const size_t rowBytes = static_cast<size_t>(width) * BytesPerPixel + 1;
    filtered.resize(rowBytes * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        uint8_t* row = filtered.data() + rowBytes * static_cast<size_t>(y);
        row[0] = FilterNone;
        RgbaRow(reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride), width, 1, row + 1);
    }
    if (compressor == nullptr) {
        compressor = libdeflate_alloc_compressor(LevelOf(compression));
        if (compressor == nullptr) {
            return false;
        }
    }
    const size_t bound = libdeflate_zlib_compress_bound(compressor, filtered.size());
    const size_t written = libdeflate_zlib_compress(compressor, filtered.data(), filtered.size(), Room(at, bound), bound);
    at += written;
    return written != 0;
}

// Row by row through deflate, each row magnified as it goes in.
bool PngEncoder::Streamed(const Canvas& canvas, int scale, size_t& at) {
    const int width = canvas.Width();
    const int height = canvas.Height();
    const uint8_t* data = cairo_image_surface_get_data(canvas.Surface());
    const int stride = cairo_image_surface_get_stride(canvas.Surface());
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(scale) * BytesPerPixel + 1;
    filtered.assign(2 * rowBytes, 0);
    uint8_t* row = filtered.data();
    uint8_t* repeat = filtered.data() + rowBytes;
    row[0] = FilterNone;
    repeat[0] = FilterUp;

    if (stream == nullptr) {
        stream = new z_stream{};
        if (deflateInit(stream, ZlibLevelOf(compression)) != Z_OK) {
            delete std::exchange(stream, nullptr);
            return false;
        }
    } else {
        deflateReset(stream);
    }
    const size_t start = at;
    // Room for the output grows as deflate asks for it.
    constexpr size_t FirstRoom = 1 << 20;
    stream->next_out = Room(at, FirstRoom);
    stream->avail_out = static_cast<uInt>(file.size() - at);
    auto feed = [&](uint8_t* bytes, int flush) {
        stream->next_in = bytes;
        stream->avail_in = static_cast<uInt>(rowBytes);
        while (true) {
            if (stream->avail_out == 0) {
                const size_t used = start + stream->total_out;
                stream->next_out = Room(used, file.size() - start);
                stream->avail_out = static_cast<uInt>(file.size() - used);
            }
            const int result = deflate(stream, flush);
            if (result == Z_STREAM_END) {
                return true;
            }
            if (result != Z_OK && result != Z_BUF_ERROR) {
                return false;
            }
            if (flush != Z_FINISH && stream->avail_in == 0 && stream->avail_out != 0) {
                return true;
            }
        }
    };
    bool compressed = true;
    for (int y = 0; y < height && compressed; ++y) {
        RgbaRow(reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride), width, scale, row + 1);
        const bool last = y == height - 1;
        compressed = feed(row, last && scale == 1 ? Z_FINISH : Z_NO_FLUSH);
        for (int copy = 1; copy < scale && compressed; ++copy) {
            compressed = feed(repeat, last && copy == scale - 1 ? Z_FINISH : Z_NO_FLUSH);
        }
    }
    at = start + stream->total_out;
    return compressed;
}

bool PngEncoder::Compress(const Canvas& canvas, int scale, size_t& at) {
    cairo_surface_flush(canvas.Surface());
    return scale == 1 ? Deflated(canvas, at) : Streamed(canvas, scale, at);
}

std::span<const uint8_t> PngEncoder::ImageData(const Canvas& canvas, std::string* error) {
    if (canvas.Width() <= 0 || canvas.Height() <= 0) {
        Fail(error, "an empty canvas makes no PNG");
        return {};
    }
    size_t end = 0;
    if (!Compress(canvas, 1, end)) {
        Fail(error, "compressing the image failed");
        return {};
    }
    return {file.data(), end};
}

// Laid out in place: signature, IHDR, IDAT (compressed straight into the
// file's bytes), IEND.
std::span<const uint8_t> PngEncoder::Encode(const Canvas& canvas, int scale, std::string* error) {
    const int width = canvas.Width();
    const int height = canvas.Height();
    if (width <= 0 || height <= 0) {
        Fail(error, "an empty canvas makes no PNG");
        return {};
    }
    scale = std::max(scale, 1);
    const size_t headerChunk = sizeof Signature;
    const size_t imageChunk = headerChunk + ChunkFrame + HeaderSize;
    uint8_t* start = Room(0, imageChunk + 8);
    std::memcpy(start, Signature, sizeof Signature);
    const std::vector<uint8_t> header = HeaderOf(width * scale, height * scale);
    std::memcpy(start + headerChunk + 8, header.data(), HeaderSize);
    FrameChunk(start + headerChunk, "IHDR", start + headerChunk + 8 + HeaderSize);
    size_t at = imageChunk + 8;
    if (!Compress(canvas, scale, at)) {
        Fail(error, "compressing the image failed");
        return {};
    }
    uint8_t* out = Room(0, at + 4 + ChunkFrame);
    FrameChunk(out + imageChunk, "IDAT", out + at);
    at += 4;
    FrameChunk(out + at, "IEND", out + at + 8);
    return {file.data(), at + ChunkFrame};
}

bool PngEncoder::Write(const Canvas& canvas, const std::string& path, std::string* error, int scale) {
    const std::span<const uint8_t> bytes = Encode(canvas, scale, error);
    if (bytes.empty()) {
        return false;
    }
    return WriteWholeFile(path, bytes, error);
}

namespace {

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    return WriteWholeFile(path, bytes, error);
}

struct ChangedBox {
    int x = 0, y = 0, width = 0, height = 0;
};

ChangedBox BoxOfChanges(const Canvas& before, const Canvas& after) {
    cairo_surface_flush(before.Surface());
    cairo_surface_flush(after.Surface());
    const uint8_t* beforeData = cairo_image_surface_get_data(before.Surface());
    const uint8_t* afterData = cairo_image_surface_get_data(after.Surface());
    const int beforeStride = cairo_image_surface_get_stride(before.Surface());
    const int afterStride = cairo_image_surface_get_stride(after.Surface());
    const int width = after.Width();
    const int height = after.Height();
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const auto* beforeRow = reinterpret_cast<const uint32_t*>(beforeData + static_cast<ptrdiff_t>(y) * beforeStride);
        const auto* afterRow = reinterpret_cast<const uint32_t*>(afterData + static_cast<ptrdiff_t>(y) * afterStride);
        for (int x = 0; x < width; ++x) {
            if (beforeRow[x] != afterRow[x]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? ChangedBox{} : ChangedBox{left, top, right - left + 1, bottom - top + 1};
}

// True when every pixel of part that differs from before (part lies at x, y)
// is opaque; the pixels that do not differ are then cleared.
bool OnlyOpaqueChanges(const Canvas& before, Canvas& part, int x, int y) {
    cairo_surface_flush(before.Surface());
    cairo_surface_flush(part.Surface());
    const uint8_t* beforeData = cairo_image_surface_get_data(before.Surface());
    uint8_t* partData = cairo_image_surface_get_data(part.Surface());
    const int beforeStride = cairo_image_surface_get_stride(before.Surface());
    const int partStride = cairo_image_surface_get_stride(part.Surface());
    auto beforeRow = [&](int row) {
        return reinterpret_cast<const uint32_t*>(beforeData + static_cast<ptrdiff_t>(row + y) * beforeStride) + x;
    };
    auto partRow = [&](int row) {
        return reinterpret_cast<uint32_t*>(partData + static_cast<ptrdiff_t>(row) * partStride);
    };
    const int width = part.Width();
    const int height = part.Height();
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            if (partRow(row)[column] != beforeRow(row)[column] && partRow(row)[column] >> 24 != 0xFF) {
                return false;
            }
        }
    }
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            if (partRow(row)[column] == beforeRow(row)[column]) {
                partRow(row)[column] = 0;
            }
        }
    }
    cairo_surface_mark_dirty(part.Surface());
    return true;
}

}  // namespace

bool WritePng(const Canvas& canvas, const std::string& path, std::string* error, int scale,
              PngCompression compression) {
    return PngEncoder(compression).Write(canvas, path, error, scale);
}

// Where every changed pixel ends opaque, the frame keeps only those pixels
// and is laid over the one before, which compresses the rest of its box to
// almost nothing; a frame that makes pixels (partly) transparent replaces its box.
bool AnimatedPng::AddFrame(const Canvas& frame, int delayMs, std::string* error) {
    delayMs = std::clamp(delayMs, 0, 65535);
    if (frame.Width() <= 0 || frame.Height() <= 0) {
        return Fail(error, "a frame of " + std::to_string(frame.Width()) + " x " + std::to_string(frame.Height()) +
                               " pixels holds nothing to show");
    }
    const bool first = frames.empty();
    if (!first && (frame.Width() != previous.Width() || frame.Height() != previous.Height())) {
        return Fail(error, "a frame of " + std::to_string(frame.Width()) + " x " + std::to_string(frame.Height()) +
                               " in an animation of " + std::to_string(previous.Width()) + " x " +
                               std::to_string(previous.Height()));
    }
    const ChangedBox box = first ? ChangedBox{0, 0, frame.Width(), frame.Height()} : BoxOfChanges(previous, frame);
    if (box.width == 0) {
        frames.back().delayMs = std::min(frames.back().delayMs + delayMs, 65535);
        return true;
    }
    Canvas part = frame.Cropped(box.x, box.y, box.width, box.height);
    const bool laidOver = !first && OnlyOpaqueChanges(previous, part, box.x, box.y);
    const std::span<const uint8_t> imageData = encoder.ImageData(part, error);
    if (imageData.empty()) {
        return false;
    }
    frames.push_back({{imageData.begin(), imageData.end()}, box.x, box.y, box.width, box.height, delayMs, laidOver});
    previous = frame.Cropped(0, 0, frame.Width(), frame.Height());
    return true;
}

// The first frame is the PNG's own image; later frames follow as fdAT chunks,
// every fcTL and fdAT numbered in one sequence.
bool AnimatedPng::Write(const std::string& path, std::string* error) const {
    if (frames.empty()) {
        return Fail(error, "an animation needs at least one frame");
    }
    std::vector<uint8_t> out(std::begin(Signature), std::end(Signature));
    PutChunk(out, "IHDR", HeaderOf(frames.front().width, frames.front().height));
    std::vector<uint8_t> control;
    PutBig(control, static_cast<uint32_t>(frames.size()));
    PutBig(control, 0);  // loop for ever
    PutChunk(out, "acTL", control);
    uint32_t sequence = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& frame = frames[i];
        std::vector<uint8_t> frameControl;
        PutBig(frameControl, sequence++);
        PutBig(frameControl, static_cast<uint32_t>(frame.width));
        PutBig(frameControl, static_cast<uint32_t>(frame.height));
        PutBig(frameControl, static_cast<uint32_t>(frame.x));
        PutBig(frameControl, static_cast<uint32_t>(frame.y));
        frameControl.insert(frameControl.end(), {static_cast<uint8_t>(frame.delayMs >> 8),
                                                 static_cast<uint8_t>(frame.delayMs), 1000 >> 8, 1000 & 0xFF});
        frameControl.push_back(0);  // leave the frame as it is for the next
        frameControl.push_back(frame.laidOver ? 1 : 0);  // over the frame before, or replacing its box
        PutChunk(out, "fcTL", frameControl);
        if (i == 0) {
            PutChunk(out, "IDAT", frame.imageData);
        } else {
            std::vector<uint8_t> frameData;
            PutBig(frameData, sequence++);
            frameData.insert(frameData.end(), frame.imageData.begin(), frame.imageData.end());
            PutChunk(out, "fdAT", frameData);
        }
    }
    PutChunk(out, "IEND", {});
    return WriteFile(path, out, error);
}
