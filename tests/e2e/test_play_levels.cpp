// Every level of the play screen through the harness: its layout on the
// design view and on a wide one, and its completion by taps alone, the
// objects found in order 1 to 10 on one view and 10 to 1 on the other.
#include "game/LevelTable.h"
#include "tests/support/PlayThrough.h"
#include "tests/support/Trace.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace bwtest;

namespace {

// Drawing order of the play screen as built, before any tap. The picture
// that zooms is two nodes: the background and the objects under the panel,
// and over it (empty until a tap) the floating scores and the effects.
std::vector<std::string> expectedDrawingOrder() {
    // The names stand in the order the nodes are drawn, and the z values checked in checkLayout
    // agree with it: everything from the picture to pictureOver that is checked there has z 0, the
    // icons have 10 and the parked effect 12. A node added to the screen needs its place here.
    std::vector<std::string> names{"picture", "background"};
    for (int k = 1; k <= 10; ++k)
        names.push_back(objectName(k));
    for (const char* n : {"panel", "hintButton", "pauseButton", "timerLabel", "scoreLabel", "hintLabel",
                          "soundButton", "pictureOver"})
        names.push_back(n);
    for (int k = 1; k <= 10; ++k)
        names.push_back(iconName(k));
    names.push_back("parkedHintEffect");
    return names;
}

// The caller passes position and scale already multiplied for the view. Those four are compared
// with a few float steps of tolerance, while z, anchor and rotation must match exactly.
void expectPlaced(const Json& node, float x, float y, float sx, float sy, int z) {
    EXPECT_FLOAT_EQ(num(node, "x"), x);
    EXPECT_FLOAT_EQ(num(node, "y"), y);
    EXPECT_FLOAT_EQ(num(node, "scaleX"), sx);
    EXPECT_FLOAT_EQ(num(node, "scaleY"), sy);
    EXPECT_EQ(node.at("z"), z);
    EXPECT_EQ(num(node, "anchorX"), 0.5);
    EXPECT_EQ(num(node, "anchorY"), 0.5);
    EXPECT_EQ(num(node, "rotation"), 0);
}

// The layout of level n as just built (the clock not started yet).
void checkLayout(const Json& nodes, int level, View v) {
    // An ASSERT in a void helper leaves only that helper, so the caller has to ask afterwards
    // whether a fatal failure happened.
    ASSERT_EQ(nodes.value("screen", ""), "LevelsPlay");
    const float sx = v.sx(), sy = v.sy();

    // The whole list is compared, so a missing, extra, renamed or reordered node fails here, even
    // one that no check below looks at.
    EXPECT_EQ(nodeNames(nodes), expectedDrawingOrder());
    // Unzoomed, the picture lies where the screen does, covering the view.
    for (const char* name : {"picture", "pictureOver"}) {
        SCOPED_TRACE(name);
        const Json* picture = nodeNamed(nodes, name);
        ASSERT_NE(picture, nullptr);
        // The box is held as x, y, width, height, not as two corners.
        EXPECT_EQ(picture->at("box"), Json::array({0.0, 0.0, v.width * 1.0, v.height * 1.0}));
        EXPECT_EQ(num(*picture, "scaleX"), 1);
        EXPECT_EQ(num(*picture, "scaleY"), 1);
        EXPECT_EQ(picture->at("z"), 0);
    }

    const Json* bg = nodeNamed(nodes, "background");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->value("file", ""), "Bg_" + std::to_string(level) + ".jpg");
    expectPlaced(*bg, 512 * sx, 384 * sy, sx, sy, 0);

