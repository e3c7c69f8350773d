#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "host/render/FontChoice.h"
#include "host/render/PngWriter.h"
#include "tests/render/RenderTestSupport.h"

// What the renderer hands out: PNG and animated PNG files, magnified
// pictures, the picture of the host's PlotElements, the bench's render
// command, and the fonts it draws strings in.

namespace {

std::string TempPath(const std::string& name) {
    return testing::TempDir() + "render-" + testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + name;
}

// A canvas filled with one straight ARGB colour, with a box of another.
Canvas Filled(int width, int height, uint32_t colour, PixelBox box = {}, uint32_t boxColour = 0) {
    Canvas canvas(width, height);
    cairo_t* cr = cairo_create(canvas.Surface());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    auto paint = [&](uint32_t c) {
        cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                              (c >> 24) / 255.0);
    };
    paint(colour);
    cairo_paint(cr);
    paint(boxColour);
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_fill(cr);
    cairo_destroy(cr);
    return canvas;
}

void ExpectSamePixels(const Canvas& actual, const Canvas& expected, const std::string& what) {
    ASSERT_EQ(actual.Width(), expected.Width()) << what;
    ASSERT_EQ(actual.Height(), expected.Height()) << what;
    EXPECT_EQ(Describe(ChangedPixels(expected, actual)), "none") << what;
}

struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
};

uint32_t Big(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

// The file's chunks; every CRC checked with zlib's.
std::vector<Chunk> ReadChunks(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<Chunk> chunks;
    if (bytes.size() < 8 || std::memcmp(bytes.data(), signature, 8) != 0) {
        ADD_FAILURE() << path << " has no PNG signature";
        return chunks;
    }
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const uint32_t length = Big(&bytes[at]);
        EXPECT_LE(at + 12 + length, bytes.size());
        if (at + 12 + length > bytes.size()) {
            break;
        }
        const uint32_t crc = static_cast<uint32_t>(crc32(0, &bytes[at + 4], length + 4));
        Chunk chunk{std::string(reinterpret_cast<const char*>(&bytes[at + 4]), 4),
                    {bytes.begin() + static_cast<long>(at + 8), bytes.begin() + static_cast<long>(at + 8 + length)}};
        EXPECT_EQ(crc, Big(&bytes[at + 8 + length])) << chunk.type << " chunk at " << at;
        chunks.push_back(std::move(chunk));
        at += 12 + length;
    }
    return chunks;
}

void PutChunk(std::vector<uint8_t>& out, const std::string& type, const std::vector<uint8_t>& data) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(data.size() >> shift));
    }
    std::vector<uint8_t> body(type.begin(), type.end());
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    const auto crc = static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size())));
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(crc >> shift));
    }
}

// One later frame of an animation as a PNG of its own: the first frame's
// IHDR with the frame's size, and the fdAT contents as its image.
Canvas FrameAlone(const std::vector<uint8_t>& header, const Chunk& frameControl, const Chunk& frameData,
                  const std::string& path) {
    std::vector<uint8_t> ownHeader = header;
    std::copy(frameControl.data.begin() + 4, frameControl.data.begin() + 12, ownHeader.begin());
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(png, "IHDR", ownHeader);
    PutChunk(png, "IDAT", {frameData.data.begin() + 4, frameData.data.end()});
    PutChunk(png, "IEND", {});
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                 static_cast<std::streamsize>(png.size()));
    return Canvas::ReadPng(path);
}

// Transparent, half-transparent and opaque pixels come back as written.
TEST(PngOutput, ReadsBackAsWritten) {
    const Canvas canvas = Filled(9, 7, 0x00000000, {2, 1, 4, 3}, 0xFF3366CC);
    const std::string path = TempPath("round.png");
    ASSERT_TRUE(WritePng(canvas, path));
    ExpectSamePixels(Canvas::ReadPng(path), canvas, path);
    const Canvas translucent = Filled(3, 2, 0x80FF8000);
    ASSERT_TRUE(WritePng(translucent, path));
    const uint32_t back = Canvas::ReadPng(path).Pixel(1, 1);
    EXPECT_EQ(AlphaOf(back), 0x80);
    EXPECT_NEAR(RedOf(back), 0xFF, 2);
    EXPECT_NEAR(GreenOf(back), 0x80, 2);
    EXPECT_EQ(BlueOf(back), 0);
    EXPECT_FALSE(WritePng(canvas, "/nonexistent-folder/x.png"));
}

