// <gauge>-art [--png] OUTDIR
// Paints the bitmaps of the gauge it is built for into OUTDIR/<id>.bmp, and
// with --png also <id>.png previews beside them. OUTDIR then holds the
// gauge's bitmaps and nothing else: the builds take the list of bitmaps from
// it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "art/BitmapPainter.h"
#include "art/BmpWriter.h"
#include "art/PaintedImage.h"
#include "art/Palette.h"
#include "art/PngPreview.h"
#include "usage/ProgramUsage.h"

namespace {

std::string ResourceFileName(int resourceId, const char* extension) {
    char name[32];
    std::snprintf(name, sizeof name, "0x%04x.%s", static_cast<unsigned>(resourceId), extension);
    return name;
}

// Leaves an unchanged file alone so that nothing downstream rebuilds.
bool WriteIfChanged(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ifstream existing(path, std::ios::binary);
    if (existing) {
        const std::vector<std::uint8_t> old((std::istreambuf_iterator<char>(existing)), {});
        if (old == bytes) return true;
    }
    existing.close();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool WritePainter(const BitmapPainter& painter, const std::filesystem::path& dir, bool png) {
    const IndexedImage image = QuantiseImage(PaintImage(painter));
    const std::filesystem::path bmp = dir / ResourceFileName(painter.bitmap.id, "bmp");
    if (!WriteIfChanged(bmp, EncodeBmp(image))) {
        std::fprintf(stderr, "gauge art: cannot write %s\n", bmp.c_str());
        return false;
    }
    const std::filesystem::path preview = dir / ResourceFileName(painter.bitmap.id, "png");
    if (png && !WritePngPreview(image, preview.string())) {
        std::fprintf(stderr, "gauge art: cannot write %s\n", preview.c_str());
        return false;
    }
    return true;
}

// A bitmap left from a painter that is gone would otherwise ship on.
void RemoveOthers(const std::filesystem::path& dir, const std::set<std::string>& painted) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        const std::string name = entry.path().filename().string();
        const std::string extension = entry.path().extension().string();
        if (name.starts_with("0x") && (extension == ".bmp" || extension == ".png") && !painted.contains(name)) {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string name = std::filesystem::path(argv[0]).filename().string();
    const ProgramUsage program{name.c_str(), "[--png] OUTDIR",
                               "Paints the gauge's bitmaps into OUTDIR/<id>.bmp, with --png also <id>.png previews."};
    if (const std::optional<int> help = AnswerHelp(program, argc, argv)) {
        return *help;
    }
    std::vector<std::string> args(argv + 1, argv + argc);
    bool png = false;
    if (!args.empty() && args.front() == "--png") {
        png = true;
        args.erase(args.begin());
    }
    if (args.size() != 1 || args[0].starts_with("-")) {
        return Misused(program, args.size() != 1 ? "one output folder" : "unknown option '" + args[0] + "'");
    }
    const std::filesystem::path dir = args[0];
    std::error_code error;
    std::filesystem::create_directories(dir, error);

    bool ok = true;
    std::set<std::string> painted;
    for (const BitmapPainter* painter = gaugePainters; painter->paint != nullptr; ++painter) {
        ok = WritePainter(*painter, dir, png) && ok;
        painted.insert(ResourceFileName(painter->bitmap.id, "bmp"));
        if (png) painted.insert(ResourceFileName(painter->bitmap.id, "png"));
    }
    RemoveOthers(dir, painted);
    return ok ? 0 : 1;
}
