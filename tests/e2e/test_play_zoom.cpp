// The play screen's zoom and pan through the harness: two fingers, the
// wheel, pans and the zoom keys. The picture zooms from 1 to the largest
// zoom and never shows past its edges; taps find objects at the point of
// the picture under the finger while the buttons and the bands are tested
// where the finger is on the screen; a pinch or a pan never finds and
// never costs; the zoom starts at 1 on every play screen; a hint shows its
// object.
#include "tests/support/PlayThrough.h"
#include "tests/support/Refusals.h"
#include "tests/support/Trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

using namespace bwtest;

namespace {

constexpr double kLargestZoom = 2.5;

std::vector<int> flagsOf(const Json& state) { return state.at("members").at("foundFlags"); }

// The view as the harness's model of it has the game: screen = pan + zoom
// x picture.
struct ViewModel {
    double zoom = 1;
    Point pan{0, 0};
    Point toScreen(Point p) const { return {pan.x + zoom * p.x, pan.y + zoom * p.y}; }
};

// The pinch that takes the view from 1 to `zoom` (from 1 to 2.5 the
// fingers' distance grows from 100 to 100 x zoom, an exact factor) about
// the middle of the play area, both fingers' downs in one frame: the first
// finger is held back from the game. Also what the view is after it.
std::string pinchTo(double zoom, View v, ViewModel* after) {
    const Point c{v.width / 2.0, 360 * v.sy()};
    const Point a{c.x - 50, c.y}, b{c.x + 50, c.y}, b2{c.x - 50 + 100 * zoom, c.y};
    // Zoomed about the old midpoint, then panned by the midpoint's motion.
    after->zoom = zoom;
    after->pan = {c.x * (1 - zoom) + (b2.x - b.x) / 2, c.y * (1 - zoom)};
    return "key 0\n" + touchLine("down", a) + touchLine("down2", b) + touchLine("move2", b2) +
           touchLine("up", a) + touchLine("up2", b2) + waitFrames(1);
}

// A pan that brings picture point p to the screen point nearest `want`
// that the picture's edges allow; where it comes is *at.
std::string panShowing(Point p, Point want, View v, ViewModel& view, Point* at) {
    const auto clampTo = [](double value, double lowest) { return std::clamp(value, lowest, 0.0); };
    const Point pan{clampTo(want.x - view.zoom * p.x, v.width * (1 - view.zoom)),
                    clampTo(want.y - view.zoom * p.y, v.height * (1 - view.zoom))};
    const Point delta{pan.x - view.pan.x, pan.y - view.pan.y};
    view.pan = pan;
    *at = view.toScreen(p);
    if (delta.x == 0 && delta.y == 0) return "";
    return touchLine("pan", delta);
}

// The members the table compares: the outcome of a tap.
struct Outcome {
    int score;
    std::vector<int> flags;
    int music, hints, guard;
    bool paused;
    bool operator==(const Outcome&) const = default;
};
void PrintTo(const Outcome& o, std::ostream* out) {
    *out << "score " << o.score << ", found";
    for (std::size_t k = 1; k <= o.flags.size(); ++k)
        if (o.flags[k - 1]) *out << " " << k;
    *out << ", MUSIC " << o.music << ", HINTS " << o.hints << ", penaltyGuard " << o.guard
         << (o.paused ? ", paused" : "");
}
Outcome outcomeOf(const Json& state) {
    return {state.at("score"),
            flagsOf(state),
            state.at("MUSIC"),
            state.at("HINTS"),
            state.at("members").at("penaltyGuard"),
            state.at("paused")};
}

} // namespace

