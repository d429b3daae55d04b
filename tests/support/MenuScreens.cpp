/*
 * Compares a screen's nodes with a table of design positions on several view sizes, and builds and
 * checks a touch that lands on no button. expectLayoutOnViews starts the game afresh for each
 * view. StrayTouch works in two halves: script() fixes the order of the records, and the expect
 * methods take the records of such a run.
 */
#include "tests/support/MenuScreens.h"

#include <gtest/gtest.h>

namespace bwtest {

void expectLayoutOnViews(const std::string& script, std::string_view screen,
                         std::span<const LaidOut> expected, std::initializer_list<View> views,
                         const std::function<void(const Json& nodesRecord, View view)>& more) {
    for (const View v : views) {
        SCOPED_TRACE(v.arg());
        Harness h;
        const RunResult r = h.run(script, {"--size", v.arg()});
        ASSERT_EQ(r.status, 0) << r.stderrText;
        const auto records = r.all("nodes");
        ASSERT_EQ(records.size(), 1u);
        ASSERT_EQ(records[0].at("screen"), std::string(screen));
        const Json& list = records[0].at("nodes");
        // The loop below indexes `expected` by the list's positions, so the sizes must agree
        // first. A failed ASSERT leaves the whole function, and the remaining views are not run.
        ASSERT_EQ(list.size(), expected.size());

        const float sx = v.sx(), sy = v.sy();
        // The script's run must leave a state record, as lastState() is null without one.
        const Json& members = r.lastState()->at("members");
        EXPECT_FLOAT_EQ(num(members, "scaleX"), sx);
        EXPECT_FLOAT_EQ(num(members, "scaleY"), sy);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const LaidOut& e = expected[i];
            const Json& n = list[i];
            SCOPED_TRACE(e.name);
            EXPECT_EQ(n.at("name"), e.name);
            EXPECT_EQ(n.at("type"), e.type);
            // A node without a file reads as "", so its row in the table holds "" and not null.
            EXPECT_EQ(n.value("file", ""), e.file);
            // Positions scale with the view: a design x of 100 at sx = 0.5 is expected at 50.
            EXPECT_FLOAT_EQ(num(n, "x"), e.x * sx);
            EXPECT_FLOAT_EQ(num(n, "y"), e.y * sy);
            EXPECT_EQ(n.at("z"), e.z);
            EXPECT_EQ(num(n, "anchorX"), e.anchorX);
            EXPECT_EQ(num(n, "anchorY"), 0.5);
            EXPECT_FLOAT_EQ(num(n, "scaleX"), sx);
            EXPECT_FLOAT_EQ(num(n, "scaleY"), sy);
            EXPECT_EQ(n.at("visible"), true);
        }
        if (more) more(records[0], v);
    }
}

// A frame passes after each down and move, so each is handled on its own. The half second after
// the lift lets a delayed effect show in the last records.
std::string StrayTouch::script() const {
    return "nodes\n" + touchLine("down", down) + waitFrames(1) + "dump\n" + touchLine("move", via) +
           waitFrames(1) + touchLine("move", up) + waitFrames(1) + "dump\n" + touchLine("up", up) +
           "wait 0.5\ndump\nnodes\n";
}

void StrayTouch::expectHitsNone(const Json& nodesRecord, std::span<const char* const> buttons) const {
    for (const char* button : buttons) {
        SCOPED_TRACE(button);
        const Box box = boxOf(nodesRecord, button);
        EXPECT_FALSE(box.contains(down));
        EXPECT_FALSE(box.contains(via));
        EXPECT_FALSE(box.contains(up));
    }
}

void StrayTouch::expectTouchLocations(const std::vector<Json>& states) const {
    // The states come in the order of the dumps. `via` appears in none of them, since the second
    // dump follows the move to `up`.
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0].at("members").at("touchLocation"), Json::array({down.x, down.y}));
    EXPECT_EQ(states[1].at("members").at("touchLocation"), Json::array({up.x, up.y}));
    EXPECT_EQ(states[2].at("members").at("touchLocation"), Json::array({up.x, up.y}));
}

} // namespace bwtest
