#pragma once

#include <cstdint>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

// An ARGB image that the renderer draws into: transparent where nothing is
// painted. Owns its Cairo surface; movable, not copyable.
class Canvas {
public:
    Canvas(int width, int height);
    explicit Canvas(cairo_surface_t* adopted);  // takes over an image surface
    ~Canvas();
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int Width() const;
    int Height() const;
    cairo_surface_t* Surface() const { return surface; }

    // Straight (not premultiplied) 0xAARRGGBB; 0 outside the canvas.
    uint32_t Pixel(int x, int y) const;

    // Each pixel repeated scale x scale times, for people to look at.
    Canvas Magnified(int scale) const;
    // A copy of a part; transparent where the part lies outside the canvas.
    Canvas Cropped(int x, int y, int width, int height) const;
    // A copy laid on an opaque colour 0xRRGGBB, as on a panel.
    Canvas LaidOn(uint32_t rgb) const;

    // A PNG file read back, or a 0 x 0 canvas with the reason.
    static Canvas ReadPng(const std::string& path, std::string* error = nullptr);

private:
    cairo_surface_t* surface;
};
