// The pause popup, the sound button and the ways out of the play screen,
// through the harness: pause, resume and pause again, restart, home, and
// which sounds play with the sound on and off.
#include "tests/support/PlayThrough.h"
#include "tests/support/Trace.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace bwtest;

TEST(PlayPause, PopupFreezesTheScreenResumeClosesItAndASecondPauseBuildsAnother) {
    const View v = kWideView;
    const float sx = v.sx(), sy = v.sy();
    Harness h;
    const Json layout = playLayout(h, 1, v);
    // Object 4 lies in the bottom-left corner, clear of the popup's buttons.
    const auto find4 = tapPointFor(layout, 4, othersThan(4), v);
    ASSERT_TRUE(find4);

    // While the popup is open, neither the three buttons nor the objects
    // respond; after both popups are closed, a tap where their resume
    // buttons stood is an ordinary tap of the play area.
    const std::string script = waitFrames(kPlayReadyFrame) + tapNodeLine("pauseButton") + "dump\nnodes\n" +
                               tapNodeLine("hintButton") + tapNodeLine("soundButton") +
                               tapNodeLine("pauseButton") + tapLine(*find4) + "dump\n" +
                               tapNodeLine("resumeItem") + "dump\nnodes\n" + tapNodeLine("pauseButton") +
                               "nodes\n" + tapNodeLine("resumeItem") + "dump\n";
    const RunResult r = h.run(script, levelArgs(1, v));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto states = r.all("state");
    ASSERT_EQ(states.size(), 4u);
    const auto nodes = r.all("nodes");
    ASSERT_EQ(nodes.size(), 3u);

    const Json& paused = states[0];
    EXPECT_TRUE(paused.at("paused").get<bool>());
    EXPECT_FALSE(paused.at("touchEnabled").get<bool>());
    EXPECT_EQ(paused.at("members").at("penaltyGuard"), 1000);

    struct PopupNode {
        const char* name;
        const char* type;
        const char* file;
        float x, y;
        int z;
        bool scaled;
    };
    const PopupNode popup[] = {
        {"pauseBackground", "sprite", "pause screen bg.png", v.width / 2.0f, v.height / 2.0f, 10, true},
        {"pauseFrame", "sprite", "pause screen_frame.png", 512 * sx, 384 * sy, 15, true},
        {"pauseTitle", "sprite", "pause screen_label.png", 512 * sx, 545 * sy, 15, true},
        {"pauseMenu", "menu", nullptr, 0, 0, 15, false},
        {"resumeItem", "button", "pause screen_play.png", 520 * sx, 380 * sy, 0, true},
        {"restartItem", "button", "pause screen_restart.png", 290 * sx, 265 * sy, 0, true},
        {"homeItem", "button", "pause screen_home.png", 745 * sx, 265 * sy, 0, true},
    };
    const std::vector<std::string> tail = nodeNames(nodes[0]);
    // Drawn above everything: the background after the panel icons (same
    // z, added later), then the three z-15 nodes and the buttons in the menu.
    const std::vector<std::string> lastNine(tail.end() - 9, tail.end());
    EXPECT_EQ(lastNine,
              (std::vector<std::string>{"panelIcons[10]", "pauseBackground", "parkedHintEffect", "pauseFrame",
                                        "pauseTitle", "pauseMenu", "resumeItem", "restartItem", "homeItem"}));
    for (const PopupNode& p : popup) {
        SCOPED_TRACE(p.name);
        const Json* n = nodeNamed(nodes[0], p.name);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->at("type"), p.type);
        if (p.file) {
            EXPECT_EQ(n->value("file", ""), p.file);
        }
        EXPECT_FLOAT_EQ(num(*n, "x"), p.x);
        EXPECT_FLOAT_EQ(num(*n, "y"), p.y);
        EXPECT_FLOAT_EQ(num(*n, "scaleX"), p.scaled ? sx : 1);
        EXPECT_FLOAT_EQ(num(*n, "scaleY"), p.scaled ? sy : 1);
        EXPECT_EQ(n->at("z"), p.z);
    }

    for (const char* button : {"resumeItem", "restartItem", "homeItem"})
        EXPECT_FALSE(boxOf(*nodeNamed(nodes[0], button)).contains(*find4)) << button;
    const Json& stillPaused = states[1];
    EXPECT_EQ(stillPaused.at("HINTS"), 2);
    EXPECT_EQ(stillPaused.at("MUSIC"), 1);
    EXPECT_EQ(stillPaused.at("score"), 0);
    EXPECT_EQ(stillPaused.at("members").at("foundFlags"), Json(std::vector<int>(10, 0)));
    EXPECT_TRUE(stillPaused.at("paused").get<bool>());
    EXPECT_EQ(countEffects(r, "Hints.wav"), 0);

    const Json& resumed = states[2];
    EXPECT_FALSE(resumed.at("paused").get<bool>());
    EXPECT_TRUE(resumed.at("touchEnabled").get<bool>());
    EXPECT_EQ(resumed.at("members").at("penaltyGuard"), 0);
    for (const char* name : {"pauseBackground", "pauseFrame", "pauseTitle", "pauseMenu"}) {
        SCOPED_TRACE(name);
        const Json* n = nodeNamed(nodes[1], name);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(num(*n, "scaleX"), 0);
        EXPECT_EQ(num(*n, "scaleY"), 0);
    }

    for (const char* name : {"pauseBackground", "pauseFrame", "pauseTitle", "pauseMenu", "resumeItem"})
        EXPECT_EQ(nodesNamed(nodes[2], name).size(), 2u) << name;
    EXPECT_EQ(num(nodesNamed(nodes[2], "pauseMenu")[1], "scaleX"), 1);
    EXPECT_FALSE(states[3].at("paused").get<bool>());
    // Two pauses and two resumes, each with its tap sound.
    EXPECT_EQ(countEffects(r, "Button Tap.wav"), 4);

    // Both popups closed: the old resume buttons are dead, and a tap on
    // bare background where they stood is a wrong tap.
    const auto bareOnResume = bareSpot(layout, v, boxOf(*nodeNamed(nodes[0], "resumeItem")));
    ASSERT_TRUE(bareOnResume);
    const RunResult dead =
        h.run(waitFrames(kPlayReadyFrame) + tapNodeLine("pauseButton") + tapNodeLine("resumeItem") +
                  tapNodeLine("pauseButton") + tapNodeLine("resumeItem") + tapLine(*bareOnResume) + "dump\n",
              levelArgs(1, v));
    ASSERT_EQ(dead.status, 0) << dead.stderrText;
    EXPECT_EQ(countEffects(dead, "Button Tap.wav"), 4);
    EXPECT_EQ(countEffects(dead, "Wrong_tap.wav"), 1);
    EXPECT_EQ(dead.lastState()->at("score"), -5);
    EXPECT_FALSE(dead.lastState()->at("paused").get<bool>());
}

