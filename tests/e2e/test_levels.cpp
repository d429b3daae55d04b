// The level select as the player meets it through the harness: reached by
// the home screen's play button, its layout on two view sizes, the ten level
// buttons, the home and "more" buttons, the advertisements it asks for, and
// what it leaves alone (the music, the store, LEVEL on a stray touch).
#include "tests/support/Harness.h"
#include "tests/support/MenuScreens.h"
#include "tests/support/Nodes.h"
#include "tests/support/Script.h"
#include "tests/support/Trace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace bwtest;

namespace {

// The home screen hears touches from frame 667; the play button's tap
// builds the level select in frame 668 under a 1.0 s fade, over in 728.
constexpr int kHomeReadyFrame = kAfterLoadingReadyFrame;
// Frame 668 plus the 60 frames of the fade. A script that starts with kToLevels stands at this
// frame, so the next touch-down falls in frame 729.
constexpr int kLevelsReadyFrame = 728;

// tapnode runs two frames (down, up).
const std::string kToLevels = waitFrames(kHomeReadyFrame) + "tapnode playButton\n" +
                              waitFrames(kLevelsReadyFrame - kHomeReadyFrame - 2);

// Builds the node name that tapnode and nodeNamed take. The index starts at 1, as in kButtons, so
// level 10 is "levelButtons[10]".
std::string levelButton(int n) { return "levelButtons[" + std::to_string(n) + "]"; }

// A node's box as the engine holds it, in floats.
struct EngineBox {
    // Kept as two corners, not as origin and size, so that overlap and edge checks compare
    // coordinates directly.
    float minX, minY, maxX, maxY;
};
// The record's box is x, y, width, height. The far corner is added up in float, not in double,
// because the edge tests depend on the last bit of maxX and maxY.
EngineBox engineBoxOf(const Json& node) {
    const Json& b = node.at("box");
    const float x = b[0].get<float>(), y = b[1].get<float>();
    return {x, y, x + b[2].get<float>(), y + b[3].get<float>()};
}

// Index of the n-th (from 0) record with ev and, when given, name; -1 if none.
long indexOf(const RunResult& r, std::string_view ev, std::string_view name = {}, int n = 0) {
    // Walks the trace in recorded order, so the results of two calls can be compared to tell which
    // record came first.
    for (std::size_t i = 0; i < r.trace.size(); ++i) {
        const Json& rec = r.trace[i];
        // value() with a default lets a record that lacks the field count as no match instead of
        // throwing.
        if (rec.value("ev", "") != ev) continue;
        if (!name.empty() && rec.value("name", "") != name) continue;
        // n counts down on matches alone. With n = 1 the first match sees 1 and goes on, and the
        // second sees 0 and is returned.
        if (n-- == 0) return static_cast<long>(i);
    }
    return -1;
}

// What happened to the sound between two trace indices, as short words.
std::vector<std::string> soundEvents(const RunResult& r, long from, long to) {
    std::vector<std::string> out;
    // The range takes in from and leaves out to, and an end past the trace is cut to its size.
    // Records for which soundWord has no word are skipped, so the result holds just the sounds, in
    // order.
    for (long i = from; i < to && i < static_cast<long>(r.trace.size()); ++i)
        if (auto word = soundWord(r.trace[static_cast<std::size_t>(i)], false)) out.push_back(*word);
    return out;
}

// The twelve touchable nodes of the screen. The stray touch test uses them twice: to check that
// its points miss them, and to check that none was set moving.
const char* const kButtons[] = {"levelButtons[1]", "levelButtons[2]",  "levelButtons[3]", "levelButtons[4]",
                                "levelButtons[5]", "levelButtons[6]",  "levelButtons[7]", "levelButtons[8]",
                                "levelButtons[9]", "levelButtons[10]", "homeButton",      "moreButton"};

} // namespace

