// The rules of the search through the harness: where taps count, which
// object a tap finds, what a wrong tap costs and when it is pardoned, the
// floating labels, the hints and the clock.
#include "tests/support/PlayThrough.h"
#include "tests/support/Trace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace bwtest;

namespace {

// A point of bare background inside the strip, clear of every object.
Point bareIn(const Json& nodes, View v, Box strip) {
    // A function that returns a value cannot use gtest's ASSERT macros, so a missing spot is
    // recorded with EXPECT and the corner (0, 0) is handed back. The test then runs on with a
    // failure already noted, and later mismatches in it may only follow from this one.
    const auto p = bareSpot(nodes, v, strip);
    EXPECT_TRUE(p) << "no bare background in the strip";
    return p.value_or(Point{0, 0});
}

// The settings store of a --data-dir folder, with the hint count already in it.
std::filesystem::path dataDirWithHints(const Harness& h, int hints) {
    // Call this before the run that is to read the store. The stream below is a temporary, so it
    // is flushed and closed at the end of its statement, and a game started next finds the
    // complete file. The folder lies inside the harness's own, so two harnesses with separate
    // folders do not share hint counts.
    const std::filesystem::path dir = h.dir() / "data";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "settings.json") << "{\"get_Hints\": " << hints << "}\n";
    return dir;
}

// One entry per object, 1 once it is found; object k sits at index k - 1. The JSON array is
// converted to a vector so that it compares directly with flagsWith().
std::vector<int> flagsOf(const Json& state) { return state.at("members").at("foundFlags"); }

// Takes object numbers counted from 1, in any order: {1, 4} gives 1,0,0,1,0,0,0,0,0,0, and an
// empty list gives ten zeros, the state before the first find. A number outside 1 to 10 would
// write past the vector.
std::vector<int> flagsWith(const std::vector<int>& found) {
    std::vector<int> flags(10, 0);
    for (int k : found)
        flags[k - 1] = 1;
    return flags;
}

} // namespace