    // Levels and objects count from 1 and the tables from 0: object 3 of level 2 is
    // kObjectPositions[1][2]. The level must therefore be at least 1.
    const auto& positions = levels::kObjectPositions[level - 1];
    // The product is worked out in double and rounded to float once. A view scale of 1.25, for
    // example, gives an icon scale of 1.125.
    const float iconSx = static_cast<float>(0.9 * sx), iconSy = static_cast<float>(0.9 * sy);
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE("object " + std::to_string(k));
        const Json* object = nodeNamed(nodes, objectName(k));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->at("type"), "sprite");
        EXPECT_EQ(object->value("file", ""),
                  "level_" + std::to_string(level) + "_big_obj_" + std::to_string(k) + ".png");
        expectPlaced(*object, positions[k - 1].x * sx, positions[k - 1].y * sy, sx, sy, 0);

        const Json* icon = nodeNamed(nodes, iconName(k));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->value("file", ""),
                  "level_" + std::to_string(level) + "_small_obj_" + std::to_string(k) + ".png");
        expectPlaced(*icon, levels::kIconPositions[k - 1].x * sx, levels::kIconPositions[k - 1].y * sy,
                     iconSx, iconSy, 10);
    }

    // Positions are in design units and are scaled when checked; a null text marks a node whose
    // text is not checked.
    struct Furniture {
        const char* name;
        const char* file;
        float x, y;
        const char* text; // labels only
    };
    const Furniture furniture[] = {
        {"panel", "pannel.png", 513, 689, nullptr},
        {"hintButton", "hint_btn.png", 795, 725, nullptr},
        {"pauseButton", "pause_btn.png", 885, 725, nullptr},
        {"timerLabel", "fonts/arial.ttf", 672, 658, "00:00"},
        {"scoreLabel", "fonts/arial.ttf", 350, 658, "0"},
        {"hintLabel", "fonts/arial.ttf", 514, 653, "2"},
        {"soundButton", "soundON.png", 974, 725, nullptr},
    };
    for (const Furniture& f : furniture) {
        SCOPED_TRACE(f.name);
        const Json* node = nodeNamed(nodes, f.name);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->value("file", ""), f.file);
        expectPlaced(*node, f.x * sx, f.y * sy, sx, sy, 0);
        EXPECT_EQ(node->at("color"), Json::array({255, 255, 255}));
        if (f.text) {
            EXPECT_EQ(node->at("text"), f.text);
        }
        EXPECT_TRUE(node->at("visible").get<bool>());
    }
    const Json* parked = nodeNamed(nodes, "parkedHintEffect");
    ASSERT_NE(parked, nullptr);
    EXPECT_EQ(parked->value("file", ""), "hideen_obj_hint_partical.plist");
    // 10000 design units lies far outside the view, so the effect is in the node list without
    // being seen.
    EXPECT_FLOAT_EQ(num(*parked, "x"), 10000 * sx);
    EXPECT_FLOAT_EQ(num(*parked, "y"), 10000 * sy);
    EXPECT_EQ(parked->at("z"), 12);
}

struct Completion {
    View view;
    bool reverse;
};