// One table serves both views: its positions are those of the design view, and expectLayoutOnViews
// is handed the wide view as well. The script dumps right after the tap, while the fade has barely
// begun.
TEST(LevelSelect, LayoutFollowsTheViewSize) {
    // In drawing order, all at z 0.
    const LaidOut expected[] = {
        {"background", "sprite", "bg level.png", 512, 384},
        {"smokeEffect", "particle", "Smoke.plist", 512, 384},
        {"rainEffect", "particle", "Rain.plist", 512, 768},
        {"title", "sprite", "level_label.png", 512, 680},
        {"levelButtons[1]", "sprite", "level_01.png", 190, 520},
        {"levelButtons[2]", "sprite", "level_02.png", 400, 520},
        {"levelButtons[3]", "sprite", "level_03.png", 615, 520},
        {"levelButtons[4]", "sprite", "level_04.png", 830, 520},
        {"levelButtons[5]", "sprite", "level_05.png", 400, 350},
        {"levelButtons[6]", "sprite", "level_06.png", 615, 350},
        {"levelButtons[7]", "sprite", "level_07.png", 190, 185},
        {"levelButtons[8]", "sprite", "level_08.png", 400, 185},
        {"levelButtons[9]", "sprite", "level_09.png", 615, 185},
        {"levelButtons[10]", "sprite", "level_10.png", 830, 185},
        {"homeButton", "sprite", "level_home.png", 141, 335},
        {"moreButton", "sprite", "main_screen_more.png", 830, 335},
    };
    // In the frame the screen is built, before any press.
    expectLayoutOnViews(
        waitFrames(kHomeReadyFrame) + "tapnode playButton\nnodes\ndump\n", "Levels", expected,
        {kDesignView, kWideView}, [&](const Json& nodes, View) {
            // No two buttons share a point, so that one touch opens one screen.
            const Json& list = nodes.at("nodes");
            // The first four nodes are the background, the two particle effects and the title, so
            // the pairs start at index 4. Starting b at a + 1 compares a pair once: 66 pairs for
            // twelve buttons.
            for (std::size_t a = 4; a < list.size(); ++a)
                for (std::size_t b = a + 1; b < list.size(); ++b) {
                    const EngineBox p = engineBoxOf(list[a]), q = engineBoxOf(list[b]);
                    // The comparison is strict because a touch exactly on an edge counts as a hit.
                    // Two boxes that merely share an edge would both be hit there, so they count
                    // as overlapping.
                    EXPECT_TRUE(p.maxX < q.minX || q.maxX < p.minX || p.maxY < q.minY || q.maxY < p.minY)
                        << expected[a].name << " and " << expected[b].name << " overlap";
                }
        });
}

// Plays the same road ten times with a new harness, so LEVEL and the trace of one level can't leak
// into the next.
TEST(LevelSelect, EachLevelButtonOpensItsLevelsPlayScreen) {
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        Harness h;
        // The wait of 1.1 s outlasts the 1.0 s fade, so both records describe the play screen
        // after the change is over.
        const RunResult r = h.run(kToLevels + "tapnode " + levelButton(n) + "\nwait 1.1\ndump\nnodes\n");
        ASSERT_EQ(r.status, 0) << r.stderrText;
        const std::vector<std::string> road = {"LoadingScreen", "HelloWorld", "Levels", "LevelsPlay"};
        EXPECT_EQ(screenNames(r), road);
        // Screen 3, counted from 0, is the play screen. It is built in the tap's first frame, 729,
        // which shows that the button acts on touch-down and not on the lift.
        EXPECT_EQ(r.screen(3)->at("frame"), kLevelsReadyFrame + 1);
        const Json fade = r.all("transition").back();
        EXPECT_EQ(fade.at("to"), "LevelsPlay");
        EXPECT_EQ(fade.at("duration"), 1.0);

        const Json* state = r.lastState();
        EXPECT_EQ(state->at("screen"), "LevelsPlay");
        // The button's number goes into LEVEL as it stands, counted from 1; 0 is what the other
        // tests see while no level is chosen.
        EXPECT_EQ(state->at("LEVEL"), n);
        // LEVEL was set before the play screen was built: it shows level n.
        const Json playNodes = r.all("nodes").back();
        // The picture's file name carries the level number, so it tells which level the screen was
        // built for, independently of LEVEL itself.
        const Json* object = nodeNamed(playNodes, "objects[1]");
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->at("file"), "level_" + std::to_string(n) + "_big_obj_1.png");

        // The tap sound, then the play screen's build brings in its music.
        const long levels = indexOf(r, "screen", "Levels");
        // The play screen's sounds are recorded before its "screen" record. That is why a range
        // ending at this index still holds "music play".
        const long play = indexOf(r, "screen", "LevelsPlay");
        const std::vector<std::string> sound = {"effect Button Tap.wav", "effects resume", "music resume",
                                                "music play"};
        EXPECT_EQ(soundEvents(r, levels, play), sound);
        // The one AdMob request comes from building the level select. Opening a level adds none,
        // and Chartboost belongs to the "more" button.
        EXPECT_EQ(interstitials(r, "AdMob"), 1);
        EXPECT_EQ(interstitials(r, "Chartboost"), 0);
    }
}

