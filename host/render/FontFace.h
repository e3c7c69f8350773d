#pragma once

#include "art/FontOptions.h"
#include "host/render/FontChoice.h"

typedef struct _cairo cairo_t;

// Selects the font's face for the context's text: through fontconfig
// natively; the page, which has no fontconfig, links its own version that
// opens the TrueType files built into it (web/app/WebFonts.cpp).
void SelectFontFace(cairo_t* cr, const FontChoice& font);

