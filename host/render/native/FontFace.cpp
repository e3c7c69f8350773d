#include "host/render/FontFace.h"

#include <cairo.h>

void SelectFontFace(cairo_t* cr, const FontChoice& font) {
    cairo_select_font_face(cr, font.family.c_str(), font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}