TEST(PlaySound, TheSoundButtonSwitchesMusicAndGatedEffectsOffAndOnAgain) {
    const View v = kDesignView;
    Harness h;
    const Json layout = playLayout(h, 1, v);
    const Point bare = bareSpot(layout, v).value();
    // Objects 1 and 2, found in that order.
    const auto inOrder = tapPointsInOrder(layout, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, v);
    const auto find1 = inOrder[0], find2 = inOrder[1];
    ASSERT_TRUE(find1 && find2);

    // Off, then every sound the play screen makes; on again, and the same.
    const std::string script = waitFrames(kPlayReadyFrame) + "dump\n" + tapNodeLine("soundButton") +
                               "dump\nnodes\n" + tapLine(bare) + tapLine(*find1) + tapNodeLine("hintButton") +
                               tapLine(bare) + tapNodeLine("pauseButton") + tapNodeLine("resumeItem") +
                               "dump\n" + tapNodeLine("soundButton") + "dump\nnodes\n" + tapLine(bare) +
                               tapLine(*find2) + "dump\n";
    const RunResult r = h.run(script, levelArgs(1, v));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto states = r.all("state");
    ASSERT_EQ(states.size(), 5u);
    const int ready = states[0].at("frame");

    EXPECT_EQ(states[1].at("MUSIC"), 0);
    EXPECT_EQ(states[3].at("MUSIC"), 1);
    const auto nodes = r.all("nodes");
    EXPECT_EQ(nodeNamed(nodes[0], "soundButton")->value("file", ""), "soundOff.png");
    EXPECT_EQ(nodeNamed(nodes[1], "soundButton")->value("file", ""), "soundON.png");
    // The button keeps its place and scale whichever picture it shows.
    EXPECT_EQ(num(*nodeNamed(nodes[1], "soundButton"), "x"), 974);
    // With the sound off the wrong tap, the find and the pardoned wrong tap
    // are silent; the hint and the popup's buttons are not.
    EXPECT_EQ(states[2].at("score"), 5);
    const std::vector<std::string> expected{
        "effects stop",          "music stop",
        "effect Hints.wav",      "effect Button Tap.wav",
        "effect Button Tap.wav", "effects resume",
        "music resume",          "music play Start.mp3 loop",
        "effect Wrong_tap.wav",  "effect Correct_tap.wav",
    };
    EXPECT_EQ(soundEvents(r, ready), expected);
    EXPECT_EQ(states[4].at("score"), 10);
}

