#include "host/render/PngWriter.h"

#include <cairo.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "host/WholeFile.h"

// Our own PNG encoding, always 8-bit RGBA, so that every frame of an
// animation shares the first one's format whatever its pixels.

namespace {

constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t BitDepth = 8;
constexpr uint8_t RgbaColourType = 6;
constexpr size_t BytesPerPixel = 4;

bool Fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

uint32_t Crc32(const uint8_t* data, size_t size) {
    return static_cast<uint32_t>(crc32_z(crc32_z(0, nullptr, 0), data, size));
}

void PutBig(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void PutChunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
    PutBig(out, static_cast<uint32_t>(data.size()));
    const size_t typeStart = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    PutBig(out, Crc32(out.data() + typeStart, out.size() - typeStart));
}

std::vector<uint8_t> HeaderOf(int width, int height) {
    std::vector<uint8_t> header;
    PutBig(header, static_cast<uint32_t>(width));
    PutBig(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {BitDepth, RgbaColourType, 0, 0, 0});  // deflate, adaptive filters, no interlace
    return header;
}

// One row of straight RGBA bytes, from Cairo's premultiplied native words,
// each pixel repeated scale times.
void RgbaRow(const uint32_t* pixels, int width, int scale, uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        const uint32_t pixel = pixels[x];
        const uint32_t alpha = pixel >> 24;
        uint8_t rgba[BytesPerPixel] = {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                                       static_cast<uint8_t>(pixel), static_cast<uint8_t>(alpha)};
        if (alpha != 255 && alpha != 0) {
            for (int channel = 0; channel < 3; ++channel) {
                rgba[channel] = static_cast<uint8_t>(std::min<uint32_t>(255, (rgba[channel] * 255u + alpha / 2) / alpha));
            }
        }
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
constexpr size_t FirstOutputRoom = 1 << 20;

int LevelOf(PngCompression compression) {
    return compression == PngCompression::Quick ? Z_BEST_SPEED : Z_DEFAULT_COMPRESSION;
}

// The canvas's pixels, each magnified scale times, as the contents of one
// IDAT chunk; streamed through deflate row by row.
bool CompressedImage(const Canvas& canvas, int scale, PngCompression compression, std::vector<uint8_t>& imageData,
                     std::string* error) {
    if (canvas.Width() <= 0 || canvas.Height() <= 0) {
        return Fail(error, "an empty canvas makes no PNG");
    }
    scale = std::max(scale, 1);
    cairo_surface_flush(canvas.Surface());
    const uint8_t* data = cairo_image_surface_get_data(canvas.Surface());
    const int stride = cairo_image_surface_get_stride(canvas.Surface());
    const size_t rowBytes = static_cast<size_t>(canvas.Width()) * static_cast<size_t>(scale) * BytesPerPixel;
    std::vector<uint8_t> row(rowBytes + 1, FilterNone);
    std::vector<uint8_t> repeat(rowBytes + 1, 0);
    repeat[0] = FilterUp;

    z_stream stream{};
    if (deflateInit(&stream, LevelOf(compression)) != Z_OK) {
        return Fail(error, "compressing the image failed");
    }
    // Room for the output grows as deflate asks for it.
    imageData.resize(std::min<size_t>(rowBytes * static_cast<size_t>(canvas.Height()), FirstOutputRoom) + 64);
    stream.next_out = imageData.data();
    stream.avail_out = static_cast<uInt>(imageData.size());
    auto feed = [&](std::vector<uint8_t>& bytes, int flush) {
        stream.next_in = bytes.data();
        stream.avail_in = static_cast<uInt>(bytes.size());
        while (true) {
            if (stream.avail_out == 0) {
                const size_t used = imageData.size();
                imageData.resize(2 * used);
                stream.next_out = imageData.data() + used;
                stream.avail_out = static_cast<uInt>(imageData.size() - used);
            }
            const int result = deflate(&stream, flush);
            if (result == Z_STREAM_END) {
                return true;
            }
            if (result != Z_OK && result != Z_BUF_ERROR) {
                return false;
            }
            if (flush != Z_FINISH && stream.avail_in == 0 && stream.avail_out != 0) {
                return true;
            }
        }
    };
    bool compressed = true;
    for (int y = 0; y < canvas.Height() && compressed; ++y) {
        RgbaRow(reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride), canvas.Width(), scale,
                row.data() + 1);
        const bool last = y == canvas.Height() - 1;
        compressed = feed(row, last && scale == 1 ? Z_FINISH : Z_NO_FLUSH);
        for (int copy = 1; copy < scale && compressed; ++copy) {
            compressed = feed(repeat, last && copy == scale - 1 ? Z_FINISH : Z_NO_FLUSH);
        }
    }
    imageData.resize(stream.total_out);
    deflateEnd(&stream);
    return compressed || Fail(error, "compressing the image failed");
}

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
    int left = after.Width(), top = after.Height(), right = -1, bottom = -1;
    for (int y = 0; y < after.Height(); ++y) {
        const auto* beforeRow = reinterpret_cast<const uint32_t*>(beforeData + static_cast<ptrdiff_t>(y) * beforeStride);
        const auto* afterRow = reinterpret_cast<const uint32_t*>(afterData + static_cast<ptrdiff_t>(y) * afterStride);
        for (int x = 0; x < after.Width(); ++x) {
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
    for (int row = 0; row < part.Height(); ++row) {
        for (int column = 0; column < part.Width(); ++column) {
            if (partRow(row)[column] != beforeRow(row)[column] && partRow(row)[column] >> 24 != 0xFF) {
                return false;
            }
        }
    }
    for (int row = 0; row < part.Height(); ++row) {
        for (int column = 0; column < part.Width(); ++column) {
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
    std::vector<uint8_t> imageData;
    if (!CompressedImage(canvas, scale, compression, imageData, error)) {
        return false;
    }
    scale = std::max(scale, 1);
    std::vector<uint8_t> out(std::begin(Signature), std::end(Signature));
    PutChunk(out, "IHDR", HeaderOf(canvas.Width() * scale, canvas.Height() * scale));
    PutChunk(out, "IDAT", imageData);
    PutChunk(out, "IEND", {});
    return WriteFile(path, out, error);
}

// Where every changed pixel ends opaque, the frame keeps only those pixels
// and is laid over the one before, which compresses the rest of its box to
// almost nothing; a frame that makes pixels (partly) transparent replaces its box.
bool AnimatedPng::AddFrame(const Canvas& frame, int delayMs, std::string* error) {
    delayMs = std::clamp(delayMs, 0, 65535);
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
    Frame encoded{{}, box.x, box.y, box.width, box.height, delayMs, laidOver};
    if (!CompressedImage(part, 1, compression, encoded.imageData, error)) {
        return false;
    }
    frames.push_back(std::move(encoded));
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