// The rules of the search at zoom 1, 2 and the largest: each tap comes
// after the view was zoomed by a pinch and panned so that the picture
// point of the case lies under the finger (for the bands: an unfound
// object lies under the band's point whenever the zoom allows). Every zoom
// gives the outcomes of zoom 1.
TEST(PlayZoom, TheTapRulesGiveTheSameOutcomesAtTheSamePicturePointsAtEveryZoom) {
    const View v = kDesignView;
    Harness h;
    const Json layout = playLayout(h, 3, v);
    const Box area = playArea(v);
    const Box o1 = objectBox(layout, 1), o4 = objectBox(layout, 4);
    const Box overlap{std::max(o1.x0, o4.x0), std::max(o1.y0, o4.y0), std::min(o1.x1, o4.x1),
                      std::min(o1.y1, o4.y1)};
    std::vector<Box> notOneOrFour;
    for (int k : {2, 3, 5, 6, 7, 8, 9, 10})
        notOneOrFour.push_back(objectBox(layout, k));
    const auto both = pointClearOf(overlap, notOneOrFour, v);
    ASSERT_TRUE(both) << "objects 1 and 4 of level 3 no longer overlap";
    const auto find2 = tapPointFor(layout, 2, othersThan(2), v);
    ASSERT_TRUE(find2);
    const Point bare = wrongTapPoint(layout, v);
    // The highest and the lowest object still unfound when the bands are
    // tapped, to lie under them.
    int highest = 3, lowest = 3;
    for (int k : {3, 5, 6, 7, 8, 9, 10}) {
        if (objectBox(layout, k).centre().y > objectBox(layout, highest).centre().y) highest = k;
        if (objectBox(layout, k).centre().y < objectBox(layout, lowest).centre().y) lowest = k;
    }
    const Point middle{v.width / 2.0, 360.0 * v.sy()};
    const Point topBand{middle.x, 700 * v.sy()}, bottomBand{middle.x, 40 * v.sy()};
    const Box hint = boxOf(layout, "hintButton"), pause = boxOf(layout, "pauseButton"),
              sound = boxOf(layout, "soundButton");

    enum class Where { Picture, Screen };
    struct TapCase {
        const char* what;
        Where where;
        Point p;      // Picture: the picture point; Screen: the screen point
        Point under;  // Screen: a picture point to bring under it (none: {-1, -1})
        Outcome then; // at zoom 1
    };
    const std::vector<int> none(10, 0);
    auto with = [](std::vector<int> found) {
        std::vector<int> flags(10, 0);
        for (int k : found)
            flags[k - 1] = 1;
        return flags;
    };
    const Point nothing{-1, -1};
    const TapCase cases[] = {
        {"a miss", Where::Picture, bare, nothing, {-5, none, 1, 2, 0, false}},
        {"a find", Where::Picture, *find2, nothing, {5, with({2}), 1, 2, 0, false}},
        {"the lower-numbered of two", Where::Picture, *both, nothing, {15, with({1, 2}), 1, 2, 0, false}},
        {"then the other", Where::Picture, *both, nothing, {25, with({1, 2, 4}), 1, 2, 0, false}},
        {"the top band",
         Where::Screen,
         topBand,
         objectBox(layout, highest).centre(),
         {25, with({1, 2, 4}), 1, 2, 0, false}},
        {"the bottom band",
         Where::Screen,
         bottomBand,
         objectBox(layout, lowest).centre(),
         {25, with({1, 2, 4}), 1, 2, 0, false}},
        {"the hint button", Where::Screen, hint.centre(), nothing, {25, with({1, 2, 4}), 1, 1, 1000, false}},
        {"a pardoned miss", Where::Picture, bare, nothing, {25, with({1, 2, 4}), 1, 1, 0, false}},
        {"a miss again", Where::Picture, bare, nothing, {20, with({1, 2, 4}), 1, 1, 0, false}},
        {"the sound button", Where::Screen, sound.centre(), nothing, {20, with({1, 2, 4}), 0, 1, 0, false}},
        {"the pause button", Where::Screen, pause.centre(), nothing, {20, with({1, 2, 4}), 0, 1, 1000, true}},
    };

    std::vector<std::vector<Outcome>> outcomes;
    for (double zoom : {1.0, 2.0, kLargestZoom}) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        std::string script = waitFrames(kPlayReadyFrame);
        std::vector<ViewModel> views;
        for (const TapCase& c : cases) {
            SCOPED_TRACE(c.what);
            ViewModel view;
            script += pinchTo(zoom, v, &view);
            Point at = c.p;
            if (c.where == Where::Picture) {
                script += panShowing(c.p, middle, v, view, &at);
                ASSERT_TRUE(area.holdsWell(at, kTapMargin)) << "shown at " << at.x << ", " << at.y;
                for (const Box* button : {&hint, &pause, &sound})
                    ASSERT_FALSE(button->nearOrInside(at, 1));
            } else if (c.under.x >= 0 && zoom > 1) {
                Point shown{};
                script += panShowing(c.under, c.p, v, view, &shown);
                EXPECT_NEAR(shown.x, c.p.x, 0.01);
                EXPECT_NEAR(shown.y, c.p.y, 0.01) << "the object lies under the band's point";
            }
            views.push_back(view);
            script += waitFrames(1) + "dump\n" + tapLine(at) + waitFrames(2) + "dump\n";
        }
        script += tapNodeLine("resumeItem") + waitFrames(2) + "dump\n";
        const RunResult r = h.run(script, levelArgs(3, v));
        ASSERT_EQ(r.status, 0) << r.stderrText;
        const auto states = r.all("state");
        ASSERT_EQ(states.size(), 2 * std::size(cases) + 1);
        std::vector<Outcome> got;
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(cases[i].what);
            // The view is the one the model says.
            const Json& members = states[2 * i].at("members");
            if (zoom == 1) {
                EXPECT_FALSE(members.contains("zoom")) << "at zoom 1 the state is as it always was";
            } else {
                EXPECT_EQ(members.at("zoom").get<double>(), zoom);
                EXPECT_NEAR(members.at("pan")[0].get<double>(), views[i].pan.x, 0.01);
                EXPECT_NEAR(members.at("pan")[1].get<double>(), views[i].pan.y, 0.01);
            }
            got.push_back(outcomeOf(states[2 * i + 1]));
            EXPECT_EQ(got.back(), cases[i].then);
        }
        // Resumed: the pause's pardon is gone, as at zoom 1.
        EXPECT_EQ(states.back().at("members").at("penaltyGuard"), 0);
        EXPECT_EQ(countEffects(r, "Wrong_tap.wav"), 2);
        EXPECT_EQ(countEffects(r, "Correct_tap.wav"), 3);
        outcomes.push_back(got);
    }
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[1], outcomes[0]);
    EXPECT_EQ(outcomes[2], outcomes[0]);
}

