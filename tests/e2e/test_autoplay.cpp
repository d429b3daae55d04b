// The autoplay: the whole road from launch to the tenth case's popup, played
// through a player's own touches, and read back from the trace.
#include "tests/support/Harness.h"
#include "tests/support/Nodes.h"
#include "tests/support/Refusals.h"
#include "tests/support/Trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using bwtest::Harness;
using bwtest::Json;
using bwtest::RunResult;

namespace {

RunResult autoplay(Harness& h, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{"--headless", "--autoplay", "--assets",
                                  BW_ASSETS,    "--trace",    h.tracePath().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return h.runRaw(args);
}

// Launch, home, level select, then case after case: the first through the
// level select, the nine others through the loading screen.
std::vector<std::string> wholeRoad() {
    std::vector<std::string> road{"LoadingScreen", "HelloWorld", "Levels"};
    for (int level = 1; level <= 10; ++level) {
        if (level > 1) road.push_back("LoadingScreen");
        for (const char* screen : {"LevelsPlay", "Avidance", "Level1_2"})
            road.push_back(screen);
    }
    return road;
}

std::string adCall(const Json& ad) {
    if (ad.at("call") == "showBanner") return "banner " + std::to_string(ad.at("position").get<int>());
    return "interstitial " + ad.at("network").get<std::string>();
}

// The advertisements each screen's build came with: those asked for since
// the screen before was built (a line-up's next button asks for its AdMob
// advertisement right before the loading screen is built).
std::vector<std::vector<std::string>> adsBeforeEachScreen(const RunResult& r) {
    std::vector<std::vector<std::string>> perScreen;
    std::vector<std::string> pending;
    for (const Json& rec : r.trace) {
        if (rec.at("ev") == "ad") pending.push_back(adCall(rec));
        if (rec.at("ev") == "screen") {
            perScreen.push_back(pending);
            pending.clear();
        }
    }
    EXPECT_TRUE(pending.empty()) << "advertisements after the last screen";
    return perScreen;
}

// Width and height from a PNG's header; {0, 0} when it is no PNG.
std::pair<int, int> pngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!in || !std::equal(std::begin(kSignature), std::end(kSignature), header)) return {0, 0};
    const auto big = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    return {big(16), big(20)};
}

} // namespace

TEST(Autoplay, PlaysFromLaunchToTheTenthCasesPopupThroughAPlayersTouches) {
    Harness h;
    const RunResult r = autoplay(h);
    ASSERT_EQ(r.status, 0) << r.stderrText;

    const std::vector<std::string> road = wholeRoad();
    EXPECT_EQ(bwtest::screenNames(r), road);

    // A state record as each screen's fade ends, then one at the end.
    const std::vector<Json> states = r.all("state");
    ASSERT_EQ(states.size(), road.size() + 1);
    std::vector<int> playedLevels;
    for (std::size_t i = 0; i < road.size(); ++i) {
        EXPECT_EQ(states[i].at("screen"), road[i]) << i;
        EXPECT_FALSE(states[i].at("fading").get<bool>()) << i;
        if (road[i] == "LevelsPlay") playedLevels.push_back(states[i].at("LEVEL"));
    }
    EXPECT_EQ(playedLevels, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(states.back().at("screen"), "Level1_2");
    EXPECT_EQ(states.back().at("LEVEL"), 10);

    // One banner in each loading screen's build; an AdMob advertisement in
    // the level select's and from each of the nine next buttons; nothing else.
    const auto ads = adsBeforeEachScreen(r);
    ASSERT_EQ(ads.size(), road.size());
    for (std::size_t i = 0; i < road.size(); ++i) {
        std::vector<std::string> expected;
        if (road[i] == "LoadingScreen" && i > 0) expected.push_back("interstitial AdMob");
        if (road[i] == "LoadingScreen") expected.push_back("banner 0");
        if (road[i] == "Levels") expected.push_back("interstitial AdMob");
        EXPECT_EQ(ads[i], expected) << i << " " << road[i];
    }

    // Every case rated with three stars: each popup's nodes, as it showed.
    const std::vector<Json> popups = r.all("nodes");
    ASSERT_EQ(popups.size(), 10u);
    for (const Json& popup : popups) {
        EXPECT_EQ(popup.at("screen"), "Level1_2");
        for (const char* star : {"star1", "star2", "star3"})
            EXPECT_NE(bwtest::nodeNamed(popup, star), nullptr) << star;
    }

    // A player's touches, and no stray one: play, case 1, one tap for each
    // of the hundred objects, ten drags of the glass, ten evidence next
    // buttons and nine popup next buttons. Each reached the screen: only the
    // lift of a finger whose touch started a fade may be lost in it.
    int downs = 0, moves = 0;
    for (const Json& t : r.all("touch")) {
        if (t.at("phase") == "down") {
            ++downs;
            EXPECT_TRUE(t.at("claimed").get<bool>()) << t.dump();
        }
        if (t.at("phase") == "move") ++moves;
        if (t.at("phase") != "up") {
            EXPECT_FALSE(t.contains("ignored")) << t.dump();
        }
    }
    EXPECT_EQ(downs, 2 + 100 + 10 + 10 + 9);
    EXPECT_GT(moves, 0);

    // Every object tapped in the play area, level 7's objects 9 and 10 too,
    // which stand under the panel and are found by the part of their boxes
    // below it.
    // A touch that builds a screen is traced after it, in the same frame.
    std::string screen, before;
    int builtInFrame = -1;
    int objectTaps = 0;
    for (const Json& rec : r.trace) {
        if (rec.at("ev") == "screen") {
            before = screen;
            screen = rec.at("name");
            builtInFrame = rec.at("frame");
        }
        if (rec.at("ev") != "touch" || rec.at("phase") != "down") continue;
        if ((rec.at("frame") == builtInFrame ? before : screen) != "LevelsPlay") continue;
        ++objectTaps;
        EXPECT_GT(rec.at("y").get<double>(), 90) << rec.dump();
        EXPECT_LT(rec.at("y").get<double>(), 630) << rec.dump();
    }
    EXPECT_EQ(objectTaps, 100);

    // Every object found at the first tap: no "-5" anywhere, ten wins.
    const auto logs = r.logTexts("Bramblewick");
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "you win"), 10);
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "NO SCORE"), 0);
}