TEST(LevelSelect, HomeButtonGoesHomeAndEveryBuildAsksForOneAdMob) {
    Harness h;
    // The first dump is on the level select, the second on the home screen and the third on the
    // second level select. The indices into states below follow this order.
    const RunResult r = h.run(kToLevels + "dump\ntapnode homeButton\nwait 1.1\ndump\nnodes\n" +
                              "tapnode playButton\nwait 1.1\ndump\n");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const std::vector<std::string> road = {"LoadingScreen", "HelloWorld", "Levels", "HelloWorld", "Levels"};
    EXPECT_EQ(screenNames(r), road);
    const auto transitions = r.all("transition");
    // Five screens make four transitions, since the first screen is not reached by one. Index 2 is
    // therefore the way from the level select back home.
    ASSERT_EQ(transitions.size(), 4u);
    EXPECT_EQ(transitions[2].at("to"), "HelloWorld");
    EXPECT_EQ(transitions[2].at("duration"), 1.0);

    const auto states = r.all("state");
    ASSERT_EQ(states.size(), 3u);
    // Back home no level is chosen and the sound setting is unchanged, so the sound button must
    // show its "on" picture.
    EXPECT_EQ(states[1].at("screen"), "HelloWorld");
    EXPECT_EQ(states[1].at("LEVEL"), 0);
    EXPECT_EQ(states[1].at("MUSIC"), 1);
    EXPECT_EQ(nodeNamed(r.all("nodes").back(), "soundButton")->at("file"), "sound_on.png");

    // One AdMob for each build, asked for while it is being built.
    std::vector<long> admob;
    // Keeps positions in the trace, not the records, because the checks below are about order
    // against the "screen" records.
    for (std::size_t i = 0; i < r.trace.size(); ++i)
        if (r.trace[i].value("network", "") == "AdMob") admob.push_back(static_cast<long>(i));
    ASSERT_EQ(admob.size(), 2u);
    EXPECT_EQ(interstitials(r, "Chartboost"), 0);
    // A request must come before its screen's record yet carry the same frame number. Together the
    // two checks place it inside the build, not in an earlier frame or after it.
    for (int build = 0; build < 2; ++build) {
        SCOPED_TRACE("build " + std::to_string(build + 1));
        const long built = indexOf(r, "screen", "Levels", build);
        EXPECT_LT(admob[static_cast<std::size_t>(build)], built);
        EXPECT_EQ(r.trace[static_cast<std::size_t>(admob[static_cast<std::size_t>(build)])].at("frame"),
                  r.trace[static_cast<std::size_t>(built)].at("frame"));
    }
    // These lower bounds pair each request with its own visit: the first follows the first home
    // screen's record, the second follows the second's. Neither can come from the loading screen.
    EXPECT_GT(admob[0], indexOf(r, "screen", "HelloWorld", 0));
    EXPECT_GT(admob[1], indexOf(r, "screen", "HelloWorld", 1));

    // The level select's only sound is the tap; the second home starts its music.
    const std::vector<std::string> levelsSound = {"effect Button Tap.wav", "effects resume", "music resume",
                                                  "music play"};
    // The end of the range is exclusive, so + 1 takes in the home screen's own record as well.
    EXPECT_EQ(soundEvents(r, indexOf(r, "screen", "Levels"), indexOf(r, "screen", "HelloWorld", 1) + 1),
              levelsSound);
}

