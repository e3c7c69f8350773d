// gauge-art [--png] OUTDIR [GAUGE]
// Paints the bitmaps of one gauge (or of both) into OUTDIR/<gauge>/<id>.bmp;
// with --png also writes <id>.png previews beside them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BitmapPainter.h"
#include "BmpWriter.h"
#include "PaintedImage.h"
#include "Palette.h"
#include "PngPreview.h"

namespace {

const BitmapPainter* const paintersOfGauges[] = {draveloPainters, autopilotPainters};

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

bool WritePainter(const BitmapPainter& painter, const std::filesystem::path& outDir, bool png) {
    const std::filesystem::path dir = outDir / painter.gauge;
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    const IndexedImage image = QuantiseImage(PaintImage(painter));
    const std::filesystem::path bmp = dir / ResourceFileName(painter.resourceId, "bmp");
    if (!WriteIfChanged(bmp, EncodeBmp(image))) {
        std::fprintf(stderr, "gauge-art: cannot write %s\n", bmp.c_str());
        return false;
    }
    const std::filesystem::path preview = dir / ResourceFileName(painter.resourceId, "png");
    if (png && !WritePngPreview(image, preview.string())) {
        std::fprintf(stderr, "gauge-art: cannot write %s\n", preview.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool png = false;
    if (!args.empty() && args.front() == "--png") {
        png = true;
        args.erase(args.begin());
    }
    if (args.empty() || args.size() > 2) {
        std::fprintf(stderr, "usage: gauge-art [--png] OUTDIR [GAUGE]\n");
        return 2;
    }
    const std::filesystem::path outDir = args[0];
    const std::string gauge = args.size() == 2 ? args[1] : "";

    bool found = false;
    bool ok = true;
    for (const BitmapPainter* painters : paintersOfGauges) {
        for (const BitmapPainter* painter = painters; painter->paint != nullptr; ++painter) {
            if (!gauge.empty() && gauge != painter->gauge) continue;
            found = true;
            ok = WritePainter(*painter, outDir, png) && ok;
        }
    }
    if (!found && !gauge.empty()) {
        std::fprintf(stderr, "gauge-art: no bitmaps for gauge %s\n", gauge.c_str());
        return 1;
    }
    return ok ? 0 : 1;
}