// Pinches, two-finger pans, wheel zooms, pans and keys with their fingers
// and points on unfound objects and on bare picture: nothing is found,
// nothing costs, no sound, no label. The first finger of each pinch went
// down in the same frame as the second, as a touch screen's platform gives
// it after waiting for the second finger.
TEST(PlayZoom, APinchOrAPanNeitherFindsNorCosts) {
    const View v = kDesignView;
    Harness h;
    const Json layout = playLayout(h, 1, v);
    const Point o1 = objectBox(layout, 1).centre(), o2 = objectBox(layout, 2).centre();
    const Point bare = wrongTapPoint(layout, v);
    const std::string script =
        waitFrames(kPlayReadyFrame) +
        // A pinch out from two objects, then back in.
        touchLine("down", o1) + touchLine("down2", o2) + waitFrames(1) +
        touchLine("move2", {o2.x + 150, o2.y + 60}) + touchLine("move", {o1.x - 90, o1.y}) + waitFrames(1) +
        touchLine("move", o1) + touchLine("move2", o2) + waitFrames(1) + touchLine("up", o1) +
        touchLine("up2", o2) + waitFrames(1) +
        // A two-finger pan from bare picture onto an object.
        touchLine("down", bare) + touchLine("down2", {bare.x + 80, bare.y}) + waitFrames(1) +
        touchLine("move", o2) + touchLine("move2", {o2.x + 80, o2.y}) + waitFrames(1) +
        touchLine("up2", {o2.x + 80, o2.y}) + touchLine("up", o2) + waitFrames(1) +
        // The wheel over an object, pans and the keys.
        "wheel " + std::to_string(o1.x) + " " + std::to_string(o1.y) + " 3\n" + touchLine("pan", {-40, 25}) +
        "key +\nkey -\nkey +\n" + waitFrames(2) + "dump\nnodes\n";
    const RunResult r = h.run(script, levelArgs(1, v));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const Json* state = r.lastState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->at("score"), 0);
    EXPECT_EQ(flagsOf(*state), std::vector<int>(10, 0));
    EXPECT_EQ(state->at("members").at("penaltyGuard"), 0);
    EXPECT_GT(state->at("members").at("zoom").get<double>(), 1) << "the view did zoom";
    EXPECT_EQ(countEffects(r, "Wrong_tap.wav") + countEffects(r, "Correct_tap.wav"), 0);
    const Json nodes = r.all("nodes").back();
    EXPECT_TRUE(nodesNamed(nodes, "penaltyLabel").empty());
    EXPECT_TRUE(nodesNamed(nodes, "rewardLabel").empty());
    // Every first-finger touch was the gesture's: none reached the screen.
    for (const Json& t : sinceBuild(r, "LevelsPlay", 0, "touch")) {
        if (t.value("finger", 1) == 2) continue;
        if (t.at("frame").get<int>() < kPlayReadyFrame) continue;
        EXPECT_EQ(t.value("ignored", ""), "pinch") << t.dump();
    }
    EXPECT_FALSE(r.all("view").empty());
}