// A whole face, with every kind of picture in it, survives the encoder's
// row filters.
TEST_F(AutopilotRender, FaceReadsBackFromItsPng) {
    const Canvas face = RenderWith({5, -7, 9, 3, -11}, {{BankAngleToken, 12}, {PitchAttitudeToken, 4}, {VacuumToken, 4.4}});
    const std::string path = TempPath("face.png");
    ASSERT_TRUE(WritePng(face, path));
    ExpectSamePixels(Canvas::ReadPng(path), face, path);
}

// Each frame keeps only the box that changed: laid over the frame before
// where every change is opaque, replacing its box where a change uncovers
// transparency; an unchanged frame lengthens the one before. Composed as a
// viewer composes them, the frames give back every picture.
TEST(PngOutput, AnimationGivesBackEveryFrame) {
    const Canvas first = Filled(20, 12, 0x00000000, {1, 1, 5, 5}, 0xFF0000FF);
    const Canvas second = Filled(20, 12, 0x00000000, {1, 1, 5, 5}, 0xFF0000FF);
    cairo_t* cr = cairo_create(second.Surface());
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 10, 4, 1, 1);
    cairo_rectangle(cr, 12, 6, 1, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    const Canvas third = Filled(20, 12, 0x00000000, {10, 4, 3, 3}, 0xFFFF0000);  // the blue box uncovered
    const Canvas fourth = Filled(20, 12, 0xFF00FF00);
    const std::vector<const Canvas*> pictures = {&first, &second, &third, &fourth};

    AnimatedPng animation;
    ASSERT_TRUE(animation.AddFrame(first, 100));
    ASSERT_TRUE(animation.AddFrame(second, 100));
    ASSERT_TRUE(animation.AddFrame(second, 100));
    ASSERT_TRUE(animation.AddFrame(third, 70));
    ASSERT_TRUE(animation.AddFrame(fourth, 50));
    std::string error;
    EXPECT_FALSE(animation.AddFrame(Filled(5, 5, 0), 100, &error));
    EXPECT_NE(error.find("5 x 5"), std::string::npos) << error;
    EXPECT_EQ(animation.FrameCount(), 4u);
    const std::string path = TempPath("animation.png");
    ASSERT_TRUE(animation.Write(path, &error)) << error;

    const std::vector<Chunk> chunks = ReadChunks(path);
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks.front().type, "IHDR");
    EXPECT_EQ(chunks.back().type, "IEND");
    EXPECT_EQ(chunks[1].type, "acTL");
    EXPECT_EQ(Big(&chunks[1].data[0]), 4u);  // frames
    EXPECT_EQ(Big(&chunks[1].data[4]), 0u);  // loops for ever

    std::vector<std::string> order;
    std::vector<const Chunk*> controls;
    std::vector<const Chunk*> data;
    uint32_t sequence = 0;
    for (const Chunk& chunk : chunks) {
        order.push_back(chunk.type);
        if (chunk.type == "fcTL" || chunk.type == "fdAT") {
            EXPECT_EQ(Big(chunk.data.data()), sequence++) << "sequence number of a " << chunk.type;
            (chunk.type == "fcTL" ? controls : data).push_back(&chunk);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"IHDR", "acTL", "fcTL", "IDAT", "fcTL", "fdAT", "fcTL", "fdAT",
                                               "fcTL", "fdAT", "IEND"}));
    ASSERT_EQ(controls.size(), 4u);
    ASSERT_EQ(data.size(), 3u);
    struct Control {
        uint32_t x, y, width, height;
        double delayMs;
        int dispose, blend;
        bool operator==(const Control&) const = default;
    };
    auto control = [](const Chunk& chunk) {
        const uint8_t* d = chunk.data.data();
        return Control{Big(d + 12), Big(d + 16), Big(d + 4), Big(d + 8), 1000.0 * (d[20] << 8 | d[21]) / (d[22] << 8 | d[23]),
                       d[24], d[25]};
    };
    EXPECT_EQ(control(*controls[0]), (Control{0, 0, 20, 12, 100, 0, 0}));
    EXPECT_EQ(control(*controls[1]), (Control{10, 4, 3, 3, 200, 0, 1})) << "laid over, twice as long";
    EXPECT_EQ(control(*controls[2]), (Control{1, 1, 12, 6, 70, 0, 0})) << "replacing its box";
    EXPECT_EQ(control(*controls[3]), (Control{0, 0, 20, 12, 50, 0, 1}));

    Canvas shown = Canvas::ReadPng(path);
    ExpectSamePixels(shown, first, "the default image");
    for (size_t i = 1; i < controls.size(); ++i) {
        const Control c = control(*controls[i]);
        const Canvas part = FrameAlone(chunks[0].data, *controls[i], *data[i - 1], TempPath("frame.png"));
        ASSERT_EQ(part.Width(), static_cast<int>(c.width));
        cairo_t* compose = cairo_create(shown.Surface());
        cairo_rectangle(compose, c.x, c.y, c.width, c.height);
        cairo_clip(compose);
        cairo_set_operator(compose, c.blend == 1 ? CAIRO_OPERATOR_OVER : CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(compose, part.Surface(), c.x, c.y);
        cairo_paint(compose);
        cairo_destroy(compose);
        ExpectSamePixels(shown, *pictures[i], "frame " + std::to_string(i + 1));
    }
}

