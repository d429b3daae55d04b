// The monkey: random touches over every screen with the game's invariants
// checked after every frame. The short run here is the one CI makes under
// the sanitizers; `make soak` runs a million touches.
#include "app/Monkey.h"
#include "app/TraceWriter.h"
#include "backends/headless/HeadlessPlatform.h"
#include "engine/Log.h"
#include "engine/Stage.h"
#include "game/GameApp.h"
#include "game/Globals.h"
#include "game/Screens.h"
#include "tests/support/Harness.h"
#include "tests/support/Refusals.h"
#include "tests/support/Trace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <regex>
#include <string>

using bwtest::Harness;
using bwtest::RunResult;

namespace {

RunResult monkey(Harness& h, const std::string& touches, const std::string& seed, bool traced) {
    std::vector<std::string> args{"--headless", "--monkey", touches, "--seed", seed, "--assets", BW_ASSETS};
    if (traced) args.insert(args.end(), {"--trace", h.tracePath().string()});
    return h.runRaw(args);
}

long long figure(const std::string& summary, const std::string& pattern) {
    std::smatch m;
    if (!std::regex_search(summary, m, std::regex(pattern))) {
        ADD_FAILURE() << "no '" << pattern << "' in: " << summary;
        return -1;
    }
    return std::stoll(m[1]);
}

} // namespace

TEST(Monkey, TwentyThousandTouchesOverEveryScreenKeepEveryInvariant) {
    Harness h;
    const RunResult r = monkey(h, "20000", "1", false);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    // Standard error holds the summary line only.
    ASSERT_EQ(bwtest::lineCount(r.stderrText), 1) << r.stderrText;
    const std::string& line = r.stderrText;
    EXPECT_EQ(figure(line, R"(: (\d+) touches)"), 20000);
    EXPECT_GT(figure(line, R"(\((\d+) during fades)"), 0);
    EXPECT_GT(figure(line, R"((\d+) under the pause popup)"), 0);
    EXPECT_GT(figure(line, R"((\d+) under the level-complete popup)"), 0);
    EXPECT_GT(figure(line, R"((\d+) in the background)"), 0);
    EXPECT_GT(figure(line, R"((\d+) frames)"), 20000);
    // Every screen, and every one of them more than once.
    for (const char* screen : {"LoadingScreen", "HelloWorld", "Levels", "LevelsPlay", "Avidance", "Level1_2"})
        EXPECT_GT(figure(line, std::string(screen) + R"( (\d+))"), 1) << screen;
}

TEST(Monkey, TheSameSeedGivesTheSameTrace) {
    Harness h;
    const RunResult first = monkey(h, "1500", "7", true);
    ASSERT_EQ(first.status, 0) << first.stderrText;
    const std::string trace = bwtest::readFile(h.tracePath());
    ASSERT_FALSE(trace.empty());

    const RunResult again = monkey(h, "1500", "7", true);
    ASSERT_EQ(again.status, 0) << again.stderrText;
    EXPECT_TRUE(bwtest::readFile(h.tracePath()) == trace) << "two runs of seed 7 differ";

    const RunResult other = monkey(h, "1500", "8", true);
    ASSERT_EQ(other.status, 0) << other.stderrText;
    EXPECT_FALSE(bwtest::readFile(h.tracePath()) == trace) << "seeds 7 and 8 gave the same run";
}

// Found by the monkey's HINTS invariant: a settings file holding a negative
// hint count (written by hand, or by anything but this game) must not start
// the game with HINTS below 0 and a negative number on the hint label.
// The launch reads a damaged negative count as 0 hints; here the monkey
// presses the hint button and plays on from it: no hint is spent below 0
// and nothing negative is ever stored.
TEST(Monkey, AStoredHintCountBelowZeroIsNotPlayedWith) {
    Harness h;
    const std::filesystem::path data = h.dir() / "data";
    std::filesystem::create_directories(data);
    {
        std::ofstream(data / "settings.json") << R"({"get_Hints": -3})"
                                              << "\n";
    }
    const RunResult r = h.runRaw({"--headless", "--monkey", "400", "--seed", "1", "--assets", BW_ASSETS,
                                  "--data-dir", data.string(), "--trace", h.tracePath().string()});
    EXPECT_EQ(r.status, 0) << r.stderrText;
    int hintPresses = 0;
    for (const bwtest::Json& e : r.all("effect"))
        hintPresses += e.value("file", "") == "Hints.wav";
    EXPECT_GT(hintPresses, 0) << "the seed must press the hint button";
    for (const bwtest::Json& set : r.all("store")) {
        if (set.value("op", "") != "set") continue;
        EXPECT_GE(set.at("value").get<int>(), 0) << set.dump();
    }
    for (const bwtest::Json& state : r.all("state")) {
        EXPECT_GE(state.at("HINTS").get<int>(), 0) << state.dump();
    }
}

