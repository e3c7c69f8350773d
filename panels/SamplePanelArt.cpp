// sample-panel-art OUT.bmp: paints the sample panel's background as an 8-bit
// bitmap, the same bytes on every run. No pixel is pure black: that would
// show the view through the panel.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <numbers>
#include <vector>

#include "art/BitmapPainter.h"
#include "art/BmpWriter.h"
#include "art/FontOptions.h"
#include "art/PaintedImage.h"
#include "art/Palette.h"
#include "usage/ProgramUsage.h"

namespace {

constexpr int Width = 1024;
constexpr int Height = 512;
void Screw(cairo_t* cr, double x, double y) {
    cairo_new_path(cr);
    cairo_arc(cr, x, y, 6.0, 0, 2 * std::numbers::pi);
    cairo_set_source_rgb(cr, 0.55, 0.56, 0.58);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.22, 0.23, 0.25);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_move_to(cr, x - 4.0, y - 2.0);
    cairo_line_to(cr, x + 4.0, y + 2.0);
    cairo_stroke(cr);
}

// A recessed plate where a gauge sits, in pixels.
void Recess(cairo_t* cr, double x, double y, double width, double height) {
    cairo_rectangle(cr, x, y, width, height);
    cairo_set_source_rgb(cr, 0.16, 0.17, 0.19);
    cairo_fill(cr);
    cairo_set_line_width(cr, 2.0);
    cairo_move_to(cr, x, y + height);
    cairo_line_to(cr, x + width, y + height);
    cairo_line_to(cr, x + width, y);
    cairo_set_source_rgb(cr, 0.46, 0.48, 0.52);
    cairo_stroke(cr);
    cairo_move_to(cr, x, y + height);
    cairo_line_to(cr, x, y);
    cairo_line_to(cr, x + width, y);
    cairo_set_source_rgb(cr, 0.10, 0.10, 0.12);
    cairo_stroke(cr);
}

void Label(cairo_t* cr, double centreX, double y, const char* text) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 13.0);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    cairo_move_to(cr, centreX - extents.x_advance / 2.0, y);
    cairo_set_source_rgb(cr, 0.86, 0.86, 0.80);
    cairo_show_text(cr, text);
}

void PaintPanel(cairo_t* cr) {
    SetPlainFontOptions(cr);

    cairo_pattern_t* metal = cairo_pattern_create_linear(0, 0, 0, Height);
    cairo_pattern_add_color_stop_rgb(metal, 0.0, 0.33, 0.36, 0.40);
    cairo_pattern_add_color_stop_rgb(metal, 1.0, 0.22, 0.24, 0.27);
    cairo_set_source(cr, metal);
    cairo_paint(cr);
    cairo_pattern_destroy(metal);

    // The glareshield across the top.
    cairo_rectangle(cr, 0, 0, Width, 56);
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.13);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 56, Width, 4);
    cairo_set_source_rgb(cr, 0.40, 0.41, 0.43);
    cairo_fill(cr);

    // Plates under the gauges, in pixels from the configuration's units x 0.8.
    Recess(cr, 40, 86, 196, 200);
    Recess(cr, 254, 78, 436, 246);
    Recess(cr, 750, 110, 212, 212);
    Label(cr, 138, 306, "NAV BEARING");
    Label(cr, 472, 344, "AUTOPILOT  (SHIFT+2: POP-UP)");
    Label(cr, 856, 342, "CLOCK");

    // A switch row along the bottom.
    for (int i = 0; i < 8; ++i) {
        const double x = 90.0 + i * 110.0;
        cairo_rectangle(cr, x - 14, 420, 28, 40);
        cairo_set_source_rgb(cr, 0.15, 0.16, 0.18);
        cairo_fill(cr);
        cairo_rectangle(cr, x - 6, 426, 12, 18);
        cairo_set_source_rgb(cr, 0.78, 0.78, 0.74);
        cairo_fill(cr);
    }
    Label(cr, Width / 2.0, 490, "SAMPLE PANEL");

    for (double x : {16.0, Width - 16.0}) {
        for (double y : {76.0, Height - 16.0}) {
            Screw(cr, x, y);
        }
    }
}

}  // namespace

constexpr ProgramUsage Program{"sample-panel-art", "OUT.bmp",
                               "Paints the sample panel's background as an 8-bit bitmap, the same bytes on every "
                               "run."};

int main(int argc, char** argv) {
    if (const std::optional<int> help = AnswerHelp(Program, argc, argv)) {
        return *help;
    }
    if (argc != 2 || argv[1][0] == '-') {
        return Misused(Program, argc != 2 ? "one output file" : std::string("unknown option '") + argv[1] + "'");
    }
    const BitmapPainter painter{.bitmap = {.id = 0, .size = {Width, Height}}, .paint = PaintPanel};
    const std::vector<std::uint8_t> bytes = EncodeBmp(QuantiseImage(PaintImage(painter)));
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "sample-panel-art: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
