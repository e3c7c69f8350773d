// The page's fonts: it has no fontconfig, so a face comes from the TrueType
// files built into the page (/fonts/<Family>-<Style>.ttf, the family without
// spaces), through Cairo's FreeType backend. A family the page lacks draws
// in Liberation Mono. Each face is opened once and kept for the page's life.
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <string>
#include <unistd.h>

#include "host/render/FontFace.h"

namespace {

constexpr const char* FontFolder = "/fonts/";
constexpr const char* FallbackFamily = "LiberationMono";

FT_Library Library() {
    static FT_Library library = [] {
        FT_Library made = nullptr;
        FT_Init_FreeType(&made);
        return made;
    }();
    return library;
}

std::string StyleName(const FontChoice& font) {
    if (font.bold && font.italic) {
        return "BoldItalic";
    }
    if (font.bold) {
        return "Bold";
    }
    return font.italic ? "Italic" : "Regular";
}

std::string FontFile(std::string family, const std::string& style) {
    std::erase(family, ' ');
    return FontFolder + family + "-" + style + ".ttf";
}

cairo_font_face_t* OpenFace(const std::string& path) {
    FT_Face face = nullptr;
    if (FT_New_Face(Library(), path.c_str(), 0, &face) != 0) {
        return nullptr;
    }
    return cairo_ft_font_face_create_for_ft_face(face, 0);
}

cairo_font_face_t* FaceOf(const FontChoice& font) {
    // By the face asked for: each file looked up once, for the page's file
    // system answers from script, a tenth of a millisecond a look.
    static std::map<std::string, cairo_font_face_t*> chosen;
    static std::map<std::string, cairo_font_face_t*> faces;
    const std::string style = StyleName(font);
    const std::string asked = font.family + "-" + style;
    if (const auto known = chosen.find(asked); known != chosen.end()) {
        return known->second;
    }
    std::string path = FontFile(font.family, style);
    if (access(path.c_str(), R_OK) != 0) {
        path = FontFile(FallbackFamily, style);
    }
    // The page carries the upright styles alone (its gauges name no other).
    if (access(path.c_str(), R_OK) != 0) {
        path = FontFile(FallbackFamily, font.bold ? "Bold" : "Regular");
    }
    auto found = faces.find(path);
    if (found == faces.end()) {
        found = faces.emplace(path, OpenFace(path)).first;
    }
    chosen.emplace(asked, found->second);
    return found->second;
}

}  // namespace

void SelectFontFace(cairo_t* cr, const FontChoice& font) {
    cairo_set_font_face(cr, FaceOf(font));
}