TEST(LevelSelect, WritesNothingToTheStoreAndLeavesTheMusicAlone) {
    Harness h;
    // The data directory lies under the harness's own directory.
    const auto data = h.dir() / "data";
    // Touches the screen in three ways before leaving it: the "more" button, a drag that starts
    // and ends beside the buttons, and a level button. The waits let the "more" button's press end
    // first.
    const RunResult r =
        h.run(kToLevels + "tapnode moreButton\nwait 0.3\n" + "down 1000 740\nmove 990 730\nup 990 730\n" +
                  "wait 0.3\ntapnode levelButtons[5]\nwait 1.1\ndump\n",
              {"--data-dir", data.string()});
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const long levels = indexOf(r, "screen", "Levels");
    const long play = indexOf(r, "screen", "LevelsPlay");
    // indexOf gives -1 for a screen that was not reached. Both values bound loops that index the
    // trace, so the test has to stop here in that case.
    ASSERT_GT(levels, 0);
    ASSERT_GT(play, levels);
    // Up to the level button's tap sound; the play screen's build is its own.
    long lastTap = levels;
    // Two taps sound in this range, and the later assignment wins, so lastTap ends at the level 5
    // button's sound. Starting from levels keeps the value a valid index.
    for (long i = levels; i < play; ++i)
        if (r.trace[static_cast<std::size_t>(i)].value("file", "") == "Button Tap.wav") lastTap = i;
    // The tap's own record is included. What follows it belongs to the play screen's build, which
    // may use the store.
    for (long i = levels; i <= lastTap; ++i)
        EXPECT_NE(r.trace[static_cast<std::size_t>(i)].at("ev"), "store")
            << r.trace[static_cast<std::size_t>(i)];
    // Taps of the "more" and level 5 buttons, no music call of its own; then
    // the play screen's build brings in its music.
    const std::vector<std::string> sound = {"effect Button Tap.wav", "effect Button Tap.wav",
                                            "effects resume", "music resume", "music play"};
    // Three touches but two tap sounds: the drag beside the buttons adds none.
    EXPECT_EQ(soundEvents(r, levels, play), sound);
    EXPECT_EQ(r.lastState()->at("MUSIC"), 1);
    EXPECT_EQ(r.lastState()->at("LEVEL"), 5);
}

TEST(LevelSelect, MoreButtonAsksForOneChartboostPerTouchAndStays) {
    Harness h;
    // Half a second between the taps lets the press animation finish, so the second tap meets the
    // button at full size and counts.
    const RunResult r =
        h.run(kToLevels + "tapnode moreButton\nwait 0.5\ndump\ntapnode moreButton\nwait 0.5\ndump\nnodes\n");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(interstitials(r, "Chartboost"), 2);
    EXPECT_EQ(interstitials(r, "AdMob"), 1);
    // Checked after each tap: the screen stays, no level is chosen and no fade has begun.
    for (const Json& s : r.all("state")) {
        EXPECT_EQ(s.at("screen"), "Levels");
        EXPECT_EQ(s.at("LEVEL"), 0);
        EXPECT_EQ(s.at("fading"), false);
    }
    // Loading screen to home and home to level select. The "more" button adds no transition.
    EXPECT_EQ(r.all("transition").size(), 2u);
    const std::vector<std::string> sound = {"effect Button Tap.wav", "effect Button Tap.wav"};
    // Runs to the end of the trace, since no other screen follows that could add sounds.
    EXPECT_EQ(soundEvents(r, indexOf(r, "screen", "Levels"), static_cast<long>(r.trace.size())), sound);
    // The button must be back at full size after the second press, so repeated presses don't
    // shrink it further.
    EXPECT_EQ(num(*nodeNamed(r.all("nodes").back(), "moreButton"), "scaleX"), 1);
}

