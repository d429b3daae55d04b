// The home screen as the player meets it through the harness: after the
// loading screen with level 0 and its music, its layout on two view sizes,
// the bullet's flight and the gun's pulse, the play, "more" and sound
// buttons, and touches that hit no button.
#include "tests/support/Harness.h"
#include "tests/support/MenuScreens.h"
#include "tests/support/Nodes.h"
#include "tests/support/Script.h"
#include "tests/support/Trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace bwtest;

namespace {

// The loading screen builds the home screen in frame 607 under a 1.0 s fade;
// from frame 667 on it hears touches.
constexpr int kHomeBuiltFrame = kLoadingHandOverFrame;
constexpr int kHomeReadyFrame = kAfterLoadingReadyFrame;

const std::string kToHome = waitFrames(kHomeReadyFrame);

// Records of one kind from the given frame on.
std::vector<Json> since(const RunResult& r, std::string_view ev, int frame) {
    std::vector<Json> out;
    for (const Json& rec : r.all(ev))
        if (rec.at("frame").get<int>() >= frame) out.push_back(rec);
    return out;
}

// A `nodes` record at each of these frames after the build.
std::string nodesAfterBuild(const std::vector<int>& frames) {
    std::string script;
    int at = 0;
    for (int e : frames) {
        script += waitFrames(kHomeBuiltFrame + e - at) + "nodes\n";
        at = kHomeBuiltFrame + e;
    }
    return script;
}

} // namespace

TEST(HomeScreen, ComesAfterTheLoadingScreenWithLevel0TheMusicAndNoAdvertisement) {
    Harness h;
    const RunResult r = h.run(kToHome + "dump\nnodes\n");
    ASSERT_EQ(r.status, 0) << r.stderrText;

    ASSERT_NE(r.screen(1), nullptr);
    EXPECT_EQ(r.screen(0)->at("name"), "LoadingScreen");
    EXPECT_EQ(r.screen(1)->at("name"), "HelloWorld");
    EXPECT_EQ(r.screen(1)->at("frame"), kHomeBuiltFrame);
    EXPECT_EQ(r.screen(2), nullptr);
    const auto transitions = r.all("transition");
    ASSERT_EQ(transitions.size(), 1u);
    EXPECT_EQ(transitions[0].at("to"), "HelloWorld");
    EXPECT_EQ(transitions[0].at("duration"), 1.0);

    const Json* state = r.lastState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->at("screen"), "HelloWorld");
    EXPECT_EQ(state->at("fading"), false);
    EXPECT_EQ(state->at("LEVEL"), 0);
    EXPECT_EQ(state->at("MUSIC"), 1);
    EXPECT_EQ(state->at("members").at("scaleX"), 1.0);
    EXPECT_EQ(state->at("members").at("scaleY"), 1.0);

    // With the sound on: effects and music resumed, then its own music, looping.
    const std::vector<std::string> sound = {"effects resume", "music resume",
                                            "music play Lunch_Music.wav loop"};
    EXPECT_EQ(soundEvents(r, 0), sound);
    EXPECT_EQ(nodeNamed(r.all("nodes").back(), "soundButton")->at("file"), "sound_on.png");

    // The banner is the loading screen's; the home screen asks for nothing.
    EXPECT_EQ(interstitials(r, "AdMob") + interstitials(r, "Chartboost"), 0);
}

TEST(HomeScreen, LayoutFollowsTheViewSize) {
    // In drawing order: z 0 in the order added, the light (z 1), the smoke (z 5).
    const LaidOut expected[] = {
        {"background", "sprite", "mainscreen_bg.png", 512, 384, 0, 0.5f},
        {"smokeEffect", "particle", "Smoke.plist", 512, 384, 0, 0.5f},
        {"rainEffect", "particle", "Rain.plist", 512, 768, 0, 0.5f},
        {"title", "sprite", "main_screen_label.png", 495, 575, 0, 0.5f},
        {"gangster", "sprite", "Gangster.png", 211, 203, 0, 0.5f},
        {"bullet", "sprite", "Bullet.png", 522, 512, 0, 0.5f},
        {"gun", "sprite", "Gun.png", 74, 487, 0, 0},
        {"playButton", "sprite", "main_screen_play.png", 510, 305, 0, 0.5f},
        {"moreButton", "sprite", "main_screen_more.png", 510, 190, 0, 0.5f},
        {"soundButton", "sprite", "sound_on.png", 825, 190, 0, 0.5f},
        {"lightEffect", "particle", "small_light.plist", 504, 501, 1, 0.5f},
        {"smoke2Effect", "particle", "smoke2.plist", 276, 182, 5, 0.5f},
    };
    // In the frame the screen is built, before anything has moved.
    expectLayoutOnViews(waitFrames(kHomeBuiltFrame) + "nodes\ndump\n", "HelloWorld", expected,
                        {kDesignView, kWideView}, [](const Json& nodes, View v) {
                            // The gun hangs from the middle of its left edge.
                            const Json& gunBox = nodeNamed(nodes, "gun")->at("box");
                            EXPECT_NEAR(gunBox[0].get<double>(), 74 * v.sx(), 1e-3);
                            EXPECT_NEAR(gunBox[1].get<double>() + gunBox[3].get<double>() / 2, 487 * v.sy(),
                                        1e-3);
                        });
}