TEST(Autoplay, OnAWideViewWritesAPictureOfEveryScreenPassedInOrder) {
    Harness h;
    const std::filesystem::path shots = h.dir() / "shots" / "made by the run";
    const RunResult r = autoplay(h, {"--size", "1280x720", "--snapshot-dir", shots.string()});
    ASSERT_EQ(r.status, 0) << r.stderrText;

    const std::vector<std::string> road = wholeRoad();
    EXPECT_EQ(bwtest::screenNames(r), road);
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < road.size(); ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%03zu-%s.png", i + 1, road[i].c_str());
        expected.push_back(name);
    }
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(shots)) {
        written.push_back(entry.path().filename().string());
        EXPECT_EQ(pngSize(entry.path()), std::make_pair(1280, 720)) << written.back();
    }
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, expected);
}

TEST(Autoplay, StartedAtALaterCasePlaysOnFromThere) {
    Harness h;
    const RunResult r = autoplay(h, {"--level", "9"});
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(bwtest::screenNames(r),
              (std::vector<std::string>{"LoadingScreen", "LevelsPlay", "Avidance", "Level1_2",
                                        "LoadingScreen", "LevelsPlay", "Avidance", "Level1_2"}));
    ASSERT_NE(r.lastState(), nullptr);
    EXPECT_EQ(r.lastState()->at("LEVEL"), 10);
}

TEST(Autoplay, EndsWithOneLineAndStatus1WhenTheGameOffersNoWayOn) {
    // Without its pictures case 7 is played with stand-ins of a fixed size:
    // two of its objects then lie wholly above the search area, where a tap
    // reaches the buttons only, and no finger can find them.
    Harness h;
    const auto empty = h.dir() / "no-assets";
    std::filesystem::create_directories(empty);
    const RunResult r = h.runRaw({"--headless", "--autoplay", "--assets", empty.string(), "--level", "7",
                                  "--trace", h.tracePath().string()});
    EXPECT_EQ(r.status, 1);
    const std::string last = "bramblewick: autoplay: stuck on LevelsPlay at frame ";
    EXPECT_NE(r.stderrText.find(last), std::string::npos) << r.stderrText;
    EXPECT_EQ(r.stderrText.substr(r.stderrText.size() - 1), "\n");
    const std::vector<Json> errors = r.all("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].at("text").get<std::string>().find("a minute of game time with no way on"),
              std::string::npos);
    // A minute after the last step on the road: the last tap, handed over
    // before the frame that delivered its touch-down.
    const std::vector<Json> screens = r.all("screen");
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.back().at("name"), "LevelsPlay");
    const std::vector<Json> touches = r.all("touch");
    ASSERT_GE(touches.size(), 2u);
    const Json& lastDown = touches[touches.size() - 2];
    EXPECT_EQ(lastDown.at("phase"), "down");
    EXPECT_GT(lastDown.at("frame").get<int>(), screens.back().at("frame").get<int>());
    EXPECT_EQ(errors[0].at("frame").get<int>() - (lastDown.at("frame").get<int>() - 1), 60 * 60);
}

TEST(Autoplay, PlaysTheWholeRoadOnTheSmallestViewItTakes) {
    Harness h;
    const RunResult r = autoplay(h, {"--size", "64x32"});
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(bwtest::screenNames(r), wholeRoad());
}

TEST(AutoplayCommandLine, RefusedCombinationsEndWithOneLineAndStatus2) {
    Harness h;
    { std::ofstream(h.scriptPath()) << "wait 0.1\n"; }
    const std::string script = h.scriptPath().string();
    { std::ofstream(h.dir() / "a file") << "not a folder\n"; }
    const bwtest::RefusedCommandLine cases[] = {
        {{"--headless"}, "--headless needs --script FILE, --autoplay or --monkey N"},
        {{"--headless", "--autoplay", "--script", script}, "exclude each other"},
        {{"--headless", "--script", script, "--snapshot-dir", (h.dir() / "shots").string()},
         "--snapshot-dir needs --autoplay"},
        {{"--headless", "--autoplay", "--snapshot-dir", ""}, "--snapshot-dir: needs a non-empty value"},
        {{"--headless", "--autoplay", "--snapshot-dir", (h.dir() / "a file").string()},
         "--snapshot-dir: cannot use"},
        // Smaller views hide some object under the others to the last pixel.
        {{"--headless", "--autoplay", "--size", "1x1"},
         "--autoplay needs a view of at least 64x32 pixels, got 1x1"},
        {{"--headless", "--autoplay", "--size", "32x32"}, "at least 64x32"},
        {{"--headless", "--autoplay", "--size", "63x768"}, "at least 64x32"},
        {{"--headless", "--autoplay", "--size", "4096x31"}, "at least 64x32"},
        {{"--autoplay", "--size", "48x48"}, "at least 64x32"},
    };
    bwtest::expectRefused(h, cases);
    const RunResult help = h.runRaw({"--help"});
    for (const char* option : {"--autoplay", "--snapshot-dir", "--monkey", "--seed"})
        EXPECT_NE(help.stdoutText.find(option), std::string::npos) << option;
}