TEST(PlayRules, TapsOnTheBandLinesAndTheSideEdgesNeitherFindNorCost) {
    // Level 3's object 5 reaches to the left edge; level 7's object 9 hangs
    // from under the panel across the top band's line. 1280 x 720 makes the
    // lines 84.375 and 590.625, both exact.
    const View v = kWideView;
    // The test needs coordinates that fall exactly on the limits. With a view whose scale does not
    // give exact values, rounding could push a tap to one side of the line, and the case would no
    // longer test the line itself.
    const double W = v.width, bottomLine = 90 * v.sy(), topLine = 630 * v.sy();
    struct EdgeCase {
        const char* what;
        int level;
        int object;   // 0: bare background by the line
        Point onLine; // in a band or on an edge
        Point justIn; // the same place just inside the play area
    };
    Harness h;
    const Json level3 = playLayout(h, 3, v);
    const Json level7 = playLayout(h, 7, v);

    const Box object5 = objectBox(level3, 5);
    // If the object stopped short of the edge, a tap at x = 0 would miss it anyway, and the
    // unchanged flags would say nothing about the edge rule.
    ASSERT_LE(object5.x0, 0);
    std::vector<Box> notObject5;
    for (int k = 1; k <= 10; ++k)
        if (k != 5) notObject5.push_back(objectBox(level3, k));
    // Searches a strip one unit wide along the edge, at the object's own height. Object 5 is left
    // out of the boxes to avoid because the point has to lie on it; the other nine are avoided so
    // that the inside tap can find no other object.
    const auto left = pointClearOf(Box{0, object5.y0, 1, object5.y1}, notObject5, v);
    ASSERT_TRUE(left);
    const Box object9 = objectBox(level7, 9);
    // The box has to straddle the line: the on-line tap then lands on the object and is refused
    // because of the band, while the tap half a unit lower finds it.
    ASSERT_LT(object9.y0, topLine);
    ASSERT_GT(object9.y1, topLine);
    const double x9 = object9.centre().x;
    const Point right = bareIn(level3, v, {W - 1, 0, W, v.height * 1.0});
    const Point bottom = bareIn(level3, v, {0, bottomLine, W, bottomLine + 1});
    const Point top = bareIn(level3, v, {0, topLine - 1, W, topLine});

    // A nonzero object number means the inside tap must find that object for 10 points; 0 means it
    // must cost 5. The order of the rows is also the order of the taps, and so of the recorded
    // states, within each level.
    const EdgeCase cases[] = {
        {"left edge on object 5", 3, 5, {0, left->y}, *left},
        {"right edge", 3, 0, {W, right.y}, right},
        {"bottom line", 3, 0, {bottom.x, bottomLine}, bottom},
        {"top line", 3, 0, {top.x, topLine}, top},
        {"top line on object 9", 7, 9, {x9, topLine}, {x9, topLine - 0.5}},
    };
    for (int level : {3, 7}) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::string script = waitFrames(kPlayReadyFrame);
        // All the on-line taps of a level go before its inside taps, so each of them can be
        // checked against a score of 0 and no finds. Level 3 has four cases and gives eight
        // states, 0 to 3 on the lines and 4 to 7 inside; level 7 gives two.
        for (const EdgeCase& c : cases)
            if (c.level == level) script += tapLine(c.onLine) + "dump\n";
        for (const EdgeCase& c : cases)
            if (c.level == level) script += tapLine(c.justIn) + "dump\n";
        const RunResult r = h.run(script, levelArgs(level, v));
        ASSERT_EQ(r.status, 0) << r.stderrText;
        const auto states = r.all("state");
        // The index runs on through both loops below and moves only for cases of this level, which
        // keeps it in step with the dumps. The assertions on it stop a short run from being read
        // past its end.
        std::size_t i = 0;
        for (const EdgeCase& c : cases) {
            if (c.level != level) continue;
            SCOPED_TRACE(c.what);
            ASSERT_LT(i, states.size());
            EXPECT_EQ(states[i].at("score"), 0);
            EXPECT_EQ(flagsOf(states[i]), flagsWith({}));
            ++i;
        }
        // The inside taps share one run, so their effects add up. Level 3 goes 10, 5, 0, -5 as
        // object 5 is found and three bare spots are tapped; level 7 ends at 10.
        int expectedScore = 0;
        std::vector<int> found;
        for (const EdgeCase& c : cases) {
            if (c.level != level) continue;
            SCOPED_TRACE(std::string(c.what) + ", just inside");
            ASSERT_LT(i, states.size());
            if (c.object) {
                expectedScore += 10;
                found.push_back(c.object);
            } else {
                expectedScore -= 5;
            }
            EXPECT_EQ(states[i].at("score"), expectedScore);
            EXPECT_EQ(flagsOf(states[i]), flagsWith(found));
            ++i;
        }
        if (level == 3) {
            // One find and three wrong taps: the score went below zero.
            EXPECT_EQ(expectedScore, -5);
            EXPECT_EQ(countEffects(r, "Wrong_tap.wav"), 3);
        }
    }
}