// Two runs with the same arguments: the first only records the layout, and the second plays the
// level with tap points worked out from that record. This relies on both runs laying the screen
// out alike.
void layOutAndComplete(int level, Completion c) {
    const std::vector<std::string> args = levelArgs(level, c.view);
    Harness h;
    const RunResult layout = h.run(waitFrames(kPlayLayoutFrame) + "nodes\n", args);
    ASSERT_EQ(layout.status, 0) << layout.stderrText;
    const auto layoutRecords = layout.all("nodes");
    ASSERT_EQ(layoutRecords.size(), 1u);
    const Json& nodes = layoutRecords[0];
    checkLayout(nodes, level, c.view);
    // Without this, a layout that failed a fatal check would still be used to work out taps.
    if (::testing::Test::HasFatalFailure()) return;

    const Json* music = layout.find("music", "op", "play");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->at("file"), "Start.mp3");
    EXPECT_TRUE(music->at("loop").get<bool>());

    std::vector<int> order(10);
    std::iota(order.begin(), order.end(), 1);
    if (c.reverse) std::reverse(order.begin(), order.end());

    std::string script = waitFrames(kPlayReadyFrame);
    // points[i] belongs to order[i], not to object i, which matters as soon as the order is
    // reversed.
    const auto points = tapPointsInOrder(nodes, order, c.view);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int k = order[i];
        const auto& p = points[i];
        ASSERT_TRUE(p) << "no point finds object " << k << " alone";
        // These two objects get an extra check that their tap point stays under y 630 in design
        // units, the upper edge of the play area.
        if (level == 7 && (k == 9 || k == 10)) {
            EXPECT_LT(p->y, 630 * c.view.sy());
        }
        // Dumped before the last tap is added, so this state shows nine finds.
        if (k == order.back()) script += "dump\n";
        script += tapLine(*p) + waitSeconds(0.1);
    }
    // Long enough for a second end of the level to show, were there one.
    script += "dump\n" + waitSeconds(1.5) + "dump\n";

    const RunResult r = h.run(script, args);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto states = r.all("state");
    // The three dumps in turn: just before the tenth tap, 0.1 s after it, and 1.5 s later again.
    ASSERT_EQ(states.size(), 3u);

    const Json& beforeLast = states[0];
    ASSERT_EQ(beforeLast.at("screen"), "LevelsPlay");
    // Each find is worth 10 points and no tap was wrong, so nine finds make 90.
    EXPECT_EQ(beforeLast.at("score"), 90);
    EXPECT_EQ(beforeLast.at("members").at("foundCount"), 9);
    EXPECT_EQ(beforeLast.at("members").at("scoredFinds"), 9);
    std::vector<int> flags(10, 1);
    // The flags go by object number, not by order of finding: the object still missing is 10
    // (index 9) in the forward run and 1 (index 0) in the reversed one.
    flags[order.back() - 1] = 0;
    EXPECT_EQ(beforeLast.at("members").at("foundFlags"), Json(flags));

    EXPECT_EQ(states[1].at("score"), 100);
    // The 2 hints the label showed at the start plus the bonus of 2 for a score of 100. The same 4
    // in the last dump shows that the bonus was not given twice.
    EXPECT_EQ(states[1].at("HINTS"), 4);
    EXPECT_EQ(states[2].at("screen"), "Avidance");
    EXPECT_EQ(states[2].at("score"), 100);
    EXPECT_EQ(states[2].at("HINTS"), 4);

    EXPECT_EQ(countEffects(r, "Correct_tap.wav"), 10);
    EXPECT_EQ(countEffects(r, "Wrong_tap.wav"), 0);
    EXPECT_EQ(countEffects(r, "level_end.wav"), 1);
    EXPECT_EQ(countLogs(r, "you win"), 1);
    const auto sets = storeSets(r);
    // The bonus is the one thing written to the store; finds and score leave no set record.
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].at("key"), "get_Hints");
    EXPECT_EQ(sets[0].at("value"), 4);

    const auto transitions = r.all("transition");
    ASSERT_EQ(transitions.size(), 2u) << "into the play screen, then out of it once";
    EXPECT_EQ(transitions[1].at("to"), "Avidance");
    EXPECT_EQ(num(transitions[1], "duration"), 1.0);
}

// The parameter is the level number, counted from 1.
class PlayLevel : public ::testing::TestWithParam<int> {};

} // namespace

TEST_P(PlayLevel, LaidOutOnTheDesignViewAndFoundInOrder) {
    layOutAndComplete(GetParam(), {kDesignView, false});
}

TEST_P(PlayLevel, LaidOutOnAWideViewAndFoundInReverse) { layOutAndComplete(GetParam(), {kWideView, true}); }

// Range leaves out its end, so this runs levels 1 to 10, each with both tests above. The suffix,
// such as Level7, must be unique and made of characters GoogleTest allows in a test name.
INSTANTIATE_TEST_SUITE_P(AllLevels, PlayLevel, ::testing::Range(1, 11),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });
