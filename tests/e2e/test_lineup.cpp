// The line-up as the player reaches it, after a real search and the
// evidence: the arrest scene, the popup 4 s later with the stars for the
// case's score, and the popup's home, restart and next buttons, up to the
// next case's play screen and the end of the last case.
#include "tests/support/PlayThrough.h"
#include "tests/support/Trace.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace bwtest;

namespace {

// Reduces effect records to their file names, in order, so that one comparison checks the count,
// the order and the sounds.
std::vector<std::string> files(const std::vector<Json>& effects) {
    std::vector<std::string> out;
    for (const Json& e : effects)
        out.push_back(e.at("file"));
    return out;
}

// From a ready evidence screen: the glass, then a touch-down on the next
// button, so that the line-up is built in the first frame of the next wait.
std::string toLineUpBuild(const View& v) {
    // touchLine runs no frame, so the touch is delivered with the next wait. The finger is still
    // down when this script ends; the caller has to send the "up".
    return dragGlassOntoEvidence(v) + waitFrames(kNextButtonFrames + 2) + touchLine("down", v.at(927, 97));
}

// The parameter is the view, so the tests below run once with equal scales and once with the wide
// view's.
class LineUpOnBothViews : public ::testing::TestWithParam<View> {};

} // namespace

namespace {

// Frames after the line-up's build at which the arrest scene is looked at;
// its actions are first stepped in the frame after the build.
constexpr int kSamples[] = {0, 30, 60, 90, 120, 150, 239, 240};

// One case played to its line-up on a view: a `nodes` record at each
// sample, and a `state` record at the build, after taps where the popup's
// buttons will stand (during the arrest, once the fade is over) and at the
// end.
struct ArrestScene {
    RunResult r;
    // Runs parallel to kSamples: nodes[i] was taken kSamples[i] frames after the build, so
    // nodes[6] is frame 239 and nodes[7] is frame 240.
    std::vector<Json> nodes;
    // In order: at the build, after the taps during the arrest, and at the end with the popup up.
    std::vector<Json> states;
};

ArrestScene arrestScene(const View& v) {
    // Case 5 with no wrong taps. The single frame waited for is the one that builds the line-up,
    // so the first records show the scene before its actions have moved anything.
    std::string script = playLevelToEvidence(5, 0, v) + toLineUpBuild(v) + waitFrames(1) + "nodes\ndump\n" +
                         touchLine("up", v.at(927, 97));
    // Frames run since the build, so that each wait covers just the distance to the next sample.
    int at = 0;
    for (int s : kSamples) {
        if (s == 0) continue;
        script += waitFrames(s - at) + "nodes\n";
        at = s;
        if (s == 150) {
            // The places of the popup's home, restart and next buttons. If they reacted before the
            // popup is shown, the screen would change here.
            for (auto p : {v.at(300, 300), v.at(520, 272), v.at(740, 300)})
                script += tapLine(p);
            script += "dump\n";
            // Three taps of two frames each. After them at is 156, so the wait for sample 239 is
            // 83 frames, not 89.
            at += 6;
        }
    }
    script += "dump\n";
    Harness h;
    // The run is stored first. The two lists are filled from it below, once its status has been
    // looked at.
    ArrestScene a{h.run(script, levelArgs(5, v)), {}, {}};
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void. A failure here
    // doesn't stop the test, so the callers assert the sizes again before they index.
    EXPECT_EQ(a.r.status, 0) << a.r.stderrText;
    a.nodes = a.r.all("nodes");
    a.states = a.r.all("state");
    EXPECT_EQ(a.nodes.size(), std::size(kSamples));
    EXPECT_EQ(a.states.size(), 3u);
    return a;
}

} // namespace