TEST(HomeScreen, BulletsFirstPassRunsAt512AndEveryLaterOneAt511) {
    // 1280 x 720, so that the two heights differ by more than a rounding.
    const float sx = kWideView.sx(), sy = kWideView.sy();
    // Frames after the build: the first pass, its jump back, later passes.
    const std::vector<int> samples = {0, 90, 179, 180, 270, 405, 720 + 135};
    Harness h;
    const RunResult r = h.run(nodesAfterBuild(samples), {"--size", kWideView.arg()});
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto records = r.all("nodes");
    ASSERT_EQ(records.size(), samples.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const int e = samples[i];
        SCOPED_TRACE("frame " + std::to_string(e) + " after the build");
        const Json* bullet = nodeNamed(records[i], "bullet");
        ASSERT_NE(bullet, nullptr);
        // 3.0 s a pass: from x 522 to 1050, then straight back to 522.
        const double along = (e % 180) / 180.0;
        EXPECT_NEAR(num(*bullet, "x"), (522 + 528 * along) * sx, 1e-2);
        const double designY = e < 180 ? 512 - along : 511;
        EXPECT_NEAR(num(*bullet, "y"), designY * sy, 1e-3);
    }
    // It starts exactly where it was placed.
    EXPECT_FLOAT_EQ(num(*nodeNamed(records[0], "bullet"), "y"), 512 * sy);
}

TEST(HomeScreen, GunShrinksByFourPercentTowardsItsGripAndBackEveryFourSeconds) {
    const float sx = kWideView.sx(), sy = kWideView.sy();
    const float narrow = static_cast<float>(0.96 * sx);
    struct Sample {
        int frame; // after the build
        float scaleX;
    };
    const Sample samples[] = {{0, sx},   {60, (sx + narrow) / 2}, {120, narrow}, {180, (sx + narrow) / 2},
                              {240, sx}, {360, narrow},           {480, sx}};
    std::vector<int> frames;
    for (const Sample& s : samples)
        frames.push_back(s.frame);
    Harness h;
    const RunResult r = h.run(nodesAfterBuild(frames), {"--size", kWideView.arg()});
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto records = r.all("nodes");
    ASSERT_EQ(records.size(), std::size(samples));
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(samples[i].frame) + " after the build");
        const Json* gun = nodeNamed(records[i], "gun");
        ASSERT_NE(gun, nullptr);
        EXPECT_FLOAT_EQ(num(*gun, "scaleX"), samples[i].scaleX);
        EXPECT_FLOAT_EQ(num(*gun, "scaleY"), sy);
        // The grip stays put: the left edge of the box does not move.
        EXPECT_NEAR(gun->at("box")[0].get<double>(), 74 * sx, 1e-3);
        EXPECT_FLOAT_EQ(num(*gun, "x"), 74 * sx);
    }
}

TEST(HomeScreen, PlayButtonTapsAndOpensTheLevelSelect) {
    Harness h;
    const RunResult r = h.run(kToHome + "tapnode playButton\nwait 1.1\ndump\n");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const Json* levels = r.screen(2);
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->at("name"), "Levels");
    EXPECT_EQ(levels->at("frame"), kHomeReadyFrame + 1);
    const auto transitions = since(r, "transition", kHomeReadyFrame);
    ASSERT_EQ(transitions.size(), 1u);
    EXPECT_EQ(transitions[0].at("to"), "Levels");
    EXPECT_EQ(transitions[0].at("duration"), 1.0);
    // The tap sound; the music goes on as it was.
    const std::vector<std::string> sound = {"effect Button Tap.wav"};
    EXPECT_EQ(soundEvents(r, kHomeReadyFrame), sound);
    EXPECT_EQ(interstitials(r, "Chartboost"), 0);
    EXPECT_EQ(r.lastState()->at("screen"), "Levels");
    EXPECT_EQ(r.lastState()->at("LEVEL"), 0);
    EXPECT_EQ(r.lastState()->at("MUSIC"), 1);
}