TEST(PngOutput, MagnifiedRepeatsEveryPixel) {
    const Canvas small = Filled(3, 2, 0xFF102030, {1, 0, 1, 1}, 0x80FFFFFF);
    const Canvas big = small.Magnified(4);
    ASSERT_EQ(big.Width(), 12);
    ASSERT_EQ(big.Height(), 8);
    const auto wrong = PixelsWhere(big, [&](int x, int y) { return big.Pixel(x, y) != small.Pixel(x / 4, y / 4); });
    EXPECT_EQ(Describe(wrong), "none");
}

struct FontCase {
    const char* faceName;
    int32_t weight;
    const char* family;
    bool bold;
    bool italic;
};

void PrintTo(const FontCase& c, std::ostream* out) {
    *out << '"' << c.faceName << "\" " << c.weight;
}

class FontChoiceOf : public testing::TestWithParam<FontCase> {};

// Windows' face names carry their style; the core fonts become their free
// metric-compatible families.
TEST_P(FontChoiceOf, StandsInForTheWindowsFont) {
    const FontCase c = GetParam();
    const FontChoice font = ChooseFont(c.faceName, c.weight);
    EXPECT_EQ(font.family, c.family);
    EXPECT_EQ(font.bold, c.bold);
    EXPECT_EQ(font.italic, c.italic);
}

INSTANTIATE_TEST_SUITE_P(
    FaceNames, FontChoiceOf,
    testing::Values(FontCase{"Courier New Bold", 400, "Liberation Mono", true, false},
                    FontCase{"Courier New", 400, "Liberation Mono", false, false},
                    FontCase{"courier new", 700, "Liberation Mono", true, false},
                    FontCase{"Arial Italic", 400, "Liberation Sans", false, true},
                    FontCase{"Times New Roman Bold Italic", 0, "Liberation Serif", true, true},
                    FontCase{"DejaVu Sans", 600, "DejaVu Sans", true, false},
                    FontCase{"Bold", 400, "Bold", false, false}, FontCase{"", 400, "Liberation Mono", false, false}));

// The stations' own number font is found: the drawn digits are bold, as in
// the record's face name, and fill the window's height as a Windows font of
// that cell height would.
TEST_F(DraveloRender, NumberIsDrawnInTheRecordsFont) {
    InstallAndUpdate();
    SelectStation(18);
    host.Update();
    const Canvas face = RenderChecked(host);
    const auto ink = PixelsWhere(face, [&](int x, int y) {
        return x >= NumberBox.x && x < NumberBox.x + NumberBox.width && y >= NumberBox.y &&
               y < NumberBox.y + NumberBox.height && IsLight(face.Pixel(x, y));
    });
    int top = face.Height(), bottom = 0;
    for (const PixelPoint& p : ink) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // Digits stand about 0.66 of the em of a 48-pixel cell (em about 42).
    EXPECT_NEAR(bottom - top + 1, 28, 3);
    EXPECT_GT(ink.size(), 350u) << "bold strokes";
}