TEST_P(LineUpOnBothViews, IsBuiltUnderASecondsFadeWithTheCellTheCriminalAndTheJailFront) {
    const View v = GetParam();
    const ArrestScene a = arrestScene(v);
    ASSERT_EQ(a.nodes.size(), std::size(kSamples));
    ASSERT_EQ(a.states.size(), 3u);
    const RunResult& r = a.r;
    const auto& nodes = a.nodes;
    const auto& states = a.states;
    const Json* built = r.find("screen", "name", "Level1_2");
    ASSERT_NE(built, nullptr);
    // Both carry the build's frame, so the positions checked below are the starting positions and
    // not one step into the actions.
    EXPECT_EQ(nodes[0].at("frame"), built->at("frame"));
    const Json* fade = r.find("transition", "to", "Level1_2");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(num(*fade, "duration"), 1.0);

    // The scene at its build: cell, criminal, jail front, in drawing order.
    EXPECT_EQ(nodeNames(nodes[0]), (std::vector<std::string>{"jailCell", "criminal", "jailBg"}));
    // What differs between the three sprites; scale, anchor and z are the same for all of them and
    // are checked in the loop.
    struct Sprite {
        const char* name;
        const char* file;
    };
    for (const Sprite& s : {Sprite{"jailCell", "jail00.png"}, Sprite{"criminal", "Criminal-0.png"},
                            Sprite{"jailBg", "Jail_Bg.png"}}) {
        SCOPED_TRACE(s.name);
        const Json* n = nodeNamed(nodes[0], s.name);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->at("type"), "sprite");
        EXPECT_EQ(n->value("file", ""), s.file);
        // The two axes are scaled separately, so on the wide view the pictures are stretched to
        // fill it, not kept in proportion.
        EXPECT_FLOAT_EQ(num(*n, "scaleX"), v.sx());
        EXPECT_FLOAT_EQ(num(*n, "scaleY"), v.sy());
        EXPECT_EQ(num(*n, "anchorX"), 0.5);
        EXPECT_EQ(num(*n, "anchorY"), 0.5);
        EXPECT_EQ(n->at("z"), 0);
    }
    // The height at which the jail front comes to rest, the middle of the view. It starts at five
    // times that: on the design view 1920, far above the top edge.
    const float restY = 384 * v.sy();
    expectAt(nodes[0], "jailCell", v.width / 2.0f, v.height / 2.0f);
    // Starts well left of the view, so the criminal is out of sight until the walk begins.
    expectAt(nodes[0], "criminal", -1000 * v.sx(), 299 * v.sy());
    expectAt(nodes[0], "jailBg", 512 * v.sx(), 5 * restY);
    const Json& first = states[0].at("members");
    EXPECT_EQ(first.at("criminalCount"), 1);
    EXPECT_EQ(first.at("criminalIndex"), 0);
    EXPECT_FLOAT_EQ(num(first, "scaleX"), v.sx());
    EXPECT_FLOAT_EQ(num(first, "scaleY"), v.sy());
    // Touches are still heard during the arrest; with the popup this turns false.
    EXPECT_EQ(states[0].at("touchEnabled"), true);
}

TEST_P(LineUpOnBothViews, TheCriminalWalksInOverASecondAndTheJailFrontDropsOverTwo) {
    const View v = GetParam();
    const ArrestScene a = arrestScene(v);
    ASSERT_EQ(a.nodes.size(), std::size(kSamples));
    const auto& nodes = a.nodes;
    const int* samples = kSamples;
    const float restY = 384 * v.sy();
    // sample is an index into kSamples, not a frame number.
    struct Where {
        std::size_t sample;
        float criminalX, jailY;
    };
    // Both moves are linear. With a rest height of 384 the jail front falls 1536 in 120 frames:
    // 1536 at frame 30, 1152 at 60, 768 at 90, 384 at 120. The criminal is halfway at frame 30, at
    // x -229.5, and stands at 541 from frame 60. The last row, frame 239, shows that both stay
    // put.
    const Where path[] = {
        {1, (-1000 + 541) / 2.0f * v.sx(), 5 * restY - (4 * restY) / 4},
        {2, 541 * v.sx(), 5 * restY - (4 * restY) / 2},
        {3, 541 * v.sx(), 5 * restY - (4 * restY) * 3 / 4},
        {4, 541 * v.sx(), restY},
        {6, 541 * v.sx(), restY},
    };
    for (const Where& w : path) {
        SCOPED_TRACE("frame " + std::to_string(samples[w.sample]));
        expectAt(nodes[w.sample], "criminal", w.criminalX, 299 * v.sy());
        expectAt(nodes[w.sample], "jailBg", 512 * v.sx(), w.jailY);
        // Still three nodes at frame 239, which together with the popup test fixes its arrival to
        // one exact frame.
        EXPECT_EQ(nodes[w.sample].at("nodes").size(), 3u) << "no popup yet";
    }
}

TEST_P(LineUpOnBothViews, TapsDuringTheArrestAreRecordedAndDoNothingElse) {
    const View v = GetParam();
    const ArrestScene a = arrestScene(v);
    ASSERT_EQ(a.states.size(), 3u);
    const RunResult& r = a.r;
    const auto& states = a.states;
    const Json& afterTaps = states[1];
    EXPECT_EQ(afterTaps.at("screen"), "Level1_2");
    EXPECT_EQ(afterTaps.at("fading"), false);
    const Json& loc = afterTaps.at("members").at("touchLocation");
    // The last of the three taps was at 740, 300, and its place is kept although nothing reacted.
    // The tolerance allows for float rounding of the scaled point.
    EXPECT_NEAR(loc[0].get<double>(), 740 * v.sx(), 1e-3);
    EXPECT_NEAR(loc[1].get<double>(), 300 * v.sy(), 1e-3);
    EXPECT_TRUE(sinceBuild(r, "Level1_2", 0, "ad").empty());
    // The one transition is the fade that brought the line-up in, so none of the taps started
    // another.
    EXPECT_EQ(sinceBuild(r, "Level1_2", 0, "transition").size(), 1u);
}

TEST_P(LineUpOnBothViews, ThePopupComesOnThe240thFrameWithTheLevelEndSound) {
    const View v = GetParam();
    const ArrestScene a = arrestScene(v);
    ASSERT_EQ(a.nodes.size(), std::size(kSamples));
    ASSERT_EQ(a.states.size(), 3u);
    const RunResult& r = a.r;
    const auto& nodes = a.nodes;
    const auto& states = a.states;
    // The sample of frame 240. The one before it, a single frame earlier, still shows three nodes.
    const Json& popup = nodes[7];
    // The arrest scene stays underneath, and the popup's nodes come after it. Case 5 was played
    // without wrong taps, so all three stars are there.
    std::vector<std::string> expectedNames = {
        "jailCell", "criminal", "jailBg",     "completeBackground", "completeLabel", "star1",
        "star2",    "star3",    "buttonMenu", "homeButton",         "restartButton", "nextButton"};
    EXPECT_EQ(nodeNames(popup), expectedNames);
    struct PopupNode {
        const char* name;
        const char* type;
        const char* file;
        float x, y;
        int z;
    };
    // The buttons' z of 0 counts inside their menu. It is the menu's own z of 15 that puts them
    // above the background's 10.
    const PopupNode expected[] = {
        {"completeBackground", "sprite", "complete_bg.png", v.width / 2.0f, v.height / 2.0f, 10},
        {"completeLabel", "sprite", "complete_label.png", 512 * v.sx(), 700 * v.sy(), 15},
        {"star1", "sprite", "complete_star.png", 393 * v.sx(), 430 * v.sy(), 15},
        {"star2", "sprite", "complete_star.png", 505 * v.sx(), 495 * v.sy(), 15},
        {"star3", "sprite", "complete_star.png", 617 * v.sx(), 426 * v.sy(), 15},
        {"homeButton", "button", "complete_home.png", 300 * v.sx(), 300 * v.sy(), 0},
        {"restartButton", "button", "complete_restart.png", 520 * v.sx(), 272 * v.sy(), 0},
        {"nextButton", "button", "complete_next.png", 740 * v.sx(), 300 * v.sy(), 0},
    };
    for (const PopupNode& e : expected) {
        SCOPED_TRACE(e.name);
        const Json* n = nodeNamed(popup, e.name);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->at("type"), e.type);
        EXPECT_EQ(n->value("file", ""), e.file);
        EXPECT_NEAR(num(*n, "x"), e.x, 1e-3);
        EXPECT_NEAR(num(*n, "y"), e.y, 1e-3);
        EXPECT_FLOAT_EQ(num(*n, "scaleX"), v.sx());
        EXPECT_FLOAT_EQ(num(*n, "scaleY"), v.sy());
        EXPECT_EQ(n->at("z"), e.z);
    }
    // The menu stands at 0, 0, so the positions of its buttons are also positions on the view.
    const Json* menu = nodeNamed(popup, "buttonMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->at("type"), "menu");
    EXPECT_EQ(num(*menu, "x"), 0);
    EXPECT_EQ(num(*menu, "y"), 0);
    EXPECT_EQ(menu->at("z"), 15);
    // The screen stops hearing touches itself once the popup is up; from then on the menu's
    // buttons take them.
    EXPECT_EQ(states[2].at("touchEnabled"), false);

    // "level_end.wav" with the popup, and no other sound on this screen.
    const auto effects = sinceBuild(r, "Level1_2", 0, "effect");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].at("file"), "level_end.wav");
    // The sound starts in the frame that shows the popup, not with the arrest or a frame later.
    EXPECT_EQ(effects[0].at("frame"), popup.at("frame"));
    EXPECT_TRUE(sinceBuild(r, "Level1_2", 0, "music").empty()) << "the search's music goes on";
}

// Applies to every TEST_P of this fixture, including the one defined further down in the file,
// since the tests are put together when the program starts.
INSTANTIATE_TEST_SUITE_P(Views, LineUpOnBothViews, ::testing::Values(kDesignView, kWideView),
                         [](const ::testing::TestParamInfo<View>& info) { return info.param.arg(); });

namespace {

// One finished search and the rating it must bring. The score follows from the wrong taps: 13 of
// them cost 65, which leaves 35.
struct RatingCase {
    int level;
    int wrongTaps;
    int score;
    // Stars expected from the left: 2 means star1 and star2 without star3.
    int stars;
};

// Each case is played through for real, so the score comes from the search and isn't set by the
// test.
class StarRating : public ::testing::TestWithParam<RatingCase> {};

} // namespace

TEST_P(StarRating, StarsForTheScoreOfARealSearch) {
    const RatingCase& c = GetParam();
    Harness h;
    const RunResult r = h.run(playCaseToPopup(c.level, c.wrongTaps, kDesignView) + "dump\nnodes\n",
                              levelArgs(c.level, kDesignView));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const Json* state = r.lastState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->at("screen"), "Level1_2");
    EXPECT_EQ(state->at("score"), c.score);

    const Json popup = r.all("nodes").back();
    // Makes sure the popup is up. Without this, a missing popup would pass for a rating of no
    // stars.
    ASSERT_NE(nodeNamed(popup, "completeBackground"), nullptr);
    const char* const stars[] = {"star1", "star2", "star3"};
    // Compares presence with i < stars, so a star too many fails just like one too few.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(nodeNamed(popup, stars[i]) != nullptr, i < c.stars) << stars[i];
    for (const Json& n : popup.at("nodes"))
        EXPECT_NE(n.at("type"), "label") << "the popup shows no score number";

    // "NO SCORE" for 8 or less, once, with the popup.
    int noScore = 0;
    // Counts the lines instead of looking for one, so that a message logged twice is noticed.
    for (const Json& line : sinceBuild(r, "Level1_2", 0, "log"))
        if (line.value("text", "") == "NO SCORE") {
            ++noScore;
            EXPECT_EQ(line.at("tag"), "Bramblewick");
        }
    // Of the scores played here 5 and -5 give the message, while 10, the lowest with a star, gives
    // none.
    EXPECT_EQ(noScore, c.score <= 8 ? 1 : 0);
}

