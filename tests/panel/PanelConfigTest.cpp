#include <gtest/gtest.h>

#include <string>

#include "host/PanelConfig.h"
#include "tests/support/PanelHelpers.h"

namespace {

TEST(PanelConfig, ReadsWindowsTitlesAndBothGaugeLineForms) {
    const PanelConfig config = ParsePanelConfig(
        "// a panel as designers write it\n"
        "[Window Titles]\n"
        "Window00=Main Panel\n"
        "window03=Autopilot\n"
        "\n"
        "[VIEWS]\n"
        "VIEW_FORWARD_WINDOWS=MAIN_PANEL\n"
        "[WINDOW00]\n"
        "FILE=panel.bmp\n"
        "Size_Mm=1024, 768\n"
        "window_size_ratio=0.75\n"
        "position=7\n"
        "visible=1\n"
        "ident=MAIN_PANEL\n"
        "gauge00=dravelo!dravelo, 10, 20, 100   // with its width\n"
        "GAUGE02=NQT-KESTOR-TRIAD-2K2-v3s, 120.5, 300\n"
        "; a commented gauge01=x, 1, 2\n"
        "[Window03]\n"
        "size_mm=400,220\n"
        "visible=0\n"
        "gauge00=NQT-KESTOR-TRIAD-2K2-v3s!NQT-KESTOR-TRIAD-2K2-v3s, 0, 0, 400, 220\n",
        "panel.cfg");
    EXPECT_TRUE(config.warnings.empty()) << JoinLines(config.warnings);
    ASSERT_EQ(config.windows.size(), 2u);

    const PanelWindowConfig& main = config.windows[0];
    EXPECT_EQ(main.number, 0);
    EXPECT_EQ(main.title, "Main Panel");
    EXPECT_EQ(main.background, "panel.bmp");
    ASSERT_TRUE(main.sizeMm);
    EXPECT_EQ(main.sizeMm->width, 1024.0);
    EXPECT_EQ(main.sizeMm->height, 768.0);
    EXPECT_EQ(main.sizeRatio, 0.75);
    EXPECT_EQ(main.position, 7);
    EXPECT_TRUE(main.visible);
    EXPECT_EQ(main.ident, "MAIN_PANEL");
    ASSERT_EQ(main.gauges.size(), 2u);
    EXPECT_EQ(main.gauges[0].number, 0);
    EXPECT_EQ(main.gauges[0].file, "dravelo");
    EXPECT_EQ(main.gauges[0].name, "dravelo");
    EXPECT_EQ(main.gauges[0].width, 100.0);
    EXPECT_FALSE(main.gauges[0].height);
    EXPECT_EQ(main.gauges[0].line, 15);
    EXPECT_EQ(main.gauges[1].number, 2);
    EXPECT_EQ(main.gauges[1].file, "NQT-KESTOR-TRIAD-2K2-v3s");
    EXPECT_EQ(main.gauges[1].name, "");
    EXPECT_EQ(main.gauges[1].x, 120.5);
    EXPECT_EQ(main.gauges[1].y, 300.0);
    EXPECT_FALSE(main.gauges[1].width);

    const PanelWindowConfig& popup = config.windows[1];
    EXPECT_EQ(popup.number, 3);
    EXPECT_EQ(popup.title, "Autopilot");
    EXPECT_FALSE(popup.visible);
    ASSERT_EQ(popup.gauges.size(), 1u);
    EXPECT_EQ(popup.gauges[0].width, 400.0);
    EXPECT_EQ(popup.gauges[0].height, 220.0);
}

struct MalformedLine {
    const char* line;
    const char* key;  // as the warning must name it
};

class PanelConfigMalformed : public ::testing::TestWithParam<MalformedLine> {};

// Each bad line, third in its file, gets one warning naming the file, the
// line and the key; the good lines around it are still read.
TEST_P(PanelConfigMalformed, GetsOneLineNamingFileLineAndKey) {
    const MalformedLine& bad = GetParam();
    const PanelConfig config = ParsePanelConfig(std::string("[Window00]\n"
                                                            "gauge00=dravelo, 1, 2\n") +
                                                    bad.line + "\n" + "gauge09=dravelo, 5, 6\n",
                                                "aircraft/panel/panel.cfg");
    ASSERT_EQ(config.warnings.size(), 1u) << JoinLines(config.warnings);
    const std::string expected = std::string("aircraft/panel/panel.cfg:3: ") + bad.key + ": ";
    EXPECT_TRUE(config.warnings[0].starts_with(expected)) << config.warnings[0];
    ASSERT_FALSE(config.windows.empty());
    const auto& gauges = config.windows[0].gauges;
    ASSERT_GE(gauges.size(), 2u);
    EXPECT_EQ(gauges.front().number, 0);
    EXPECT_EQ(gauges.back().number, 9);
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, PanelConfigMalformed,
    ::testing::Values(MalformedLine{"this line has no equals sign", "this line has no equals sign"},
                      MalformedLine{"gauge01=dravelo, 10", "gauge01"},
                      MalformedLine{"gauge01=dravelo, 1, 2, 3, 4, 5", "gauge01"},
                      MalformedLine{"gauge01=dravelo, ten, 2", "gauge01"},
                      MalformedLine{"gauge01=dravelo, 1, 2, 0", "gauge01"},
                      MalformedLine{"gauge01=dravelo, 1, 2, 50, -3", "gauge01"},
                      MalformedLine{"gauge01=dravelo!, 1, 2", "gauge01"},
                      MalformedLine{"gauge01=, 1, 2", "gauge01"},
                      MalformedLine{"gauge00=dravelo, 3, 4", "gauge00"},
                      MalformedLine{"size_mm=640", "size_mm"},
                      MalformedLine{"SIZE_MM=640,0", "SIZE_MM"},
                      MalformedLine{"window_size_ratio=big", "window_size_ratio"},
                      MalformedLine{"position=9", "position"},
                      MalformedLine{"visible=yes", "visible"}));

TEST(PanelConfig, SectionAndPlacementProblemsGetTheirLine) {
    const PanelConfig config = ParsePanelConfig(
        "file=early.bmp\n"
        "[Window Titles]\n"
        "main=Main\n"
        "[Window00\n"
        "gauge00=dravelo, 1, 2\n"
        "[Window01]\n"
        "[window01]\n",
        "p.cfg");
    ASSERT_EQ(config.warnings.size(), 4u) << JoinLines(config.warnings);
    EXPECT_TRUE(config.warnings[0].starts_with("p.cfg:1: file: ")) << config.warnings[0];
    EXPECT_TRUE(config.warnings[1].starts_with("p.cfg:3: main: ")) << config.warnings[1];
    EXPECT_TRUE(config.warnings[2].starts_with("p.cfg:4: [Window00: ")) << config.warnings[2];
    EXPECT_TRUE(config.warnings[3].starts_with("p.cfg:7: window01: ")) << config.warnings[3];
    ASSERT_EQ(config.windows.size(), 1u);
    EXPECT_EQ(config.windows[0].number, 1);
}

struct SlipCase {
    const char* line;
    const char* warning;  // a part of the one warning
};

// A key a designer mistyped is left out with one line that says what was
// likely meant; the simulator's own keys pass without a word.
TEST(PanelConfig, MistypedKeysAreWarnedWithWhatTheyLikelyMean) {
    const SlipCase cases[] = {
        {"guage03=dravelo, 1, 2", "did you mean 'gauge03'?"},
        {"gauge3a=dravelo, 1, 2", "not a gaugeNN key"},
        {"gaugeXY=dravelo, 1, 2", "not a gaugeNN key"},
        {"gauge99999999999=dravelo, 1, 2", "a gauge number beyond 999"},
        {"sizemm=100,100", "did you mean 'size_mm'?"},
        {"visable=1", "did you mean 'visible'?"},
        {"colour=red", "an unknown key, left out"},
    };
    for (const SlipCase& slip : cases) {
        SCOPED_TRACE(slip.line);
        const PanelConfig config = ParsePanelConfig(std::string("[Window00]\n") + slip.line +
                                                        "\nwindow_pos=0,0\nzorder=2\nbackground_color=0,0,0\n",
                                                    "p.cfg");
        ASSERT_EQ(config.warnings.size(), 1u) << JoinLines(config.warnings);
        EXPECT_TRUE(config.warnings[0].starts_with("p.cfg:2: ")) << config.warnings[0];
        EXPECT_NE(config.warnings[0].find(slip.warning), std::string::npos) << config.warnings[0];
        ASSERT_EQ(config.windows.size(), 1u);
        EXPECT_TRUE(config.windows[0].gauges.empty());
    }
}

TEST(PanelConfig, CommentsInEveryStyleAreLeftOut) {
    const PanelConfig config = ParsePanelConfig("# a comment\n"
                                                "[Window00] // the main window\n"
                                                "; gauge00=x, 1, 2\n"
                                                "  # gauge01=x, 1, 2\n"
                                                "gauge02=dravelo, 1, 2 // at the top\n",
                                                "p.cfg");
    EXPECT_TRUE(config.warnings.empty()) << JoinLines(config.warnings);
    ASSERT_EQ(config.windows.size(), 1u);
    ASSERT_EQ(config.windows[0].gauges.size(), 1u);
    EXPECT_EQ(config.windows[0].gauges[0].number, 2);
}

// A stranger's file grows no output: a warning quotes at most 40 bytes of
// its line, controls escaped, and after 100 warnings one line counts the rest.
TEST(PanelConfig, WarningsAreBoundedWhateverTheFile) {
    std::string text = "[Window00]\ngauge00=" + std::string(5000, 'x') + "\x1B[2J, 1\n";
    for (int i = 0; i < 500; ++i) {
        text += "junk\n";
    }
    const PanelConfig config = ParsePanelConfig(text, "p.cfg");
    ASSERT_EQ(config.warnings.size(), 101u);
    EXPECT_EQ(config.warnings[0], "p.cfg:2: gauge00: '" + std::string(40, 'x') +
                                      "'... is not FILE[!NAME], X, Y[, WIDTH[, HEIGHT]]");
    EXPECT_EQ(config.warnings[100], "p.cfg: 401 more warnings left out");
    for (const std::string& warning : config.warnings) {
        EXPECT_LT(warning.size(), 120u) << warning;
    }
}

TEST(PanelConfig, ABinaryFileIsOneLineQuotingNothing) {
    const PanelConfig config = ParsePanelConfig(std::string("BM\x36\x10\0\0\0\0garbage", 15), "some.bmp");
    ASSERT_EQ(config.warnings.size(), 1u);
    EXPECT_EQ(config.warnings[0], "some.bmp: not a panel configuration: a NUL byte at offset 4");
    EXPECT_EQ(config.failure, config.warnings[0]);
}

TEST(PanelConfig, AFileThatCannotBeReadIsOneLine) {
    const PanelConfig config = ReadPanelConfig("/nonexistent/panel.cfg");
    ASSERT_EQ(config.warnings.size(), 1u);
    EXPECT_EQ(config.warnings[0], "cannot read /nonexistent/panel.cfg: No such file or directory");
    EXPECT_EQ(config.failure, config.warnings[0]);
    EXPECT_TRUE(config.windows.empty());
}

}  // namespace