// The view never leaves its bounds: the zoom from 1 to the largest, the
// picture covering the whole view (its box in the nodes record), whatever
// the wheel, the pans and the keys ask.
TEST(PlayZoom, TheZoomStaysFromOneToTheLargestAndThePanWithinThePicture) {
    struct Case {
        const char* what;
        const char* lines;
        double zoom;
        Point pan;
    };
    const View v = kWideView; // 1280 x 720
    const Case cases[] = {
        {"a wheel far in, at the lower left corner", "wheel 0 0 100\n", kLargestZoom, {0, 0}},
        {"a wheel far in, at the upper right corner", "wheel 1280 720 100\n", kLargestZoom, {-1920, -1080}},
        {"then a pan far to the right and down",
         "wheel 640 360 100\npan 100000 100000\n",
         kLargestZoom,
         {0, 0}},
        {"a pan far to the left and up",
         "wheel 640 360 100\npan -100000 -100000\n",
         kLargestZoom,
         {-1920, -1080}},
        {"a wheel far out", "wheel 640 360 100\nwheel 10 10 -100\n", 1, {0, 0}},
        {"a pan at zoom 1", "pan 300 -200\n", 1, {0, 0}},
        {"two wheel steps at the middle",
         "wheel 640 360 2\n",
         1.5625,
         {640 * (1 - 1.5625), 360 * (1 - 1.5625)}},
        {"the key + five times", "key +\nkey +\nkey +\nkey +\nkey +\n", kLargestZoom, {-960, -506.25}},
        {"the key 0", "wheel 100 100 3\npan 10 10\nkey 0\n", 1, {0, 0}},
        {"the key - at zoom 1", "key -\n", 1, {0, 0}},
    };
    Harness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r =
            h.run(waitFrames(kPlayReadyFrame) + c.lines + waitFrames(1) + "dump\nnodes\n", levelArgs(2, v));
        ASSERT_EQ(r.status, 0) << r.stderrText;
        const Json& members = r.lastState()->at("members");
        const double zoom = members.contains("zoom") ? members.at("zoom").get<double>() : 1;
        EXPECT_NEAR(zoom, c.zoom, 1e-5);
        const Box picture = boxOf(r.all("nodes").back(), "picture");
        EXPECT_NEAR(picture.x0, c.pan.x, 0.01);
        EXPECT_NEAR(picture.y0, c.pan.y, 0.01);
        EXPECT_LE(picture.x0, 0);
        EXPECT_LE(picture.y0, 0);
        EXPECT_GE(picture.x1, v.width - 0.01);
        EXPECT_GE(picture.y1, v.height - 0.01);
        EXPECT_NEAR(picture.x1 - picture.x0, v.width * c.zoom, 0.01);
    }
}

namespace {

// A box of the picture as the view shows it on the screen.
Box onScreen(const Box& b, const ViewModel& view) {
    const Point lo = view.toScreen({b.x0, b.y0}), hi = view.toScreen({b.x1, b.y1});
    return {lo.x, lo.y, hi.x, hi.y};
}

} // namespace