// Ten finds give 100, each wrong tap costs 5: the scores at the edges of
// the rating (10 to 39 one star, 40 to 79 two, 80 to 100 three) that play
// can reach.
INSTANTIATE_TEST_SUITE_P(Scores, StarRating,
                         ::testing::Values(RatingCase{1, 0, 100, 3}, RatingCase{2, 4, 80, 3},
                                           RatingCase{3, 5, 75, 2}, RatingCase{4, 12, 40, 2},
                                           RatingCase{5, 13, 35, 1}, RatingCase{6, 18, 10, 1},
                                           RatingCase{7, 19, 5, 0}, RatingCase{8, 21, -5, 0}),
                         [](const ::testing::TestParamInfo<RatingCase>& info) {
                             // A test name may hold letters, digits and underscores but no minus
                             // sign, so -5 becomes "ScoreMinus5".
                             const int s = info.param.score;
                             return "Score" + (s < 0 ? "Minus" + std::to_string(-s) : std::to_string(s));
                         });

namespace {
// The parameter says whether the sound was turned off before the case was played.
class LineUpSound : public ::testing::TestWithParam<SoundCase> {};
} // namespace

TEST_P(LineUpSound, LevelEndOnlyWithSoundOnAndRestartTapsAnywayIntoTheSameLevel) {
    const bool off = GetParam().soundOff;
    // Three dumps: with the popup up, right after the restart tap, and after its fade. Two wrong
    // taps give the 90 points checked below, a score that restart has to clear.
    const std::string script = playCaseToPopup(6, 2, kDesignView, off) +
                               "dump\ntapnode restartButton\ndump\n" + waitFrames(kFadeFrames) +
                               "dump\nnodes\n";
    Harness h;
    const RunResult r = h.run(script, levelArgs(6, kDesignView));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto states = r.all("state");
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0].at("MUSIC"), off ? 0 : 1);
    EXPECT_EQ(states[0].at("score"), 90);

    // The line-up's sounds up to the restart's screen change.
    std::vector<Json> effects;
    // The records since the line-up's build run on into the play screen, so the second dump's
    // frame is taken as the limit.
    for (const Json& e : sinceBuild(r, "Level1_2", 0, "effect"))
        if (e.at("frame").get<int>() <= states[1].at("frame").get<int>()) effects.push_back(e);
    // The setting silences "level_end.wav" but not the restart button's tap, so the list is never
    // empty and back() below is valid.
    const std::vector<std::string> expected =
        off ? std::vector<std::string>{"Button Tap.wav"}
            : std::vector<std::string>{"level_end.wav", "Button Tap.wav"};
    EXPECT_EQ(files(effects), expected);

    // Restart: the same level's play screen again, from score 0.
    const auto fades = sinceBuild(r, "Level1_2", 0, "transition");
    // fades[0] is the line-up's own way in; fades[1] is the one that restart starts.
    ASSERT_GE(fades.size(), 2u);
    EXPECT_EQ(fades[1].at("to"), "LevelsPlay");
    EXPECT_EQ(num(fades[1], "duration"), 1.0);
    // Sound and screen change belong to the same frame, so both come from the one press.
    EXPECT_EQ(effects.back().at("frame"), fades[1].at("frame"));
    EXPECT_EQ(states[1].at("screen"), "LevelsPlay");
    EXPECT_EQ(states[2].at("screen"), "LevelsPlay");
    // LEVEL stays at 6 while the score goes from 90 back to 0: a restart repeats the case and
    // keeps nothing of it.
    EXPECT_EQ(states[2].at("LEVEL"), 6);
    EXPECT_EQ(states[2].at("score"), 0);
    EXPECT_EQ(states[2].at("paused"), false);
    const Json play = r.all("nodes").back();
    ASSERT_NE(nodeNamed(play, "objects[1]"), nullptr);
    EXPECT_EQ(nodeNamed(play, "objects[1]")->value("file", ""), "level_6_big_obj_1.png");
    // Restart asks for no advertisement, unlike next.
    EXPECT_EQ(interstitials(r), 0);
}