TEST(HomeScreen, MoreButtonAsksForOneChartboostPerTouchAndStays) {
    const float sx = kWideView.sx(), sy = kWideView.sy();
    Harness h;
    // tapnode runs two frames: the press has had one step when it ends.
    const RunResult r = h.run(kToHome + "tapnode moreButton\n" + waitFrames(5) + "nodes\n" + waitFrames(6) +
                                  "nodes\ndump\n" + "tapnode moreButton\nwait 0.5\ndump\n",
                              {"--size", kWideView.arg()});
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(interstitials(r, "Chartboost"), 2);
    EXPECT_EQ(interstitials(r, "AdMob"), 0);
    const std::vector<std::string> sound = {"effect Button Tap.wav", "effect Button Tap.wav"};
    EXPECT_EQ(soundEvents(r, kHomeReadyFrame), sound);
    EXPECT_TRUE(since(r, "transition", kHomeReadyFrame).empty());
    EXPECT_EQ(r.screen(2), nullptr);
    for (const Json& s : r.all("state")) {
        EXPECT_EQ(s.at("screen"), "HelloWorld");
        EXPECT_EQ(s.at("LEVEL"), 0);
        EXPECT_EQ(s.at("MUSIC"), 1);
    }

    // The press: down to 0.9 of the screen scale in 0.1 s, back in 0.1 s.
    const auto nodes = r.all("nodes");
    ASSERT_EQ(nodes.size(), 2u);
    const Json* pressed = nodeNamed(nodes[0], "moreButton");
    EXPECT_FLOAT_EQ(num(*pressed, "scaleX"), static_cast<float>(0.9 * sx));
    EXPECT_FLOAT_EQ(num(*pressed, "scaleY"), static_cast<float>(0.9 * sy));
    const Json* released = nodeNamed(nodes[1], "moreButton");
    EXPECT_FLOAT_EQ(num(*released, "scaleX"), sx);
    EXPECT_FLOAT_EQ(num(*released, "scaleY"), sy);
    // Only the touched button moves.
    EXPECT_FLOAT_EQ(num(*nodeNamed(nodes[0], "playButton"), "scaleX"), sx);
    EXPECT_FLOAT_EQ(num(*nodeNamed(nodes[0], "soundButton"), "scaleX"), sx);
}

TEST(HomeScreen, SoundButtonSwitchesOffAndOnAgainWithoutATapSound) {
    Harness h;
    const RunResult r = h.run(kToHome + "tapnode soundButton\nwait 0.05\ndump\nnodes\n" +
                              "tapnode soundButton\nwait 0.05\ndump\nnodes\n");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    // Off stops effects and music; on resumes them and starts the music
    // again from its beginning. No "Button Tap.wav" either way.
    const std::vector<std::string> sound = {"effects stop", "music stop", "effects resume", "music resume",
                                            "music play Lunch_Music.wav loop"};
    EXPECT_EQ(soundEvents(r, kHomeReadyFrame), sound);

    const auto states = r.all("state");
    const auto nodes = r.all("nodes");
    ASSERT_EQ(states.size(), 2u);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(states[0].at("MUSIC"), 0);
    EXPECT_EQ(states[1].at("MUSIC"), 1);
    const char* pictures[] = {"sound_off.png", "sound_on.png"};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(pictures[i]);
        EXPECT_EQ(states[i].at("screen"), "HelloWorld");
        EXPECT_EQ(states[i].at("LEVEL"), 0);
        const Json* button = nodeNamed(nodes[i], "soundButton");
        EXPECT_EQ(button->at("file"), pictures[i]);
        // The picture changes on the same sprite, which does not press.
        EXPECT_EQ(num(*button, "x"), 825);
        EXPECT_EQ(num(*button, "y"), 190);
        EXPECT_EQ(num(*button, "scaleX"), 1);
        EXPECT_EQ(num(*button, "scaleY"), 1);
    }
    EXPECT_EQ(interstitials(r, "Chartboost"), 0);
    EXPECT_TRUE(since(r, "transition", kHomeReadyFrame).empty());
}