// Each play screen starts at zoom 1: after a restart from the pause popup
// and for a new case, a tap finds where it finds at zoom 1.
TEST(PlayZoom, TheZoomIsOneAgainAfterARestartAndForANewCase) {
    const View v = kDesignView;
    Harness h;
    const Json layout1 = playLayout(h, 1, v);
    const Json layout2 = playLayout(h, 2, v);
    const auto find1 = tapPointFor(layout1, 1, othersThan(1), v);
    const auto find2 = tapPointFor(layout2, 1, othersThan(1), v);
    ASSERT_TRUE(find1 && find2);
    const std::string zoomIn = "wheel 900 500 100\n" + waitFrames(1) + "dump\n";
    const std::string script = waitFrames(kPlayReadyFrame) + zoomIn + tapNodeLine("pauseButton") +
                               waitFrames(2) + tapNodeLine("restartItem") + waitFrames(kFadeFrames) +
                               "dump\n" + tapLine(*find1) + waitFrames(2) + "dump\n" + zoomIn +
                               tapNodeLine("pauseButton") + waitFrames(2) + tapNodeLine("homeItem") +
                               waitFrames(kFadeFrames) + tapNodeLine("playButton") + waitFrames(kFadeFrames) +
                               tapNodeLine("levelButtons[2]") + waitFrames(kFadeFrames) + "dump\n" +
                               tapLine(*find2) + waitFrames(2) + "dump\n";
    const RunResult r = h.run(script, levelArgs(1, v));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto states = r.all("state");
    ASSERT_EQ(states.size(), 6u);
    const char* what[] = {"zoomed",       "restarted", "found after the restart",
                          "zoomed again", "case 2",    "found in case 2"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(what[i]);
        EXPECT_EQ(states[i].at("screen"), "LevelsPlay");
        EXPECT_EQ(states[i].at("members").contains("zoom"), i == 0 || i == 3);
    }
    EXPECT_EQ(states[2].at("score"), 10);
    EXPECT_EQ(flagsOf(states[2])[0], 1);
    EXPECT_EQ(states[5].at("LEVEL"), 2);
    EXPECT_EQ(states[5].at("score"), 10);
    EXPECT_EQ(flagsOf(states[5])[0], 1);
    // The trace tells each change: in, back to 1 with the new screen, in,
    // back to 1.
    const auto views = r.all("view");
    ASSERT_EQ(views.size(), 4u);
    for (int i : {1, 3}) {
        EXPECT_EQ(views[i].at("zoom"), 1.0);
        EXPECT_EQ(views[i].at("panX"), 0.0);
        EXPECT_EQ(views[i].at("panY"), 0.0);
    }
}

// A hint whose object the zoomed view does not show brings it to the
// middle of the play area at once, swell and sparkle with it.
TEST(PlayZoom, AHintPansTheViewToAnObjectOutOfView) {
    const View v = kDesignView;
    Harness h;
    const RunResult r = h.run(waitFrames(kPlayReadyFrame) + "wheel 0 0 100\n" + waitFrames(1) + "nodes\n" +
                                  tapNodeLine("hintButton") + "nodes\n",
                              levelArgs(1, v));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto nodes = r.all("nodes");
    ASSERT_EQ(nodes.size(), 2u);
    const Box area = playArea(v);
    const Point before = boxOf(nodes[0], objectName(1)).centre();
    EXPECT_FALSE(area.contains(before)) << "object 1 is out of view before the hint";
    const Point after = boxOf(nodes[1], objectName(1)).centre();
    EXPECT_NEAR(after.x, v.width / 2.0, 1);
    EXPECT_NEAR(after.y, 360 * v.sy(), 1);
    const Point sparkle = boxOf(nodes[1], "hintEffect").centre();
    EXPECT_NEAR(sparkle.x, after.x, 1);
    EXPECT_NEAR(sparkle.y, after.y, 1);
    EXPECT_EQ(r.all("view").size(), 2u) << "zoomed, then moved by the hint";
}

// Case 7's objects 9 and 10 lie under the panel; zoomed in at the top of
// the picture they show below it, and a tap on what shows finds them.
TEST(PlayZoom, Case7sObjects9And10AreFoundWhereTheZoomShowsThemBelowThePanel) {
    const View v = kDesignView;
    Harness h;
    const Json layout = playLayout(h, 7, v);
    // Zoomed at the upper left corner: the picture's upper left corner
    // stays there.
    const ViewModel view{kLargestZoom, {0, v.height * (1 - kLargestZoom)}};
    std::string script = waitFrames(kPlayReadyFrame) + "wheel 0 " + std::to_string(v.height) + " 100\n" +
                         waitFrames(1) + "dump\n";
    for (int k : {9, 10}) {
        std::vector<Box> others;
        for (int j = 1; j <= 10; ++j)
            if (j != k && j != 9) others.push_back(onScreen(objectBox(layout, j), view));
        const auto at = pointClearOf(onScreen(objectBox(layout, k), view), others, v);
        ASSERT_TRUE(at) << "object " << k << " shows nowhere below the panel";
        script += tapLine(*at) + waitFrames(2) + "dump\n";
    }
    const RunResult r = h.run(script, levelArgs(7, v));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto states = r.all("state");
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0].at("members").at("zoom"), kLargestZoom);
    EXPECT_EQ(states[0].at("members").at("pan")[1].get<double>(), view.pan.y);
    EXPECT_EQ(flagsOf(states[1])[8], 1);
    EXPECT_EQ(states[1].at("score"), 10);
    EXPECT_EQ(flagsOf(states[2])[9], 1);
    EXPECT_EQ(states[2].at("score"), 20);
}
