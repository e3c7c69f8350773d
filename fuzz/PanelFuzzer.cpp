#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzInvariant.h"
#include "host/GaugeFiles.h"
#include "host/Panel.h"
#include "host/PanelHost.h"
#include "host/render/PanelWindowRenderer.h"
#include "host/render/PngWriter.h"
#include "winshim/ShimControl.h"

// Random panels laid out, updated, clicked and drawn, each window added to
// an animation as the bench's frame command does. The input is the
// panel.cfg, then optionally a line "#BMP" and the bytes of fuzz.bmp beside
// it; the folder also holds bg.bmp, a small bitmap. The gauges are the
// build's own modules beside the target, linked into a gauges folder of its
// own so that no other module there can be named.

namespace {

constexpr std::string_view BitmapMark = "\n#BMP\n";

void Check(bool holds, const char* what) {
    if (!holds) {
        BrokenInvariant("panel", what);
    }
}

// A 24-bit bitmap of one colour.
std::string SmallBitmap(int width, int height) {
    const int stride = (width * 3 + 3) & ~3;
    std::string file(54 + static_cast<size_t>(stride) * height, '\x40');
    const auto put = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            file[at + i] = static_cast<char>(value >> (8 * i));
        }
    };
    file.replace(0, 54, 54, '\0');
    file[0] = 'B';
    file[1] = 'M';
    put(2, static_cast<uint32_t>(file.size()));
    put(10, 54);
    put(14, 40);
    put(18, static_cast<uint32_t>(width));
    put(22, static_cast<uint32_t>(height));
    file[26] = 1;
    file[28] = 24;
    return file;
}

const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern = "/tmp/panel-fuzz-XXXXXX";
        Check(mkdtemp(pattern.data()) != nullptr, "no scratch folder");
        std::ofstream(pattern + "/bg.bmp", std::ios::binary) << SmallBitmap(64, 40);
        // Kept past the statics' destruction, for the removal at exit.
        static const std::string* const removed = new std::string(pattern);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*removed, ignored);
        });
        return pattern;
    }();
    return folder;
}

std::vector<std::string> GaugeFiles() {
    std::vector<std::string> files;
    const std::string_view listed = PANEL_FUZZ_GAUGES;
    for (size_t at = 0; at <= listed.size();) {
        const size_t end = std::min(listed.find(':', at), listed.size());
        if (end > at) {
            files.emplace_back(listed.substr(at, end - at));
        }
        at = end + 1;
    }
    return files;
}

// The build's gauges stay mapped: libFuzzer reads the coverage counters of
// each instrumented module after every input, and a panel's close would
// unmap them. Their statics then carry from panel to panel.
const std::string& GaugeFolder() {
    static const std::string folder = [] {
        const std::string gauges = Folder() + "/gauges";
        std::filesystem::create_directory(gauges);
        for (const std::string& file : GaugeFiles()) {
            const std::string module = PanelHost::ModuleFolder() + "/" + file;
            std::error_code ignored;
            std::filesystem::create_symlink(module, gauges + "/" + file, ignored);
            dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        }
        return gauges;
    }();
    return folder;
}

void Draw(const Panel& panel) {
    for (size_t window = 0; window < panel.Windows().size(); ++window) {
        const PixelSize pixels = panel.Windows()[window].pixels;
        Check(pixels.width >= 1 && pixels.height >= 1 && pixels.width <= MaximumWindowSide &&
                  pixels.height <= MaximumWindowSide,
              "a window beyond its bounds");
        const RenderResult rendered = RenderPanelWindow(panel, window);
        for (const std::string& problem : rendered.problems) {
            Check(!problem.starts_with("drawing failed") && !problem.starts_with("no picture"),
                  "a window that cannot be drawn");
        }
        AnimatedPng animation;
        std::string error;
        Check(animation.AddFrame(rendered.canvas, 50, &error), "a frame refused");
    }
}

void ClickEveryGauge(Panel& panel) {
    for (const PanelGauge& gauge : panel.Gauges()) {
        panel.Click(gauge.window, gauge.box.x + gauge.box.width / 2, gauge.box.y + gauge.box.height / 2);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& gauges = GaugeFolder();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t mark = input.find(BitmapMark);
    const std::string config = Folder() + "/panel.cfg";
    const std::string bitmap = Folder() + "/fuzz.bmp";
    std::ofstream(config, std::ios::binary | std::ios::trunc) << input.substr(0, mark);
    std::remove(bitmap.c_str());
    if (mark != std::string_view::npos) {
        std::ofstream(bitmap, std::ios::binary) << input.substr(mark + BitmapMark.size());
    }
    {
        Panel panel;
        panel.SetGaugeFolders({gauges, ".so", {}});
        panel.Open(config);
        for (const std::string& warning : panel.Warnings()) {
            Check(warning.size() <= 1200, "a warning longer than 1200 bytes");
        }
        panel.Update();
        ClickEveryGauge(panel);
        panel.AdvanceTime(60);
        panel.Update();
        Draw(panel);
        panel.TakeErrors();
    }
    WinShim::Reset(true);
    return 0;
}