TEST(PlayRestart, StartsTheLevelAgainWithScoreAndClockClearedAndHintsKeptAndBuiltSilentWhenSoundIsOff) {
    const View v = kDesignView;
    Harness h;
    const Json layout = playLayout(h, 4, v);
    const auto find1 = tapPointFor(layout, 1, othersThan(1), v);
    ASSERT_TRUE(find1);

    // Some play: a find, a hint, three seconds on the clock, sound off.
    const std::string script = waitFrames(kPlayReadyFrame) + tapLine(*find1) + tapNodeLine("hintButton") +
                               waitSeconds(3) + tapNodeLine("soundButton") + "dump\n" +
                               tapNodeLine("pauseButton") + tapNodeLine("restartItem") + "dump\nnodes\n" +
                               waitSeconds(1.1) + "dump\n" + tapNodeLine("pauseButton") +
                               tapNodeLine("homeItem") + "dump\n" + waitSeconds(0.6) + "dump\n";
    const RunResult r = h.run(script, levelArgs(4, v));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto states = r.all("state");
    ASSERT_EQ(states.size(), 5u);

    const Json& before = states[0];
    EXPECT_EQ(before.at("score"), 10);
    EXPECT_EQ(before.at("HINTS"), 1);
    EXPECT_GE(before.at("members").at("seconds").get<int>(), 3);
    const int restartFrame = before.at("frame");

    const Json& rebuilt = states[1];
    EXPECT_EQ(rebuilt.at("screen"), "LevelsPlay");
    EXPECT_TRUE(rebuilt.at("fading").get<bool>());
    EXPECT_FALSE(rebuilt.at("paused").get<bool>()) << "restart resumes the engine";
    EXPECT_EQ(rebuilt.at("score"), 0);
    EXPECT_EQ(rebuilt.at("HINTS"), 1);
    EXPECT_EQ(rebuilt.at("LEVEL"), 4);
    EXPECT_EQ(rebuilt.at("members").at("seconds"), 0);
    EXPECT_EQ(rebuilt.at("members").at("minutes"), 0);
    EXPECT_EQ(rebuilt.at("members").at("hintCount"), 1);
    EXPECT_EQ(rebuilt.at("members").at("foundFlags"), Json(std::vector<int>(10, 0)));
    const Json rebuiltNodes = r.all("nodes").back();
    EXPECT_EQ(nodeNamed(rebuiltNodes, "timerLabel")->at("text"), "00:00");
    EXPECT_EQ(nodeNamed(rebuiltNodes, "scoreLabel")->at("text"), "0");
    EXPECT_EQ(nodeNamed(rebuiltNodes, "hintLabel")->at("text"), "1");
    EXPECT_EQ(nodeNamed(rebuiltNodes, "soundButton")->value("file", ""), "soundOff.png");
    EXPECT_EQ(num(*nodeNamed(rebuiltNodes, objectName(1)), "scaleX"), 1) << "every object hidden again";
    EXPECT_EQ(nodeNamed(rebuiltNodes, "background")->value("file", ""), "Bg_4.jpg");

    const auto transitions = r.all("transition");
    ASSERT_EQ(transitions.size(), 3u);
    EXPECT_EQ(transitions[1].at("to"), "LevelsPlay");
    EXPECT_EQ(num(transitions[1], "duration"), 1.0);
    EXPECT_EQ(transitions[2].at("to"), "HelloWorld");
    EXPECT_EQ(num(transitions[2], "duration"), 0.5);

    // With the sound off: pause and restart still tap; the new screen is
    // built silent; pause on it taps again, and home never does.
    const std::vector<std::string> expected{
        "effect Button Tap.wav", "effect Button Tap.wav", "effects stop", "music stop",
        "effect Button Tap.wav",
    };
    std::vector<std::string> sounds = soundEvents(r, restartFrame);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "effect Button Tap.wav"), 3);
    // The home screen's own build comes last; it is not ours.
    sounds.resize(std::min(sounds.size(), expected.size()));
    EXPECT_EQ(sounds, expected);

    EXPECT_EQ(states[3].at("screen"), "HelloWorld");
    EXPECT_FALSE(states[3].at("paused").get<bool>()) << "home resumes the engine";
    EXPECT_FALSE(states[4].at("fading").get<bool>()) << "the home fade lasts 0.5 s";
}

TEST(PlaySound, WithTheSoundOffALevelEndsSilentlyButStillWins) {
    const View v = kDesignView;
    Harness h;
    const Json layout = playLayout(h, 5, v);
    std::string script = waitFrames(kPlayReadyFrame) + tapNodeLine("soundButton");
    std::vector<int> order(10);
    std::iota(order.begin(), order.end(), 1);
    const auto points = tapPointsInOrder(layout, order, v);
    for (int k = 1; k <= 10; ++k) {
        const auto& p = points[k - 1];
        ASSERT_TRUE(p) << k;
        script += tapLine(*p);
    }
    script += waitSeconds(1.2) + "dump\n";
    const RunResult r = h.run(script, levelArgs(5, v));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(countEffects(r, "Correct_tap.wav"), 0);
    EXPECT_EQ(countEffects(r, "level_end.wav"), 0);
    EXPECT_EQ(countLogs(r, "you win"), 1);
    EXPECT_EQ(r.lastState()->at("screen"), "Avidance");
    EXPECT_EQ(r.lastState()->at("score"), 100);
    EXPECT_EQ(r.lastState()->at("HINTS"), 4);
}