// Names the two runs after the sound setting instead of numbering them.
INSTANTIATE_TEST_SUITE_P(Sound, LineUpSound, ::testing::ValuesIn(kSoundOnAndOff),
                         [](const ::testing::TestParamInfo<SoundCase>& info) { return info.param.name; });

// The second dump comes after the fade, so it shows the home screen as it has settled.
TEST(LineUp, HomeLeadsToTheHomeScreenSilently) {
    Harness h;
    const RunResult r = h.run(playCaseToPopup(3, 1, kDesignView) + "tapnode homeButton\ndump\n" +
                                  waitFrames(kFadeFrames) + "dump\n",
                              levelArgs(3, kDesignView));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto states = r.all("state");
    ASSERT_EQ(states.size(), 2u);
    const auto fades = sinceBuild(r, "Level1_2", 0, "transition");
    ASSERT_EQ(fades.size(), 2u);
    EXPECT_EQ(fades[1].at("to"), "HelloWorld");
    EXPECT_EQ(num(fades[1], "duration"), 1.0);
    // Stops at the frame of the home button's transition, so sounds of the home screen itself
    // can't count against the line-up.
    for (const Json& e : sinceBuild(r, "Level1_2", 0, "effect"))
        if (e.at("frame").get<int>() <= fades[1].at("frame").get<int>()) {
            EXPECT_EQ(e.at("file"), "level_end.wav") << "the home button plays no tap";
        }
    EXPECT_EQ(states[1].at("screen"), "HelloWorld");
    EXPECT_EQ(states[1].at("LEVEL"), 0) << "the home screen clears the level";
    EXPECT_EQ(interstitials(r), 0);
}

namespace {
// The parameter is the level just finished; the tests expect the one after it.
class NextLevel : public ::testing::TestWithParam<int> {};
} // namespace

TEST_P(NextLevel, LeadsThroughTheLoadingScreenToTheNextLevelWithOneAdMobRequest) {
    const int level = GetParam();
    Harness h;
    // The first dump follows the tap at once and the second comes when the play screen is ready,
    // so one run shows both ends of the way through the loading screen.
    const RunResult r = h.run(playCaseToPopup(level, 0, kDesignView) + "tapnode nextButton\ndump\n" +
                                  waitFrames(kNextToPlayFrames) + "dump\nnodes\n",
                              levelArgs(level, kDesignView));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto states = r.all("state");
    ASSERT_EQ(states.size(), 2u);

    // LEVEL raised, one AdMob request, then the fade to the loading screen,
    // all with the finger's lift.
    EXPECT_EQ(states[0].at("LEVEL"), level + 1);
    EXPECT_EQ(states[0].at("screen"), "LoadingScreen");
    // Joins call and network into one string, so a single comparison checks kind, number and
    // order. The banner record names no network, which leaves the blank at the end of "showBanner
    // ".
    std::vector<std::string> order;
    for (const Json& rec : sinceBuild(r, "Level1_2", 0, "ad"))
        order.push_back(rec.value("call", "") + " " + rec.value("network", ""));
    EXPECT_EQ(order, (std::vector<std::string>{"showInterstitial AdMob", "showBanner "}))
        << "the line-up's request, then the loading screen's banner";
    // One in the whole run, so the record found next is surely the line-up's request.
    EXPECT_EQ(interstitials(r), 1);
    const Json* ad = r.find("ad", "call", "showInterstitial");
    const Json* toLoading = r.find("transition", "to", "LoadingScreen");
    ASSERT_NE(ad, nullptr);
    ASSERT_NE(toLoading, nullptr);
    EXPECT_EQ(ad->at("frame"), toLoading->at("frame"));
    // Equal frame numbers don't tell which came first, so the order is read from the places in the
    // trace. std::find compares whole records and stops at the first equal one.
    EXPECT_LT(std::find(r.trace.begin(), r.trace.end(), *ad),
              std::find(r.trace.begin(), r.trace.end(), *toLoading))
        << "the request comes before the screen change";
    EXPECT_EQ(num(*toLoading, "duration"), 1.0);
    for (const Json& e : sinceBuild(r, "Level1_2", 0, "effect"))
        EXPECT_NE(e.at("file"), "Button Tap.wav") << "the next button plays no tap";

    // The next level's search.
    EXPECT_EQ(states[1].at("screen"), "LevelsPlay");
    EXPECT_EQ(states[1].at("LEVEL"), level + 1);
    // The wait has to cover the loading screen and the fade after it, or this would still be true.
    EXPECT_EQ(states[1].at("fading"), false);
    const Json play = r.all("nodes").back();
    ASSERT_NE(nodeNamed(play, "objects[1]"), nullptr);
    // The object's picture shows that the raised LEVEL was in force when the play screen was
    // built.
    EXPECT_EQ(nodeNamed(play, "objects[1]")->value("file", ""),
              "level_" + std::to_string(level + 1) + "_big_obj_1.png");
}