TEST(HomeScreen, WithTheSoundOffButtonsWorkSilentlyAndTheNextHomeStaysSilent) {
    Harness h;
    const RunResult r = h.run(kToHome + "tapnode soundButton\n"
                                        "tapnode moreButton\nwait 0.5\n"
                                        "tapnode playButton\nwait 1.1\n"
                                        "tapnode homeButton\nwait 1.1\ndump\nnodes\n");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const std::vector<std::string> road = {"LoadingScreen", "HelloWorld", "Levels", "HelloWorld"};
    EXPECT_EQ(screenNames(r), road);
    EXPECT_EQ(interstitials(r, "Chartboost"), 1);
    // The switch, then the second home's build: all stopped, no tap sound.
    const std::vector<std::string> sound = {"effects stop", "music stop", "effects stop", "music stop"};
    EXPECT_EQ(soundEvents(r, kHomeReadyFrame), sound);
    EXPECT_EQ(r.lastState()->at("MUSIC"), 0);
    EXPECT_EQ(r.lastState()->at("LEVEL"), 0);
    EXPECT_EQ(nodeNamed(r.all("nodes").back(), "soundButton")->at("file"), "sound_off.png");
}

TEST(HomeScreen, TouchOutsideEveryButtonChangesOnlyTouchLocationAndItsMovesAreLogged) {
    const StrayTouch touch{{950.4, 400.6}, {940, 390}, {10.2, 20.7}};
    Harness h;
    const RunResult r = h.run(kToHome + touch.script());
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto nodes = r.all("nodes");
    ASSERT_EQ(nodes.size(), 2u);
    const char* const buttons[] = {"playButton", "soundButton", "moreButton"};
    touch.expectHitsNone(nodes[0], buttons);

    const auto touches = since(r, "touch", kHomeReadyFrame);
    ASSERT_EQ(touches.size(), 4u);
    EXPECT_EQ(touches[0].at("phase"), "down");
    EXPECT_EQ(touches[0].at("claimed"), true);

    const auto states = r.all("state");
    ASSERT_EQ(states.size(), 3u);
    touch.expectTouchLocations(states);
    for (const Json& s : states) {
        EXPECT_EQ(s.at("screen"), "HelloWorld");
        EXPECT_EQ(s.at("LEVEL"), 0);
        EXPECT_EQ(s.at("MUSIC"), 1);
    }

    // Only the moves write a line, in the screen's coordinates.
    std::vector<std::string> lines;
    for (const Json& rec : since(r, "log", kHomeReadyFrame))
        if (rec.at("tag") == "Bramblewick") lines.push_back(rec.at("text"));
    const std::vector<std::string> expected = {"940 390", " 10  21"};
    EXPECT_EQ(lines, expected);

    EXPECT_TRUE(soundEvents(r, kHomeReadyFrame).empty());
    EXPECT_TRUE(since(r, "ad", kHomeReadyFrame).empty());
    EXPECT_TRUE(since(r, "transition", kHomeReadyFrame).empty());
    for (const char* button : buttons) {
        SCOPED_TRACE(button);
        EXPECT_EQ(nodeNamed(nodes[1], button)->at("scaleX"), 1.0);
        EXPECT_EQ(nodeNamed(nodes[1], button)->at("file"), nodeNamed(nodes[0], button)->at("file"));
    }
}

TEST(HomeScreen, ComingBackFromALevelSetsLevelTo0) {
    // Level 3 from the level select, then the pause popup's home button.
    Harness h;
    const RunResult r = h.run(kToHome + "tapnode playButton\nwait 1.1\n"
                                        "tapnode levelButtons[3]\nwait 1.1\ndump\n"
                                        "tapnode pauseButton\nwait 0.5\n"
                                        "tapnode homeItem\nwait 0.6\ndump\nnodes\n");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto states = r.all("state");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].at("screen"), "LevelsPlay");
    EXPECT_EQ(states[0].at("LEVEL"), 3);
    EXPECT_EQ(states[1].at("screen"), "HelloWorld");
    EXPECT_EQ(states[1].at("LEVEL"), 0);
    EXPECT_EQ(states[1].at("fading"), false);
    // The home screen starts its own music again.
    const Json* lastPlay = nullptr;
    const auto music = r.all("music");
    for (const Json& m : music)
        if (m.at("op") == "play") lastPlay = &m;
    ASSERT_NE(lastPlay, nullptr);
    EXPECT_EQ(lastPlay->at("file"), "Lunch_Music.wav");
    EXPECT_EQ(nodeNamed(r.all("nodes").back(), "soundButton")->at("file"), "sound_on.png");
}