TEST(LevelSelect, ATouchDuringThePressIsTestedAgainstTheSmallerBox) {
    Harness first;
    // A first run measures the button at rest. The touch point is worked out from its real box, so
    // the test doesn't repeat the picture's size.
    const RunResult layout = first.run(kToLevels + "nodes\n");
    ASSERT_EQ(layout.status, 0) << layout.stderrText;
    const EngineBox more = engineBoxOf(*nodeNamed(layout.all("nodes").back(), "moreButton"));
    // Inside the button at full size, outside it at 0.95 of that size.
    const float x = more.minX + (more.maxX - more.minX) * 0.02f;
    // Halfway up, so that x alone decides. For a button 100 wide x lies 2 from the left edge.
    // Scaled about its centre to 14/15, that edge moves in by about 3.3, so the same point is now
    // outside.
    const float y = (more.minY + more.maxY) / 2;

    Harness h;
    // The second tap lands 4 steps into the press (scale 14/15), the third
    // after it is over.
    const RunResult r = h.run(kToLevels + "tapnode moreButton\n" + waitFrames(3) + tapLine({x, y}) +
                              "dump\nwait 0.5\n" + tapLine({x, y}) + "dump\n");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto states = r.all("state");
    ASSERT_EQ(states.size(), 2u);
    std::vector<int> chartboostFrames;
    for (const Json& ad : r.all("ad"))
        if (ad.value("network", "") == "Chartboost") chartboostFrames.push_back(ad.at("frame"));
    // The first tap acts on its touch-down, frame 729. A tap runs two frames and the dump follows
    // the second, so the third tap's touch-down is one frame before the last dump.
    const std::vector<int> expected = {kLevelsReadyFrame + 1, states[1].at("frame").get<int>() - 1};
    // Comparing the whole list also proves that the second tap asked for nothing: it would have
    // put a third frame in between.
    EXPECT_EQ(chartboostFrames, expected);
    // The missed touch still moved touchLocation.
    EXPECT_EQ(states[0].at("members").at("touchLocation")[0].get<float>(), x);
}

TEST(LevelSelect, ButtonEdgesCount) {
    Harness first;
    // Measured at the same size as the runs below, because a box holds just for the view it was
    // laid out on.
    const RunResult layout = first.run(kToLevels + "nodes\n", {"--size", "1366x768"});
    ASSERT_EQ(layout.status, 0) << layout.stderrText;
    const EngineBox b = engineBoxOf(*nodeNamed(layout.all("nodes").back(), "levelButtons[4]"));
    // One touch point and the LEVEL expected after it.
    struct Case {
        const char* where;
        float x, y;
        int level; // 0: not hit
    };
    // nextafter gives the neighbouring float towards 1e9, the smallest step outwards: near 1200
    // that is about 0.0001. The corner must hit and the next value must miss, which pins the
    // comparison to "less or equal".
    const Case cases[] = {
        {"bottom-left corner", b.minX, b.minY, 4},
        {"top-right corner", b.maxX, b.maxY, 4},
        {"just right of it", std::nextafter(b.maxX, 1e9f), b.maxY, 0},
        {"just above it", b.maxX, std::nextafter(b.maxY, 1e9f), 0},
    };
    // Each point needs a new run, because a hit leaves the level select.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Harness h;
        const RunResult r =
            h.run(kToLevels + tapLine({c.x, c.y}) + "wait 0.1\ndump\n", {"--size", "1366x768"});
        ASSERT_EQ(r.status, 0) << r.stderrText;
        EXPECT_EQ(r.lastState()->at("LEVEL"), c.level);
        // A short wait is enough: the new screen is reported from the touch on, while its fade
        // still runs.
        EXPECT_EQ(r.lastState()->at("screen"), c.level ? "LevelsPlay" : "Levels");
    }
}