// Range leaves out its end, so this runs 1 to 9. Level 10 has no next level and gets its own test
// below.
INSTANTIATE_TEST_SUITE_P(Levels1To9, NextLevel, ::testing::Range(1, 10),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

TEST_P(LineUpOnBothViews, NextAfterTheLastCaseOnlyAnimatesAndHomeStillWorks) {
    const View v = GetParam();
    // The swell uses one scale for both axes, the mean of the view's two. With scales 1.5 and 1
    // the button rests at 1.25 and swells to 1.5. The sum is done in double and rounded to float
    // once.
    const float swollen = static_cast<float>((v.sx() + v.sy()) * 1.2 / 2);
    // After a press the button rests at this mean, no longer at the separate x and y scales the
    // popup gave it.
    const float rest = (v.sx() + v.sy()) / 2;
    // The button's swell starts with the finger's lift, the tap's last
    // frame, and is first stepped in the frame after it: 12 frames on it
    // is at its top (0.2 s), 12 more and it is back.
    std::string script = playCaseToPopup(10, 0, v);
    // Pressed twice, because the second press has to start from the same size. The 30 frames at
    // the end leave a gap before the next tap.
    for (int press = 0; press < 2; ++press)
        script +=
            "tapnode nextButton\n" + waitFrames(12) + "nodes\n" + waitFrames(12) + "nodes\n" + waitFrames(30);
    script += "dump\ntapnode homeButton\n" + waitFrames(kFadeFrames) + "dump\n";
    Harness h;
    const RunResult r = h.run(script, levelArgs(10, v));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto nodes = r.all("nodes");
    const auto states = r.all("state");
    ASSERT_EQ(nodes.size(), 4u);
    ASSERT_EQ(states.size(), 2u);
    // Each press left two records, so 2 * press is the top of the swell and the one after it the
    // return.
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE("press " + std::to_string(press + 1));
        const Json* top = nodeNamed(nodes[2 * press], "nextButton");
        const Json* back = nodeNamed(nodes[2 * press + 1], "nextButton");
        ASSERT_NE(top, nullptr);
        ASSERT_NE(back, nullptr);
        EXPECT_FLOAT_EQ(num(*top, "scaleX"), swollen);
        EXPECT_FLOAT_EQ(num(*top, "scaleY"), swollen);
        EXPECT_FLOAT_EQ(num(*back, "scaleX"), rest);
        EXPECT_FLOAT_EQ(num(*back, "scaleY"), rest);
    }
    EXPECT_EQ(states[0].at("screen"), "Level1_2");
    // LEVEL isn't raised past 10, so the game never looks for an eleventh case.
    EXPECT_EQ(states[0].at("LEVEL"), 10);
    EXPECT_EQ(states[0].at("fading"), false);
    // The advertisement belongs to moving on to a next case, so the last case asks for none.
    EXPECT_EQ(interstitials(r), 0);
    const auto fades = sinceBuild(r, "Level1_2", 0, "transition");
    // Two presses of next added no transition; otherwise fades[1] would not be the way home.
    ASSERT_EQ(fades.size(), 2u) << "the line-up's own, then home";
    EXPECT_EQ(fades[1].at("to"), "HelloWorld");
    EXPECT_EQ(states[1].at("screen"), "HelloWorld");
}