// A renderer kept from render to render draws each face as a new one would:
// its canvas and scratch start clear, its bitmaps follow the module, and it
// starts again from the picture it kept only while the elements before the
// first changed one are as they were: each state here changes elements
// late or early in the drawing order, or none.
TEST_F(AutopilotRender, AKeptRendererDrawsEveryFaceAsANewOneWould) {
    PanelRenderer kept(host);
    const std::vector<std::pair<int32_t, double>> states[] = {
        {{GyroHeadingToken, 0}, {HeldHeadingToken, 0}, {PitchAttitudeToken, 0}, {BankAngleToken, 0}},
        {{GyroHeadingToken, 123}, {HeldHeadingToken, 140}, {PitchAttitudeToken, -5}, {BankAngleToken, 15}},
        {{GyroHeadingToken, 310}, {HeldHeadingToken, 275}, {PitchAttitudeToken, 8}, {BankAngleToken, -25}},
        {{GyroHeadingToken, 310}, {HeldHeadingToken, 90}, {PitchAttitudeToken, 8}, {BankAngleToken, -25}},
        {{GyroHeadingToken, 45}, {HeldHeadingToken, 90}, {PitchAttitudeToken, 8}, {BankAngleToken, -25}},
        {{GyroHeadingToken, 45}, {HeldHeadingToken, 90}, {PitchAttitudeToken, 8}, {BankAngleToken, 30}},
        {{GyroHeadingToken, 45}, {HeldHeadingToken, 90}, {PitchAttitudeToken, 8}, {BankAngleToken, 30}},
        {{GyroHeadingToken, 45}, {HeldHeadingToken, 90}, {PitchAttitudeToken, -12}, {BankAngleToken, 30}},
        {{GyroHeadingToken, 45}, {HeldHeadingToken, 200}, {PitchAttitudeToken, -12}, {BankAngleToken, 30}},
    };
    for (size_t i = 0; i < std::size(states); ++i) {
        const Canvas fresh = RenderWith({}, states[i]);
        const Canvas& again = kept.Render();
        EXPECT_TRUE(kept.Problems().empty()) << JoinLines(kept.Problems());
        ExpectSamePixels(again, fresh, "state " + std::to_string(i));
    }
    host.Unload();
    std::string error;
    ASSERT_TRUE(host.Load("dravelo", &error)) << error;
    InstallAndUpdate();
    ExpectSamePixels(kept.Render(), RenderChecked(host), "dravelo drawn after the autopilot");
}

struct CommandRun {
    std::vector<std::string> lines;
    int exitStatus;
};