TEST(PlayRules, OverlappingObjectsAreFoundLowerNumberFirstThenTheTapCosts) {
    // Level 3's objects 1 and 4 overlap. Three taps on one point of the
    // overlap, 0.1 s apart, while the found ones are still shrinking.
    const View v = kDesignView;
    Harness h;
    const Json nodes = playLayout(h, 3, v);
    const Box a = objectBox(nodes, 1), b = objectBox(nodes, 4);
    // The intersection of the two boxes: the larger of the low sides and the smaller of the high
    // sides. Objects 1 and 4 are then left out of the boxes to avoid, since the point must lie in
    // both, while no other object may take one of the three taps.
    const Box overlap{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    std::vector<Box> others;
    for (int k = 1; k <= 10; ++k)
        if (k != 1 && k != 4) others.push_back(objectBox(nodes, k));
    const auto p = pointClearOf(overlap, others, v);
    ASSERT_TRUE(p) << "objects 1 and 4 of level 3 no longer overlap";

    // The same tap has three outcomes in turn: object 1 for 10 points, object 4 for 20, then
    // nothing left to find, which costs 5 and leaves 15. No hint or pause comes before it, so no
    // pardon hides that cost.
    const std::string tap = tapLine(*p) + waitSeconds(0.1) + "dump\n";
    const RunResult r = h.run(waitFrames(kPlayReadyFrame) + tap + tap + tap + "nodes\n", levelArgs(3, v));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto states = r.all("state");
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(flagsOf(states[0]), flagsWith({1}));
    EXPECT_EQ(states[0].at("score"), 10);
    EXPECT_EQ(flagsOf(states[1]), flagsWith({1, 4}));
    EXPECT_EQ(states[1].at("score"), 20);
    EXPECT_EQ(flagsOf(states[2]), flagsWith({1, 4})) << "a found object never counts again";
    EXPECT_EQ(states[2].at("score"), 15);
    EXPECT_EQ(states[2].at("members").at("foundCount"), 2);
    EXPECT_EQ(countEffects(r, "Correct_tap.wav"), 2);
    EXPECT_EQ(countEffects(r, "Wrong_tap.wav"), 1);

    // Object and icon shrink to nothing; both stay in the screen.
    const Json after = r.all("nodes").back();
    for (const std::string& name : {objectName(1), iconName(1), objectName(4), iconName(4)}) {
        SCOPED_TRACE(name);
        const Json* n = nodeNamed(after, name);
        ASSERT_NE(n, nullptr);
        EXPECT_GT(num(*n, "scaleX"), 0) << "still shrinking 0.3 s after the find";
    }
    // A separate run with a single tap, given 0.6 s so that the shrinking can finish. It also
    // shows that one tap takes one object: object 4 lies under the same point and must keep a
    // nonzero scale.
    const RunResult later =
        h.run(waitFrames(kPlayReadyFrame) + tapLine(*p) + waitSeconds(0.6) + "nodes\n", levelArgs(3, v));
    const Json shrunk = later.all("nodes").back();
    for (const std::string& name : {objectName(1), iconName(1)}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(num(*nodeNamed(shrunk, name), "scaleX"), 0);
        EXPECT_EQ(num(*nodeNamed(shrunk, name), "scaleY"), 0);
    }
    EXPECT_NE(num(*nodeNamed(shrunk, objectName(4)), "scaleX"), 0);
}

TEST(PlayRules, TheHintOrPauseButtonPardonsTheNextWrongTapOnlyAndResumeTakesThePardonBack) {
    const View v = kWideView;
    Harness h;
    const Json nodes = playLayout(h, 1, v);
    const Point bare = bareIn(nodes, v, playArea(v));
    const auto find1 = tapPointFor(nodes, 1, othersThan(1), v);
    ASSERT_TRUE(find1);

    const std::string script = waitFrames(kPlayReadyFrame) + tapNodeLine("hintButton") +
                               "dump\n" +                   // 0: pardon armed
                               tapLine(*find1) + "dump\n" + // 1: a find keeps it
                               tapLine(bare) + "dump\n" +   // 2: pardoned
                               tapLine(bare) + "dump\n" +   // 3: costs 5
                               tapNodeLine("hintButton") + tapNodeLine("pauseButton") + "dump\n" + // 4
                               tapNodeLine("resumeItem") + "dump\n" +                   // 5: resume clears it
                               tapLine(bare) + "dump\n" +                               // 6: costs 5
                               tapNodeLine("pauseButton") + tapNodeLine("resumeItem") + // pause alone
                               tapLine(bare) + "dump\n" + waitSeconds(0.6) + "nodes\n"; // 7
    const RunResult r = h.run(script, levelArgs(1, v));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto states = r.all("state");
    ASSERT_EQ(states.size(), 8u);
    // The guard is 1000 while a pardon is armed and 0 otherwise. The hint arms it, the find adds
    // 10 and leaves it, and the first bare tap uses it up, so the score stays 10; the next costs
    // 5. Hint and pause arm it again, resume clears it, and the bare taps in states 6 and 7 take
    // the score from 5 to 0 and then to -5.
    const int expectedGuard[] = {1000, 1000, 0, 0, 1000, 0, 0, 0};
    const int expectedScore[] = {0, 10, 10, 5, 5, 5, 0, -5};
    for (std::size_t i = 0; i < states.size(); ++i) {
        SCOPED_TRACE("state " + std::to_string(i));
        EXPECT_EQ(states[i].at("members").at("penaltyGuard"), expectedGuard[i]);
        EXPECT_EQ(states[i].at("score"), expectedScore[i]);
    }
    // The penalties of states 3, 6 and 7; the pardoned tap of state 2 makes no sound.
    EXPECT_EQ(countEffects(r, "Wrong_tap.wav"), 3);
    EXPECT_EQ(states[7].at("HINTS"), 0);

    // Kept as a copy, so that the node pointers taken from it below have an owner that lives to
    // the end of the test. The 0.6 s wait before this record lets even the last label finish its
    // 0.5 s of movement.
    const Json last = r.all("nodes").back();
    EXPECT_EQ(nodesNamed(last, "penaltyLabel").size(), 3u) << "the pardoned tap shows no label";
    EXPECT_EQ(nodeNamed(last, "scoreLabel")->at("text"), "-5");

    // The floating labels: at the touch, skewed by the screen scale, not
    // scaled, risen and faded out after 0.5 s; "+10" rises by scaleY + 50,
    // "-5" by the view's height / 1024 + 50.
    const float sx = v.sx(), sy = v.sy();
    struct Floating {
        const char* name;
        const char* text;
        Point at;
        double rise;
        Json color;
    };
    // At 1280 x 720 the vertical scale is 0.9375, so "+10" rises by 50.9375 and "-5" by 720 / 1024
    // + 50 = 50.703125. The two formulas differ and must not be merged. All three penalty labels
    // started from the same bare point, so it does not matter which one is picked.
    const Floating labels[] = {
        {"rewardLabel", "+10", *find1, sy + 50.0, Json::array({255, 255, 0})},
        {"penaltyLabel", "-5", bare, v.height / 1024.0 + 50, Json::array({255, 0, 0})},
    };
    for (const Floating& f : labels) {
        SCOPED_TRACE(f.name);
        const Json* n = nodeNamed(last, f.name);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->at("text"), f.text);
        EXPECT_FLOAT_EQ(num(*n, "x"), static_cast<float>(f.at.x));
        EXPECT_FLOAT_EQ(num(*n, "y"), static_cast<float>(static_cast<float>(f.at.y) + f.rise));
        EXPECT_FLOAT_EQ(num(*n, "skewX"), sx);
        EXPECT_FLOAT_EQ(num(*n, "skewY"), sy);
        EXPECT_EQ(num(*n, "scaleX"), 1);
        EXPECT_EQ(num(*n, "scaleY"), 1);
        EXPECT_EQ(n->at("opacity"), 0);
        EXPECT_EQ(n->at("color"), f.color);
        EXPECT_EQ(n->at("z"), 0);
    }
    const Json* effect = nodeNamed(last, "tapEffect");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->value("file", ""), "Right_click.plist");
    EXPECT_FLOAT_EQ(num(*effect, "x"), static_cast<float>(find1->x));
    EXPECT_FLOAT_EQ(num(*effect, "y"), static_cast<float>(find1->y));
    EXPECT_EQ(effect->at("z"), 2);
}

