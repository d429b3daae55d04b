// What a frame blends, as the null device adds it up (window areas of the
// view): a renderer without a GPU pays for every blended pixel, so every
// screen of the autoplay, and the menus parked on for a while, stay within
// two window areas a frame. The hint effects a player spends stay, as the
// game has them; their cost is told, not bounded.
#include "tests/support/Harness.h"
#include "tests/support/PlayThrough.h"
#include "tests/support/Script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace bwtest;

namespace {

// The line-up's level-complete popup is the most: the popup's veil over
// the whole view, over the cell's bars (drawn only where they are).
constexpr double kBound = 2.0;

// The --stats line: the last line of standard error.
Json statsOf(const RunResult& r) {
    std::string err = r.stderrText;
    while (!err.empty() && err.back() == '\n')
        err.pop_back();
    const Json stats = Json::parse(err.substr(err.rfind('\n') + 1), nullptr, false);
    EXPECT_TRUE(stats.is_object()) << r.stderrText;
    return stats.is_object() ? stats : Json::object();
}

double worstOf(const Json& stats, const std::string& screen) {
    return stats.at("blended_screens").at(screen).at("max").get<double>();
}

} // namespace

TEST(Fill, EveryScreenOfTheAutoplayBlendsAtMostTwoWindowAreas) {
    Harness h;
    const RunResult r =
        h.runRaw({"--headless", "--assets", BW_ASSETS, "--autoplay", "--draw", "null", "--stats"});
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const Json stats = statsOf(r);
    ASSERT_TRUE(stats.contains("blended_screens")) << stats.dump();
    const Json& screens = stats.at("blended_screens");
    for (const char* screen : {"LoadingScreen", "HelloWorld", "Levels", "LevelsPlay", "Avidance", "Level1_2"})
        ASSERT_TRUE(screens.contains(screen)) << screen;
    for (const auto& [screen, figures] : screens.items()) {
        const double worst = figures.at("max"), median = figures.at("median");
        EXPECT_GT(worst, 0) << screen;
        EXPECT_LE(median, worst) << screen;
        EXPECT_LE(worst, kBound) << screen;
    }
    // A fade darkens the screen it shows and blends nothing more: its worst
    // frame is the line-up's popup fading out.
    EXPECT_LE(stats.at("blended_fade_max").get<double>(), kBound);
    EXPECT_LE(stats.at("blended_max").get<double>(), kBound);
}

TEST(Fill, TheMenusParkedOnStayWithinTwoWindowAreas) {
    // The autoplay leaves home and the level select at once; a player
    // lingers while their smoke and rain fill the view.
    Harness h;
    const RunResult r = h.run("wait 30\ntapnode playButton\nwait 20\n", {"--draw", "null", "--stats"});
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const Json stats = statsOf(r);
    for (const char* screen : {"HelloWorld", "Levels"}) {
        SCOPED_TRACE(screen);
        EXPECT_LE(worstOf(stats, screen), kBound);
        // The effects are there: the haze alone is a good part of a view
        // (the rain blends only its streaks, a third of each drop's square).
        EXPECT_GT(stats.at("blended_screens").at(screen).at("median").get<double>(), 0.8);
    }
    EXPECT_LE(stats.at("blended_max").get<double>(), kBound);
}

TEST(Fill, TenHintsSpentOnOneCaseKeepTheirEffects) {
    Harness h;
    const std::filesystem::path data = h.dir() / "data";
    std::filesystem::create_directories(data);
    std::ofstream(data / "settings.json") << "{\"get_Hints\": 50}\n";
    std::string script = waitFrames(kPlayReadyFrame);
    for (int i = 0; i < 10; ++i)
        script += "tapnode hintButton\nwait 0.3\n";
    script += "wait 3\ndump\n";
    std::vector<std::string> args = levelArgs(1, kDesignView);
    args.insert(args.end(), {"--data-dir", data.string(), "--draw", "null", "--stats"});
    const RunResult r = h.run(script, args);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    ASSERT_NE(r.lastState(), nullptr);
    EXPECT_EQ(r.lastState()->at("HINTS"), 40);
    const double worst = worstOf(statsOf(r), "LevelsPlay");
    RecordProperty("hint_heavy_play_blended_max", std::to_string(worst));
    std::printf("play screen with ten hints spent: worst frame blends %.3f window areas\n", worst);
    EXPECT_GT(worst, 0.3);
}
