// png-animate [--backdrop RRGGBB] OUT.png DELAY_MS FRAME.png...: joins PNG
// frames of one size into an animated PNG that loops for ever, DELAY_MS per
// frame. With a backdrop each frame is laid on that colour first, as on a
// panel; an opaque animation stores each frame's changes far smaller.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/render/PngWriter.h"
#include "usage/ProgramUsage.h"

namespace {

constexpr ProgramUsage Program{"png-animate", "[--backdrop RRGGBB] OUT.png DELAY_MS FRAME.png...",
                               "Joins PNG frames of one size into an animated PNG that loops for ever, DELAY_MS "
                               "per frame,\neach laid on the backdrop colour first if one is given."};

int Usage() {
    return Misused(Program, "too few arguments");
}

bool ReadNumber(const char* text, int base, long lowest, long highest, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, base);
    return *text != '\0' && *end == '\0' && value >= lowest && value <= highest;
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> help = AnswerHelp(Program, argc, argv)) {
        return *help;
    }
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-' && std::string(argv[i]) != "--backdrop") {
            return Misused(Program, std::string("unknown option '") + argv[i] + "'");
        }
    }
    int next = 1;
    long backdrop = -1;
    if (argc > 2 && std::string(argv[1]) == "--backdrop") {
        if (!ReadNumber(argv[2], 16, 0, 0xFFFFFF, backdrop)) {
            std::fprintf(stderr, "png-animate: the backdrop is a colour RRGGBB, not '%s'\n", argv[2]);
            return 2;
        }
        next = 3;
    }
    if (argc - next < 3) {
        return Usage();
    }
    const char* out = argv[next];
    long delayMs = 0;
    if (!ReadNumber(argv[next + 1], 10, 0, 65535, delayMs)) {
        std::fprintf(stderr, "png-animate: DELAY_MS must be 0 to 65535, not '%s'\n", argv[next + 1]);
        return 2;
    }
    AnimatedPng animation(PngCompression::Compact);
    std::string error;
    for (int i = next + 2; i < argc; ++i) {
        Canvas frame = Canvas::ReadPng(argv[i], &error);
        if (frame.Width() > 0 && backdrop >= 0) {
            frame = frame.LaidOn(static_cast<uint32_t>(backdrop));
        }
        if (frame.Width() == 0 || !animation.AddFrame(frame, static_cast<int>(delayMs), &error)) {
            std::fprintf(stderr, "png-animate: %s: %s\n", argv[i], error.c_str());
            return 2;
        }
    }
    if (!animation.Write(out, &error)) {
        std::fprintf(stderr, "png-animate: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