TEST(PlayHints, TwoHintsInARowSwellTheSameObjectAndAtZeroOnlyTheSoundAndThePardonRemain) {
    const View v = kDesignView;
    Harness h;
    // The second press comes about 0.25 s into the first swell, while the object is still growing.
    // The four node records follow the first, second and third press, and then a wait of 1.5 s,
    // longer than the full second a swell takes.
    const std::string script = waitFrames(kPlayReadyFrame) + tapNodeLine("hintButton") + waitSeconds(0.25) +
                               "nodes\n" + tapNodeLine("hintButton") + waitSeconds(0.25) + "nodes\n" +
                               tapNodeLine("hintButton") + "dump\nnodes\n" + waitSeconds(1.5) + "nodes\n";
    const RunResult r = h.run(script, levelArgs(1, v));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto nodes = r.all("nodes");
    ASSERT_EQ(nodes.size(), 4u);

    const Json* object1 = nodeNamed(nodes[0], objectName(1));
    ASSERT_NE(object1, nullptr);
    EXPECT_GT(num(*object1, "scaleX"), 1.2) << "swelling towards twice its size";
    EXPECT_LT(num(*object1, "scaleX"), 2);
    EXPECT_EQ(num(*nodeNamed(nodes[0], objectName(2)), "scaleX"), 1);
    EXPECT_EQ(nodeNamed(nodes[0], "hintLabel")->at("text"), "1");

    // Both effects must stand at object 1: as long as the hinted object is not found, another hint
    // points at it again and still uses up a hint.
    const auto effects = nodesNamed(nodes[1], "hintEffect");
    ASSERT_EQ(effects.size(), 2u);
    for (const Json& e : effects) {
        EXPECT_EQ(e.value("file", ""), "hideen_obj_hint_partical.plist");
        EXPECT_EQ(num(e, "x"), num(*object1, "x"));
        EXPECT_EQ(num(e, "y"), num(*object1, "y"));
        EXPECT_EQ(e.at("z"), 2);
    }
    EXPECT_EQ(nodeNamed(nodes[1], "hintLabel")->at("text"), "0");

    // The third press, with no hint left.
    const Json& state = *r.lastState();
    EXPECT_EQ(state.at("HINTS"), 0);
    EXPECT_EQ(state.at("members").at("penaltyGuard"), 1000);
    EXPECT_EQ(state.at("members").at("hintCount"), 2) << "the build's copy";
    EXPECT_EQ(nodesNamed(nodes[2], "hintEffect").size(), 2u);
    EXPECT_EQ(nodeNamed(nodes[2], "hintLabel")->at("text"), "0");
    EXPECT_EQ(countEffects(r, "Hints.wav"), 3);
    // Two writes for three presses: the count is stored as 1 and then 0, and the press at zero
    // must not store -1.
    const auto sets = storeSets(r);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].at("value"), 1);
    EXPECT_EQ(sets[1].at("value"), 0);
    int flushes = 0;
    // The comparison adds 1 for a flush and 0 for other operations. The check is a lower bound, so
    // extra flushes are allowed.
    for (const Json& s : r.all("store"))
        flushes += s.at("op") == "flush";
    EXPECT_GE(flushes, 2);

    // Back to exactly 1: the second hint interrupted a swell, and it must not take the half-grown
    // size as the size to return to.
    const Json* settled = nodeNamed(nodes[3], objectName(1));
    EXPECT_EQ(num(*settled, "scaleX"), 1);
    EXPECT_EQ(num(*settled, "scaleY"), 1);
}