TEST(LevelSelect, TouchOutsideEveryButtonChangesOnlyTouchLocationAndItsMovesAreLogged) {
    // The touch-down, a move and the end point. The fractions in the first and last point show
    // that the location is kept exactly while the log shows whole numbers.
    const StrayTouch touch{{1000.4, 740.6}, {990, 730}, {4.2, 20.7}};
    Harness h;
    const RunResult r = h.run(kToLevels + touch.script());
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto nodes = r.all("nodes");
    ASSERT_EQ(nodes.size(), 2u);
    // Checks the test's own premise first: if a button moved under one of the points, the checks
    // below would mean nothing.
    touch.expectHitsNone(nodes[0], kButtons);
    for (const char* button : kButtons) {
        SCOPED_TRACE(button);
        // A hit starts a press that changes the scale, so a scale of 1 shows that none was begun.
        EXPECT_EQ(num(*nodeNamed(nodes[1], button), "scaleX"), 1);
    }

    const long levels = indexOf(r, "screen", "Levels");
    const auto states = r.all("state");
    ASSERT_EQ(states.size(), 3u);
    touch.expectTouchLocations(states);
    for (const Json& s : states) {
        EXPECT_EQ(s.at("screen"), "Levels");
        EXPECT_EQ(s.at("LEVEL"), 0);
        EXPECT_EQ(s.at("fading"), false);
    }
    std::vector<std::string> lines;
    std::vector<Json> touches;
    for (long i = levels; i < static_cast<long>(r.trace.size()); ++i) {
        const Json& rec = r.trace[static_cast<std::size_t>(i)];
        if (rec.at("ev") == "log" && rec.at("tag") == "Bramblewick") lines.push_back(rec.at("text"));
        // The play button's lift comes in frame 669, after the level select's record, and would be
        // counted here without the frame limit.
        if (rec.at("ev") == "touch" && rec.at("frame").get<int>() > kLevelsReadyFrame) touches.push_back(rec);
        // Records up to frame 728 belong to the play button's tap and the fade, so the "nothing
        // happens" checks start after them.
        if (rec.at("frame").get<int>() <= kLevelsReadyFrame) continue;
        EXPECT_NE(rec.at("ev"), "transition") << rec;
        EXPECT_NE(rec.at("ev"), "effect") << rec;
        EXPECT_NE(rec.at("ev"), "music") << rec;
    }
    // Each coordinate is rounded and padded to three places: 4.2 becomes "  4" and 20.7 becomes "
    // 21". The touch-down at 1000.4 isn't in the list, so it is not logged.
    const std::vector<std::string> expected = {"990 730", "  4  21"};
    EXPECT_EQ(lines, expected);
    ASSERT_EQ(touches.size(), 4u);
    // The screen claims the touch although no button is under it; the moves reach it afterwards.
    EXPECT_EQ(touches[0].at("claimed"), true);
    EXPECT_EQ(interstitials(r, "AdMob"), 1);
    EXPECT_EQ(interstitials(r, "Chartboost"), 0);
}

TEST(LevelSelect, WithTheSoundOffEveryButtonWorksWithoutTheTapSound) {
    Harness h;
    // Turns the sound off at home, then uses the "more", home and level buttons, passing through
    // the level select twice.
    const RunResult r =
        h.run(waitFrames(kHomeReadyFrame) + "tapnode soundButton\ntapnode playButton\nwait 1.1\n" +
              "tapnode moreButton\nwait 0.5\ntapnode homeButton\nwait 1.1\n" +
              "tapnode playButton\nwait 1.1\ntapnode levelButtons[7]\nwait 1.1\ndump\n");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const std::vector<std::string> road = {"LoadingScreen", "HelloWorld", "Levels",
                                           "HelloWorld",    "Levels",     "LevelsPlay"};
    EXPECT_EQ(screenNames(r), road);
    EXPECT_EQ(interstitials(r, "Chartboost"), 1);
    EXPECT_EQ(interstitials(r, "AdMob"), 2);
    for (int build = 0; build < 2; ++build) {
        SCOPED_TRACE("level select " + std::to_string(build + 1));
        const long from = indexOf(r, "screen", "Levels", build);
        // The first visit ends at the second home screen and the second at the play screen, so the
        // end of the range depends on the visit.
        const long to =
            build == 0 ? indexOf(r, "screen", "HelloWorld", 1) : indexOf(r, "screen", "LevelsPlay");
        // Only the next screen's build, which stops the sound again.
        const std::vector<std::string> sound = {"effects stop", "music stop"};
        EXPECT_EQ(soundEvents(r, from, to), sound);
    }
    EXPECT_EQ(r.lastState()->at("LEVEL"), 7);
    // Still off after all the screen changes: none of these screens turns the sound back on.
    EXPECT_EQ(r.lastState()->at("MUSIC"), 0);
}