// Seed 36 presses the hint in level 2 and finds the object it points at a
// quarter of a second later, while it swells. That found object must stay
// at scale 0: a game whose find leaves the swell running stands it up
// again, and the run ends with status 1 half a second after the find.
TEST(Monkey, AnObjectFoundWhileAHintSwellsItStaysShrunk) {
    Harness h;
    const RunResult r = monkey(h, "60", "36", true);
    ASSERT_EQ(r.status, 0) << r.stderrText;

    // The seed still makes that move: a hint spent, then a find within
    // half a second of it, both on the play screen.
    std::optional<long long> hintFrame;
    bool foundWhileSwelling = false;
    for (const bwtest::Json& rec : r.trace) {
        if (rec.at("ev") == "screen") hintFrame.reset();
        if (rec.at("ev") == "store" && rec.at("op") == "set" && rec.at("key") == "get_Hints")
            hintFrame = rec.at("frame").get<long long>();
        if (hintFrame && rec.at("ev") == "effect" && rec.at("file") == "Correct_tap.wav" &&
            rec.at("frame").get<long long>() - *hintFrame < 30)
            foundWhileSwelling = true;
    }
    EXPECT_TRUE(foundWhileSwelling) << "seed 36 no longer finds an object while a hint swells it";
}

TEST(MonkeyCommandLine, RefusedCommandLinesEndWithOneLineAndStatus2) {
    Harness h;
    { std::ofstream(h.scriptPath()) << "wait 0.1\n"; }
    const bwtest::RefusedCommandLine cases[] = {
        {{"--monkey", "100"}, "--monkey needs --headless"},
        {{"--headless", "--monkey", "0"}, "--monkey"},
        {{"--headless", "--monkey", "-5"}, "--monkey"},
        {{"--headless", "--monkey", "many"}, "--monkey"},
        {{"--headless", "--monkey", "2000000000"}, "--monkey"},
        {{"--headless", "--script", h.scriptPath().string(), "--seed", "4"}, "--seed needs --monkey N"},
        {{"--headless", "--monkey", "10", "--seed", "-1"}, "--seed"},
        {{"--headless", "--monkey", "10", "--autoplay"}, "exclude each other"},
        {{"--headless", "--monkey", "10", "--script", h.scriptPath().string()}, "exclude each other"},
    };
    bwtest::expectRefused(h, cases);
}