TEST(PlayHints, AnObjectFoundWhileItSwellsShrinksToNothingAndStaysThere) {
    // The hint's swell takes 0.5 s out to twice the size and 0.5 s back; a
    // find in either half ends the swell, and the object and its icon stay
    // at scale 0. In the first half the swollen box counts: the first case
    // taps the rim it has grown, outside the object's own box.
    const View v = kDesignView;
    Harness h;
    const Json nodes = playLayout(h, 1, v);
    const Box object1 = objectBox(nodes, 1);
    std::vector<Box> others;
    for (int k = 2; k <= 10; ++k)
        others.push_back(objectBox(nodes, k));
    const double w = object1.x1 - object1.x0, midY = object1.centre().y;
    // With steady growth about the centre, the scale 0.3 s after the hint is 1 + 0.3 / 0.5 = 1.6,
    // so each side has moved out by 0.3 of the width: 30 units for an object 100 wide. The strip
    // starts one unit outside the original box and ends at that reach, at mid-height.
    const auto rim = pointClearOf(Box{object1.x1 + 1, midY - 4, object1.x1 + 0.3 * w, midY + 4}, others, v);
    ASSERT_TRUE(rim) << "no room beside level 1's object 1";
    const auto inside = tapPointFor(nodes, 1, othersThan(1), v);
    ASSERT_TRUE(inside);

    struct Case {
        const char* what;
        double afterHint;
        Point at;
    };
    const Case cases[] = {
        {"0.3 s after the hint, on the swollen rim", 0.3, *rim},
        {"0.7 s after the hint, on the shrinking object", 0.7, *inside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The find, then long after the swell would have ended a tap on the
        // same point: a wrong tap, pardoned by the hint.
        const std::string script = waitFrames(kPlayReadyFrame) + tapNodeLine("hintButton") +
                                   waitSeconds(c.afterHint) + tapLine(c.at) + "dump\n" + waitSeconds(1.5) +
                                   "nodes\n" + tapLine(c.at) + "dump\nnodes\n";
        const RunResult r = h.run(script, levelArgs(1, v));
        ASSERT_EQ(r.status, 0) << r.stderrText;
        // The first state follows the find, the second the later tap on the same point. That tap
        // must leave the score at 10 because the find did not use up the hint's pardon.
        const auto states = r.all("state");
        ASSERT_EQ(states.size(), 2u);
        EXPECT_EQ(flagsOf(states[0]), flagsWith({1}));
        EXPECT_EQ(states[0].at("score"), 10);
        EXPECT_EQ(flagsOf(states[1]), flagsWith({1}));
        EXPECT_EQ(states[1].at("score"), 10);
        EXPECT_EQ(states[1].at("HINTS"), 1);

        // Checks the record before the second tap as well as the one after it. Both come after the
        // swell's full second, so a return movement that outlived the find would show here as a
        // scale other than 0.
        for (const Json& after : r.all("nodes"))
            for (const std::string& name : {objectName(1), iconName(1)}) {
                SCOPED_TRACE(name);
                const Json* n = nodeNamed(after, name);
                ASSERT_NE(n, nullptr);
                EXPECT_EQ(num(*n, "scaleX"), 0);
                EXPECT_EQ(num(*n, "scaleY"), 0);
            }
        EXPECT_EQ(countEffects(r, "Correct_tap.wav"), 1);
        EXPECT_EQ(countEffects(r, "Wrong_tap.wav"), 0);
    }
}

TEST(PlayHints, AboveTenThousandHintsAStarStandsForTheNumber) {
    const View v = kWideView;
    const float sx = v.sx(), sy = v.sy();
    // The two sides of the limit: 10000 still shows as a number, 10001 is the first count to get
    // the star. A new harness for each keeps the stored counts apart.
    for (const int hints : {10000, 10001}) {
        SCOPED_TRACE(hints);
        Harness h;
        const auto dataDir = dataDirWithHints(h, hints);
        const Json nodes = playLayout(h, 1, v, {"--data-dir", dataDir.string()});
        const Json* label = nodeNamed(nodes, "hintLabel");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->at("text"), std::to_string(hints));
        const Json* star = nodeNamed(nodes, "hintStar");
        if (hints == 10000) {
            EXPECT_TRUE(label->at("visible").get<bool>());
            EXPECT_EQ(star, nullptr);
            continue;
        }
        EXPECT_FALSE(label->at("visible").get<bool>());
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(star->value("file", ""), "star_lbl.png");
        EXPECT_FLOAT_EQ(num(*star, "x"), 514 * sx);
        EXPECT_FLOAT_EQ(num(*star, "y"), 651 * sy);
        EXPECT_FLOAT_EQ(num(*star, "scaleX"), static_cast<float>(0.6 * sx));
        EXPECT_FLOAT_EQ(num(*star, "scaleY"), static_cast<float>(0.6 * sy));
        EXPECT_EQ(star->at("z"), 0);

        // A hint, the find of the pointed object, and the next hint points
        // at the next one; the hidden label is kept up to date.
        const auto find1 = tapPointFor(nodes, 1, othersThan(1), v);
        ASSERT_TRUE(find1);
        // The count goes from 10001 to 10000 and then 9999. The 1.1 s wait lets the first swell
        // end, so the tap meets object 1 at its normal size, and the find must come before the
        // second hint or that hint would point at object 1 again.
        const std::string script = waitFrames(kPlayReadyFrame) + tapNodeLine("hintButton") + "nodes\n" +
                                   waitSeconds(1.1) + tapLine(*find1) + tapNodeLine("hintButton") +
                                   "dump\nnodes\n";
        // Uses the same data folder as the layout run, which pressed no hint and so left 10001 in
        // the store.
        const RunResult r =
            h.run(script, {"--level", "1", "--size", v.arg(), "--data-dir", dataDir.string()});
        ASSERT_EQ(r.status, 0) << r.stderrText;
        const auto records = r.all("nodes");
        ASSERT_EQ(records.size(), 2u);
        // The label stays hidden although 10000 alone would be shown as a number: falling back to
        // the limit during play does not bring it back.
        const Json* text = nodeNamed(records[0], "hintLabel");
        EXPECT_EQ(text->at("text"), "10000");
        EXPECT_FALSE(text->at("visible").get<bool>());
        const auto effects = nodesNamed(records[1], "hintEffect");
        ASSERT_EQ(effects.size(), 2u);
        // Positions are compared with the layout taken before play, in which no object has been
        // found or hinted.
        EXPECT_EQ(num(effects[0], "x"), num(*nodeNamed(nodes, objectName(1)), "x"));
        EXPECT_EQ(num(effects[1], "x"), num(*nodeNamed(nodes, objectName(2)), "x"));
        EXPECT_EQ(num(effects[1], "y"), num(*nodeNamed(nodes, objectName(2)), "y"));
        EXPECT_EQ(r.lastState()->at("HINTS"), 9999);
        const auto sets = storeSets(r);
        ASSERT_EQ(sets.size(), 2u);
        EXPECT_EQ(sets[0].at("value"), 10000);
        EXPECT_EQ(sets[1].at("value"), 9999);
    }
}