TEST(LineUp, TwoCasesInARowLevel9IntoLevel10) {
    const View v = kDesignView;
    // One script for two whole cases. The wait before the second popup is shortened by
    // kFadeFrames, since that many frames have already been spent on the evidence screen before it
    // is solved.
    const std::string script = playCaseToPopup(9, 3, v) + "dump\nnodes\ntapnode nextButton\n" +
                               waitFrames(kNextToPlayFrames) + finishSearch(10, 13, v) +
                               waitFrames(kFadeFrames) + "nodes\n" + solveEvidence(v) +
                               waitFrames(kPopupFrames - kFadeFrames + 2) +
                               "dump\nnodes\ntapnode nextButton\n" + waitFrames(kFadeFrames) + "dump\n";
    Harness h;
    const RunResult r = h.run(script, levelArgs(9, v));
    ASSERT_EQ(r.status, 0) << r.stderrText;

    // The same four screens twice over: the second case goes through the loading screen again and
    // doesn't start straight from the line-up.
    EXPECT_EQ(screenNames(r),
              (std::vector<std::string>{"LoadingScreen", "LevelsPlay", "Avidance", "Level1_2",
                                        "LoadingScreen", "LevelsPlay", "Avidance", "Level1_2"}));
    for (const Json& fade : r.all("transition"))
        EXPECT_EQ(num(fade, "duration"), 1.0) << fade.dump();

    const auto states = r.all("state");
    const auto nodes = r.all("nodes");
    ASSERT_EQ(states.size(), 3u);
    ASSERT_EQ(nodes.size(), 3u);
    // Case 9: three wrong taps, 85 points, three stars.
    EXPECT_EQ(states[0].at("LEVEL"), 9);
    // 100 less 15 for three wrong taps, still within the three star range that begins at 80.
    EXPECT_EQ(states[0].at("score"), 85);
    EXPECT_NE(nodeNamed(nodes[0], "star3"), nullptr);
    // Case 10: its own evidence, thirteen wrong taps, 35 points, one star.
    EXPECT_EQ(nodes[1].at("screen"), "Avidance");
    // The evidence picture is tied to the case, so this shows that case 10 doesn't reuse what case
    // 9 left behind.
    EXPECT_EQ(nodeField(nodes[1], "evidenceItem", "file"), "Layer-2-copy-2_0000_Bat.png");
    EXPECT_EQ(states[1].at("screen"), "Level1_2");
    EXPECT_EQ(states[1].at("LEVEL"), 10);
    // 100 less 65. The 85 points of case 9 are not carried over, or the rating would show more
    // stars.
    EXPECT_EQ(states[1].at("score"), 35);
    EXPECT_NE(nodeNamed(nodes[2], "star1"), nullptr);
    // star1 without star2 makes it exactly one star.
    EXPECT_EQ(nodeNamed(nodes[2], "star2"), nullptr);
    // The last next changes nothing; one advertisement in all.
    EXPECT_EQ(states[2].at("screen"), "Level1_2");
    EXPECT_EQ(states[2].at("LEVEL"), 10);
    // Case 9's next asked for it; case 10's next asks for none, so the count stays at one.
    EXPECT_EQ(interstitials(r), 1);
}