// The invariants one by one, each broken on its own.
TEST(MonkeyInvariants, EachBrokenInvariantIsNamed) {
    GameReading sound;
    sound.screen = "LevelsPlay";
    sound.level = 3;
    sound.music = 1;
    sound.hints = 0;
    sound.finds = 4;
    sound.chargedWrongTaps = 3;
    sound.score = 25;
    sound.foundCount = 4;
    sound.scoredFinds = 4;
    sound.nodes = 60;
    sound.nodeBound = 60;
    EXPECT_EQ(brokenInvariant(sound), std::nullopt);

    struct Case {
        const char* what;
        void (*breakIt)(GameReading&);
        const char* says;
    };
    const Case cases[] = {
        {"no screen", [](GameReading& r) { r.screen = ""; }, "no screen is running"},
        {"a seventh screen", [](GameReading& r) { r.screen = "Credits"; }, "'Credits', not one of the six"},
        {"LEVEL 11", [](GameReading& r) { r.level = 11; }, "LEVEL is 11, outside 0..10"},
        {"LEVEL -1", [](GameReading& r) { r.level = -1; }, "LEVEL is -1, outside 0..10"},
        {"MUSIC 2", [](GameReading& r) { r.music = 2; }, "MUSIC is 2, neither 0 nor 1"},
        {"HINTS -1", [](GameReading& r) { r.hints = -1; }, "HINTS is -1, below 0"},
        {"a free wrong tap", [](GameReading& r) { r.score = 30; },
         "score is 30 on LevelsPlay, but 10 x 4 finds - 5 x 3 charged wrong taps is 25"},
        {"counters apart", [](GameReading& r) { r.scoredFinds = 3; }, "foundCount is 4 but scoredFinds is 3"},
        {"a found object standing",
         [](GameReading& r) {
             r.standingFound = "objects[3]";
             r.standingScaleX = 1.5f;
             r.standingScaleY = 1.25f;
         },
         "objects[3] is found but stands at scale 1.5 x 1.25 on LevelsPlay"},
        {"a node too many", [](GameReading& r) { r.nodes = 61; },
         "LevelsPlay has 61 nodes, more than the 60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameReading broken = sound;
        c.breakIt(broken);
        const auto said = brokenInvariant(broken);
        ASSERT_TRUE(said.has_value());
        EXPECT_NE(said->find(c.says), std::string::npos) << *said;
    }

    // The score rule is the play screen's: elsewhere score is only carried.
    GameReading lineUp = sound;
    lineUp.screen = "Level1_2";
    lineUp.score = 95;
    EXPECT_EQ(brokenInvariant(lineUp), std::nullopt);
}

TEST(MonkeyInvariants, NodeBudgetsFollowTheScreensDesigns) {
    ASSERT_NE(nodeBudgetOf("LevelsPlay"), nullptr);
    EXPECT_EQ(nodeBudgetOf("LevelsPlay")->perTouch, 10); // pause popup 7, hint effect 1, find 2
    ASSERT_NE(nodeBudgetOf("Level1_2"), nullptr);
    EXPECT_EQ(nodeBudgetOf("Level1_2")->byTimers, 9); // the level-complete popup, once
    for (const char* still : {"LoadingScreen", "HelloWorld", "Levels", "Avidance"}) {
        ASSERT_NE(nodeBudgetOf(still), nullptr) << still;
        EXPECT_EQ(nodeBudgetOf(still)->perTouch + nodeBudgetOf(still)->byTimers, 0) << still;
    }
    EXPECT_EQ(nodeBudgetOf("Credits"), nullptr);
}

// The run itself, in this process, on a game put in a state no screen
// makes: it stops at once, with the seed, the frame and the invariant.
TEST(MonkeyInvariants, ABrokenInvariantEndsTheRunWithOneLine) {
    backend::headless::Platform platform({1024, 768});
    const engine::Platform::Install installed(platform);
    {
        TraceWriter trace; // not opened: no records
        const engine::LogRoute toTrace(&trace, false);
        engine::Stage stage(engine::StageConfig{BW_ASSETS, "", {}}, &trace);
        GameApp app;
        LEVEL = 0;
        app.onLaunch();
        MUSIC = 2;

        Monkey run({.touches = 100, .seed = 42}, app, stage, trace);
        testing::internal::CaptureStderr();
        const int status = run.run();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, Monkey::kBroken);
        EXPECT_EQ(said, "bramblewick: monkey: seed 42, frame 0: MUSIC is 2, neither 0 nor 1\n");
        MUSIC = 1;
    }
}

// --stats times the monkey's frames as it times a script's: the figures'
// line follows the monkey's own, and counts every frame the monkey ran.
TEST(Monkey, StatsTimeEveryFrameTheMonkeyRan) {
    Harness h;
    const RunResult r = h.runRaw({"--headless", "--monkey", "300", "--seed", "3", "--assets", BW_ASSETS,
                                  "--trace", h.tracePath().string(), "--stats"});
    ASSERT_EQ(r.status, 0) << r.stderrText;
    ASSERT_EQ(bwtest::lineCount(r.stderrText), 2) << r.stderrText;
    const std::string summary = r.stderrText.substr(0, r.stderrText.find('\n'));
    const std::string last = r.stderrText.substr(summary.size() + 1);
    const bwtest::Json stats = bwtest::Json::parse(last, nullptr, false);
    ASSERT_TRUE(stats.is_object()) << r.stderrText;
    const long long frames = figure(summary, R"((\d+) frames)");
    EXPECT_GT(frames, 300);
    EXPECT_EQ(stats.at("frames").get<long long>(), frames);
    EXPECT_EQ(stats.at("frames").get<long long>(), r.trace.back().at("frame").get<long long>());
    EXPECT_GT(stats.at("mean_ms").get<double>(), 0);
    EXPECT_LE(stats.at("p99_ms").get<double>(), stats.at("max_ms").get<double>());
}