TEST(PlayClock, CountsMinutesAndSecondsAndStandsStillWhilePaused) {
    // Tick n comes n seconds after the build, in frame 607 + 60 n.
    auto atTick = [](double ticks) { return (kPlayBuiltFrame + 60 * ticks) / 60.0; };
    const std::string script = waitSeconds(atTick(59.5)) + "nodes\n" + waitSeconds(1) + "nodes\n" +
                               waitSeconds(1) + "nodes\n" + tapNodeLine("pauseButton") + waitSeconds(5) +
                               "nodes\ndump\n" + tapNodeLine("resumeItem") + waitSeconds(0.3) + "nodes\n" +
                               waitSeconds(0.7) + "nodes\n";
    Harness h;
    const RunResult r = h.run(script, levelArgs(1, kDesignView));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const Json* built = r.find("screen", "name", "LevelsPlay");
    ASSERT_NE(built, nullptr);
    // The waits are computed from this frame. If the build moved, the labels below would be read
    // at the wrong moments, so the test stops here instead of blaming the clock.
    ASSERT_EQ(built->at("frame"), kPlayBuiltFrame);

    const auto nodes = r.all("nodes");
    ASSERT_EQ(nodes.size(), 6u);
    // Read at about ticks 59.5, 60.5 and 61.5, then after 5 s of pause, which must add nothing;
    // counted time would give 01:06. After resume, 0.3 s is too short to reach the next tick, and
    // 0.7 s more passes it.
    const char* expected[] = {"00:59", "01:00", "01:01", "01:01", "01:01", "01:02"};
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(nodeNamed(nodes[i], "timerLabel")->at("text"), expected[i]);
    }
    // The script's single dump, taken during the pause. Tick 61 is held as 1 minute and 1 second,
    // so the seconds start again from 0 at each full minute.
    const Json& paused = *r.lastState();
    EXPECT_TRUE(paused.at("paused").get<bool>());
    EXPECT_EQ(paused.at("members").at("minutes"), 1);
    EXPECT_EQ(paused.at("members").at("seconds"), 1);
}
