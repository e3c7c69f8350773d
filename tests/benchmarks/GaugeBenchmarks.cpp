// What the host pays for each gauge on every panel update and timer tick:
// the element update with its callbacks, the bearing callback alone, and the
// autopilot's servo loop engaged; and what a render of each face, and of the
// sample panel's window as a live view draws it, costs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "host/Panel.h"
#include "host/PanelHost.h"
#include "host/render/PanelRenderer.h"
#include "host/render/PanelWindowRenderer.h"
#include "tests/benchmarks/BenchmarkPanels.h"
#include "winshim/ShimControl.h"

namespace {

void BearingUpdate(benchmark::State& state) {
    PanelHost host;
    InstallBearingAwayFromStations(host);
    for (auto _ : state) {
        host.Update();
    }
    host.Kill();
}
BENCHMARK(BearingUpdate);

// The arrow's callback as the host calls it, without the rest of the update.
void RelativeBearingCallback(benchmark::State& state) {
    PanelHost host;
    InstallBearingAwayFromStations(host);
    auto* arrow = reinterpret_cast<SpriteElement*>(host.Elements().at(1).record);
    ModuleVariable& heading = arrow->angleVariable;
    heading.value = 47.0;
    const ElementCallback callback = arrow->angleCallback;
    for (auto _ : state) {
        benchmark::DoNotOptimize(callback(&heading));
    }
    host.Kill();
}
BENCHMARK(RelativeBearingCallback);

// An engaged autopilot: the element update and one servo run sending three
// commands, as every panel update does.
void AutopilotEngagedUpdate(benchmark::State& state) {
    PanelHost host;
    InstallEngagedAutopilot(host);
    double time = 0.0;
    for (auto _ : state) {
        time += 0.055;
        host.SetVariable(TimeToken, time);
        host.Update();
        if (host.KeyEvents().size() > 100000) {
            state.PauseTiming();
            host.TakeKeyEvents();
            state.ResumeTiming();
        }
    }
    host.Kill();
}
BENCHMARK(AutopilotEngagedUpdate);

// A face as the bench's render command draws and writes it at scale 1 with
// the renderer it keeps: the drawing, the straight colours, the compression
// and the whole-file write (a temporary file renamed over the last one).
void FaceRender(benchmark::State& state, void (*install)(PanelHost&)) {
    PanelHost host;
    install(host);
    host.Update();
    PanelRenderer renderer(host);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("face-render-" + std::to_string(getpid()) + ".png")).string();
    for (auto _ : state) {
        if (!renderer.RenderPng(path).empty()) {
            state.SkipWithError("the face cannot be drawn");
            break;
        }
    }
    std::filesystem::remove(path);
    host.Kill();
}
BENCHMARK_CAPTURE(FaceRender, dravelo, InstallBearingAwayFromStations)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FaceRender, autopilot, InstallEngagedAutopilot)->Unit(benchmark::kMillisecond);

// The sample panel's main window frame after frame with the renderer a live
// view keeps: unchanged (the faces drawn and compared only), and with the
// aircraft turning a degree a frame (the window composed again). The panel
// is the native build's, beside the bench's bin folder.
// How the sample panel's window moves from frame to frame.
enum class WindowMotion { None, Turning, Flying };

void SampleWindowFrame(benchmark::State& state, WindowMotion motion) {
    WinShim::Reset(true);
    Panel panel;
    const std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    panel.Open((bin.parent_path() / "panels" / "sample" / "panel.cfg").string());
    if (panel.Windows().empty()) {
        state.SkipWithError("no sample panel beside the bin folder");
        return;
    }
    panel.Update();
    PanelWindowRenderer renderer(panel, 0);
    renderer.Render();
    double heading = 0.0;
    for (auto _ : state) {
        if (motion != WindowMotion::None) {
            heading += 1.0;
            panel.Simulator().SetVariable(AircraftHeadingToken, heading);
        }
        // Every face of the autopilot that moves in flight: the horizon, the heading cards.
        if (motion == WindowMotion::Flying) {
            panel.Simulator().SetVariable(GyroHeadingToken, heading);
            panel.Simulator().SetVariable(PitchAttitudeToken, 5.0 * std::sin(heading / 10.0));
            panel.Simulator().SetVariable(BankAngleToken, 20.0 * std::cos(heading / 15.0));
        }
        if (motion != WindowMotion::None) {
            panel.Update();
        }
        renderer.Render();
        if (renderer.Redrawn() != (motion != WindowMotion::None) || !renderer.Problems().empty()) {
            state.SkipWithError("the window was not drawn as the case means");
            break;
        }
    }
}
BENCHMARK_CAPTURE(SampleWindowFrame, unchanged, WindowMotion::None)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SampleWindowFrame, turning, WindowMotion::Turning)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SampleWindowFrame, flying, WindowMotion::Flying)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