CommandRun RunCommand(const std::string& command) {
    CommandRun run{{}, -1};
    FILE* output = popen(command.c_str(), "r");
    if (output == nullptr) {
        return run;
    }
    char line[4096];
    while (std::fgets(line, sizeof line, output) != nullptr) {
        run.lines.emplace_back(line);
    }
    const int status = pclose(output);
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// "render PATH [SCALE]" writes what the host would show after the last update.
TEST_F(DraveloRender, BenchRendersTheFaceAfterTheLastUpdate) {
    const std::string script = TempPath("script.txt");
    const std::string picture = TempPath("face.png");
    std::ofstream(script) << "load dravelo\nrender " << picture << "\ninstall\nset 86 30\nclick 60 273\nupdate\n"
                          << "render " << picture << " 2\nrender " << picture << " 0\n";
    const CommandRun run = RunCommand(std::string(GAUGE_BENCH_PATH) + " " + script);
    ASSERT_EQ(run.lines.size(), 4u);  // the click prints its own line
    EXPECT_NE(run.lines[0].find("line 2: render: no face"), std::string::npos) << run.lines[0];
    EXPECT_EQ(run.lines[2], "{\"render\":{\"path\":\"" + picture + "\",\"width\":604,\"height\":632}}\n");
    EXPECT_NE(run.lines[3].find("line 8: scale"), std::string::npos) << run.lines[3];
    EXPECT_EQ(run.exitStatus, 1);

    host.SetVariable(AircraftHeadingToken, 30);
    host.Install();
    SelectStation(2);
    host.Update();
    ExpectSamePixels(Canvas::ReadPng(picture), RenderChecked(host).Magnified(2), picture);
}

// "frame" keeps each face drawn in memory, on a backdrop if asked;
// "animation" writes them as one animated PNG and starts the next; an
// unchanged face only lengthens the frame before.
TEST_F(DraveloRender, BenchJoinsFramesInMemory) {
    const std::string script = TempPath("frames.txt");
    const std::string first = TempPath("first.png");
    const std::string second = TempPath("second.png");
    std::ofstream(script) << "load dravelo\ninstall\nset 86 30\nupdate\nframe 40 303030\nframe 40 303030\n"
                          << "set 86 120\nupdate\nframe 60 303030\nanimation " << first << "\n"
                          << "frame 40\nanimation " << second << "\nanimation " << second << "\nframe 40 blue\n";
    const CommandRun run = RunCommand(std::string(GAUGE_BENCH_PATH) + " " + script);
    ASSERT_EQ(run.lines.size(), 4u);
    EXPECT_EQ(run.lines[0], "{\"animation\":{\"path\":\"" + first + "\",\"frames\":2,\"width\":302,\"height\":316}}\n");
    EXPECT_EQ(run.lines[1], "{\"animation\":{\"path\":\"" + second + "\",\"frames\":1,\"width\":302,\"height\":316}}\n");
    EXPECT_NE(run.lines[2].find("line 13: animation: an animation needs at least one frame"), std::string::npos)
        << run.lines[2];
    EXPECT_NE(run.lines[3].find("line 14: backdrop must be a colour RRGGBB"), std::string::npos) << run.lines[3];

    const std::vector<Chunk> chunks = ReadChunks(first);
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(Big(&chunks[1].data[0]), 2u);
    const uint8_t* control = chunks[2].data.data();
    EXPECT_EQ(control[20] << 8 | control[21], 80) << "two equal faces make one frame of 80 ms";
    host.SetVariable(AircraftHeadingToken, 30);
    host.Install();
    host.Update();
    ExpectSamePixels(Canvas::ReadPng(first), RenderChecked(host).LaidOn(0x303030), first);
    host.SetVariable(AircraftHeadingToken, 120);
    host.Update();
    ExpectSamePixels(Canvas::ReadPng(second), RenderChecked(host), second);
}

// png-animate joins frame files, on a backdrop if asked; frames of another
// size are refused.
TEST(PngAnimate, JoinsFramesOfOneSize) {
    const std::string a = TempPath("a.png");
    const std::string b = TempPath("b.png");
    const std::string small = TempPath("small.png");
    const std::string out = TempPath("out.png");
    ASSERT_TRUE(WritePng(Filled(8, 6, 0xFF000000), a));
    ASSERT_TRUE(WritePng(Filled(8, 6, 0xFFFFFFFF), b));
    ASSERT_TRUE(WritePng(Filled(4, 6, 0xFFFFFFFF), small));
    EXPECT_EQ(RunCommand(std::string(PNG_ANIMATE_PATH) + " " + out + " 40 " + a + " " + b + " " + a).exitStatus, 0);
    const std::vector<Chunk> chunks = ReadChunks(out);
    ASSERT_GE(chunks.size(), 2u);
    EXPECT_EQ(Big(&chunks[1].data[0]), 3u);
    EXPECT_EQ(RunCommand(std::string(PNG_ANIMATE_PATH) + " " + out + " 40 " + a + " " + small + " 2>&1").exitStatus, 2);
    EXPECT_EQ(RunCommand(std::string(PNG_ANIMATE_PATH) + " " + out + " soon " + a + " 2>&1").exitStatus, 2);

    const std::string clear = TempPath("clear.png");
    ASSERT_TRUE(WritePng(Filled(8, 6, 0x00000000, {2, 2, 2, 2}, 0xFFFFFFFF), clear));
    EXPECT_EQ(RunCommand(std::string(PNG_ANIMATE_PATH) + " --backdrop 303030 " + out + " 40 " + clear).exitStatus, 0);
    const Canvas laid = Canvas::ReadPng(out);
    EXPECT_EQ(laid.Pixel(0, 0), 0xFF303030u) << "laid on the backdrop";
    EXPECT_EQ(laid.Pixel(2, 2), 0xFFFFFFFFu);
}

}  // namespace
