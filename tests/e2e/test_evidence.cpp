// The evidence screen as the player reaches it, after a real search: the
// case's evidence item, the glass that only its grip picks up, the drag that
// snaps onto the evidence and the sweep, and the next button that stays dead
// until 8 s after the glass got there.
#include "tests/support/PlayThrough.h"
#include "tests/support/Trace.h"

#include <gtest/gtest.h>

#include <optional>

using namespace bwtest;

namespace {

struct EvidenceCase {
    int level;
    View view;
    const char* item;
};

// A node's position, in design coordinates.
void expectAtDesign(const Json& nodes, const View& v, const char* name, float x, float y) {
    expectAt(nodes, name, x * v.sx(), y * v.sy());
}

const Json& members(const Json& state) { return state.at("members"); }

class EvidenceOfEachCase : public ::testing::TestWithParam<EvidenceCase> {};

} // namespace

TEST_P(EvidenceOfEachCase, FollowsTheSearchWithTheCaseEvidenceInThePopup) {
    const EvidenceCase& c = GetParam();
    Harness h;
    const RunResult r =
        h.run(playLevelToEvidence(c.level, 0, c.view) + "nodes\ndump\n", levelArgs(c.level, c.view));
    ASSERT_EQ(r.status, 0) << r.stderrText;

    // Loading, the search, then the evidence under a 1 s fade.
    ASSERT_NE(r.screen(2), nullptr);
    EXPECT_EQ(r.screen(1)->at("name"), "LevelsPlay");
    EXPECT_EQ(r.screen(2)->at("name"), "Avidance");
    const Json* fade = r.find("transition", "to", "Avidance");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(num(*fade, "duration"), 1.0);

    const auto all = r.all("nodes");
    ASSERT_EQ(all.size(), 1u);
    const Json& nodes = all[0];
    ASSERT_EQ(nodes.at("screen"), "Avidance");

    struct Expected {
        const char* name;
        const char* file;
        float x, y;
        float scaleY; // times scaleY
        int opacity;
    };
    const Expected expected[] = {
        {"background", "level_bg.png", 512, 384, 1, 255},
        {"popup", "level1pop_up.png", 512, 384, 1, 255},
        {"evidenceItem", c.item, 537, 394, 1, 255},
        {"evidenceSpot", "star_lbl.png", 549, 421, 1, 0},
        {"magnifier", "Magni.png", 713, 204, 1, 255},
        {"magnifierSpot", "star_lbl.png", 759, 164, 1.5f, 0},
        {"nextButton", "complete_next.png", 927, 97, 1, 0},
    };
    const Json& list = nodes.at("nodes");
    ASSERT_EQ(list.size(), std::size(expected)) << "drawn in this order, nothing else";
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name);
        const Json& n = list[i];
        EXPECT_EQ(n.at("name"), e.name);
        EXPECT_EQ(n.at("type"), "sprite");
        EXPECT_EQ(n.value("file", ""), e.file);
        EXPECT_NEAR(num(n, "x"), e.x * c.view.sx(), 1e-3);
        EXPECT_NEAR(num(n, "y"), e.y * c.view.sy(), 1e-3);
        EXPECT_FLOAT_EQ(num(n, "scaleX"), c.view.sx());
        EXPECT_FLOAT_EQ(num(n, "scaleY"), e.scaleY * c.view.sy());
        EXPECT_EQ(num(n, "anchorX"), 0.5);
        EXPECT_EQ(num(n, "anchorY"), 0.5);
        EXPECT_EQ(n.at("z"), 0);
        EXPECT_EQ(n.at("opacity"), e.opacity);
        EXPECT_EQ(n.at("visible"), true);
    }

    const Json* state = r.lastState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->at("screen"), "Avidance");
    EXPECT_EQ(state->at("LEVEL"), c.level);
    EXPECT_EQ(state->at("score"), 100) << "the evidence screen keeps the search's score";
    EXPECT_EQ(state->at("touchEnabled"), true);
    EXPECT_EQ(members(*state).at("magnifierHeld"), false);
    EXPECT_EQ(members(*state).at("evidenceFound"), false);
    EXPECT_FLOAT_EQ(num(members(*state), "scaleX"), c.view.sx());
    EXPECT_FLOAT_EQ(num(members(*state), "scaleY"), c.view.sy());

    // The search's music goes on: the evidence screen neither starts nor
    // stops any.
    for (const Json& rec : sinceBuild(r, "Avidance")) {
        EXPECT_NE(rec.value("ev", ""), "music") << rec.dump();
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, EvidenceOfEachCase,
                         ::testing::Values(EvidenceCase{1, kDesignView, "Layer-2-copy-2_0009_Cross.png"},
                                           EvidenceCase{2, kDesignView, "Layer-2-copy-2_0008_Cup.png"},
                                           EvidenceCase{3, kDesignView, "Layer-2-copy-2_0007_Tie.png"},
                                           EvidenceCase{4, kDesignView, "Layer-2-copy-2_0006_Wind-chime.png"},
                                           EvidenceCase{5, kDesignView, "Layer-2-copy-2_0005_Dool.png"},
                                           EvidenceCase{6, kDesignView, "Layer-2-copy-2_0004_Knife.png"},
                                           EvidenceCase{7, kDesignView, "Layer-2-copy-2_0003_Mask_.png"},
                                           EvidenceCase{8, kDesignView, "Layer-2-copy-2_0002_Button.png"},
                                           EvidenceCase{9, kDesignView, "Layer-2-copy-2_0001_Key.png"},
                                           EvidenceCase{10, kDesignView, "Layer-2-copy-2_0000_Bat.png"},
                                           EvidenceCase{1, kWideView, "Layer-2-copy-2_0009_Cross.png"},
                                           EvidenceCase{7, kWideView, "Layer-2-copy-2_0003_Mask_.png"}),
                         [](const ::testing::TestParamInfo<EvidenceCase>& info) {
                             return "Level" + std::to_string(info.param.level) + "_" +
                                    std::to_string(info.param.view.width) + "x" +
                                    std::to_string(info.param.view.height);
                         });

class EvidenceOnBothViews : public ::testing::TestWithParam<View> {};

TEST_P(EvidenceOnBothViews, OnlyTheGripPicksTheGlassUpAndOnlyMovesReachTheEvidence) {
    const View v = GetParam();
    // First the layout, to aim at the glass away from its grip.
    Harness probe;
    const RunResult first = probe.run(playLevelToEvidence(2, 0, v) + "nodes\n", levelArgs(2, v));
    ASSERT_EQ(first.status, 0) << first.stderrText;
    const Json start = first.all("nodes").at(0);
    const Box glass = boxOf(start, "magnifier");
    const Box grip = boxOf(start, "magnifierSpot");
    const Box target = boxOf(start, "evidenceSpot");
    // The glass's upper left, which the grip at its lower right does not
    // cover.
    const Point onGlass{static_cast<float>(glass.x0 + 12), static_cast<float>(glass.y1 - 12)};
    ASSERT_TRUE(glass.contains(onGlass));
    ASSERT_FALSE(grip.contains(onGlass));
    const Point onTarget{static_cast<float>(target.centre().x), static_cast<float>(target.centre().y)};
    const auto gripCentre = v.at(kGripX, kGripY);
    const auto away = v.at(600, 250);

    const std::string script =
        playLevelToEvidence(2, 0, v) +
        // 1: down on the glass outside the grip, dragged onto the evidence.
        touchLine("down", onGlass) + waitFrames(1) + "dump\n" + touchLine("move", v.at(650, 300)) +
        waitFrames(1) + touchLine("move", onTarget) + waitFrames(1) + "dump\nnodes\n" +
        touchLine("up", onTarget) + waitFrames(1) +
        // 2: down on the evidence itself, and moves around it.
        touchLine("down", onTarget) + waitFrames(1) + touchLine("move", onTarget) + waitFrames(1) +
        "dump\nnodes\n" + touchLine("up", onTarget) + waitFrames(1) +
        // 3: picked up by the grip: the glass waits for the first move.
        touchLine("down", gripCentre) + waitFrames(1) + "dump\nnodes\n" + touchLine("move", away) +
        waitFrames(1) + "nodes\n" + touchLine("up", away) + waitFrames(1) + "dump\nnodes\n" +
        // 4: picked up, let go over the evidence without a move there.
        touchLine("down", gripCentre) + waitFrames(1) + touchLine("up", onTarget) + waitFrames(1) +
        "dump\nnodes\n" +
        // 5: a real drag still works afterwards.
        dragGlassOntoEvidence(v) + "dump\n";
    Harness h;
    const RunResult r = h.run(script, levelArgs(2, v));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto states = r.all("state");
    const auto nodes = r.all("nodes");
    ASSERT_EQ(states.size(), 7u);
    ASSERT_EQ(nodes.size(), 6u);

    auto atStart = [&](const Json& n) {
        expectAtDesign(n, v, "magnifier", 713, 204);
        expectAtDesign(n, v, "magnifierSpot", 759, 164);
        expectAtDesign(n, v, "evidenceSpot", 549, 421);
    };

    // The glass in each state: held or not, the evidence found or not
    // (nothing: not looked at there).
    struct Glass {
        std::optional<bool> held, found;
    };
    const Glass glassIn[] = {
        // 1: nothing picked up, nothing moved, nothing found.
        {false, {}},
        {false, false},
        // 2: a touch on the target is no drag either.
        {false, false},
        // 3: held, but nothing moves until the finger does; then glass and
        // grip are both centred on the finger; the release puts them back.
        {true, {}},
        {false, false},
        // 4: the release over the evidence is no find.
        {false, false},
        // 5
        {{}, true},
    };
    for (std::size_t i = 0; i < std::size(glassIn); ++i) {
        SCOPED_TRACE("state " + std::to_string(i));
        if (glassIn[i].held) {
            EXPECT_EQ(members(states[i]).at("magnifierHeld"), *glassIn[i].held);
        }
        if (glassIn[i].found) {
            EXPECT_EQ(members(states[i]).at("evidenceFound"), *glassIn[i].found);
        }
    }
    // Everything where it started but while the grip drags the glass (3).
    for (std::size_t i : {0, 1, 2, 4, 5}) {
        SCOPED_TRACE("nodes " + std::to_string(i));
        atStart(nodes[i]);
    }
    expectAt(nodes[3], "magnifier", away.x, away.y);
    expectAt(nodes[3], "magnifierSpot", away.x, away.y);

    // touchLocation follows down and move, not up.
    const Json& loc = members(states[5]).at("touchLocation");
    EXPECT_NEAR(loc[0].get<double>(), gripCentre.x, 1e-3);
    EXPECT_NEAR(loc[1].get<double>(), gripCentre.y, 1e-3);
}

TEST_P(EvidenceOnBothViews, TheGlassSnapsOntoTheEvidenceAndSweepsFivePasses) {
    const View v = GetParam();
    // Frames after the move that reaches the evidence: the move comes with
    // the first frame, the sweep is first stepped in the next one.
    const int samples[] = {0, 3, 6, 18, 36, 60, 90, 96, 360, 366, 378, 396, 420, 449, 450, 451, 600};
    std::string script = playLevelToEvidence(3, 0, v) + touchLine("down", v.at(kGripX, kGripY)) +
                         waitFrames(1) + touchLine("move", v.at(650, 300)) + waitFrames(1) +
                         touchLine("move", v.at(kTargetX + 20, kTargetY - 30)) + waitFrames(1) +
                         "dump\nnodes\n";
    int at = 0;
    for (int s : samples) {
        if (s == 0) continue;
        // The finger keeps moving during the sweep; the glass does not follow.
        if (s == 60) script += touchLine("move", v.at(100, 100));
        script += waitFrames(s - at) + "nodes\n";
        at = s;
    }
    script += touchLine("up", v.at(100, 100)) + waitFrames(2) + "dump\nnodes\n" +
              // A new touch where the grip was, dragged onto the evidence: nothing.
              touchLine("down", v.at(kGripX, kGripY)) + waitFrames(1) +
              touchLine("move", v.at(kTargetX, kTargetY)) + waitFrames(1) +
              touchLine("up", v.at(kTargetX, kTargetY)) + waitFrames(1) + "nodes\n";
    Harness h;
    const RunResult r = h.run(script, levelArgs(3, v));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto nodes = r.all("nodes");
    const auto states = r.all("state");
    ASSERT_EQ(nodes.size(), std::size(samples) + 2);
    ASSERT_EQ(states.size(), 2u);

    // Snapped at once; both spots out of reach, unscaled.
    EXPECT_EQ(members(states[0]).at("evidenceFound"), true);
    EXPECT_EQ(members(states[0]).at("magnifierHeld"), true);
    expectAtDesign(nodes[0], v, "magnifier", 553, 388);
    expectAt(nodes[0], "magnifierSpot", 10000, 100000);
    expectAt(nodes[0], "evidenceSpot", 10000, 100000);

    struct Where {
        int frames;
        float x, y;
    };
    // One pass: 0.1, 0.2, 0.3, 0.4 and 0.5 s to its five points.
    const Where expected[] = {
        {3, (553 + 441) / 2.0f, (388 + 407) / 2.0f}, // half way to the first point
        {6, 441, 407},
        {18, 465, 450},
        {36, 612, 450},
        {60, 612, 340},
        {90, 493, 329},
        {96, 441, 407}, // the second pass starts from where the first ended
        {360, 493, 329},
        {366, 441, 407},
        {378, 465, 450},
        {396, 612, 450},
        {420, 612, 340},
        {450, 493, 329},
        {451, 493, 329}, // five passes, then rest
        {600, 493, 329},
    };
    auto sampled = [&](int frames) -> const Json& {
        std::size_t i = 0;
        while (samples[i] != frames)
            ++i;
        return nodes[i];
    };
    for (const Where& w : expected) {
        SCOPED_TRACE("frame " + std::to_string(w.frames));
        expectAtDesign(sampled(w.frames), v, "magnifier", w.x, w.y);
    }
    {
        SCOPED_TRACE("frame 449: not yet at rest");
        const Json* glass = nodeNamed(sampled(449), "magnifier");
        ASSERT_NE(glass, nullptr);
        EXPECT_GT(std::abs(num(*glass, "x") - 493 * v.sx()), 1e-3);
    }

    // Lifting the finger after the find returns nothing; later touches never
    // move the glass again.
    EXPECT_EQ(members(states[1]).at("evidenceFound"), true);
    expectAtDesign(nodes[std::size(samples)], v, "magnifier", 493, 329);
    expectAtDesign(nodes[std::size(samples) + 1], v, "magnifier", 493, 329);
}

TEST_P(EvidenceOnBothViews, TouchMovesAreLogged) {
    const View v = GetParam();
    Harness h;
    const RunResult r =
        h.run(playLevelToEvidence(1, 0, v) + "down 10 20\nwait 0.05\nmove 301.2 45.6\n"
                                             "wait 0.05\nmove 7 8\nwait 0.05\nup 7 8\nwait 0.05\n",
              levelArgs(1, v));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    std::vector<std::string> lines;
    for (const Json& rec : sinceBuild(r, "Avidance", 0, "log"))
        if (rec.value("tag", "") == "Bramblewick") lines.push_back(rec.at("text"));
    // Only "you win" of the search's last tap may come after the build.
    std::erase(lines, "you win");
    EXPECT_EQ(lines, (std::vector<std::string>{"301  46", "  7   8"}));
}

INSTANTIATE_TEST_SUITE_P(Views, EvidenceOnBothViews, ::testing::Values(kDesignView, kWideView),
                         [](const ::testing::TestParamInfo<View>& info) { return info.param.arg(); });

namespace {
class EvidenceNextButton : public ::testing::TestWithParam<SoundCase> {};
} // namespace

TEST_P(EvidenceNextButton, IsDeadUntil8sAfterTheFindThenLeavesAtTouchDownWithItsTap) {
    const View v = kDesignView;
    const auto button = v.at(927, 97);
    std::string script = playLevelToEvidence(4, 0, v, GetParam().soundOff) +
                         // Before the glass: the invisible button does nothing.
                         tapLine(button) + waitFrames(2) + "dump\nnodes\n" + dragGlassOntoEvidence(v);
    // The glass reached the evidence in frame F, the drag's third; the drag
    // ran to F + 1. The button's timer fires in frame F + 480, after that
    // frame's touches.
    script += waitFrames(kNextButtonFrames - 2) + "nodes\n" + tapLine(button) + "dump\nnodes\n" +
              // Now it answers: at touch-down, before the finger lifts.
              touchLine("down", button) + waitFrames(1) + "dump\n" + waitFrames(30) +
              touchLine("up", button) + waitFrames(kFadeFrames) + "dump\n";
    Harness h;
    const RunResult r = h.run(script, levelArgs(4, v));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto states = r.all("state");
    const auto nodes = r.all("nodes");
    ASSERT_EQ(states.size(), 4u);
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(states[0].at("MUSIC"), GetParam().soundOff ? 0 : 1);

    // Dead and invisible before the glass, and up to the timer's own frame.
    EXPECT_EQ(states[0].at("screen"), "Avidance");
    EXPECT_EQ(nodeField(nodes[0], "nextButton", "opacity"), 0);
    EXPECT_EQ(nodeField(nodes[1], "nextButton", "opacity"), 0);
    EXPECT_EQ(states[1].at("screen"), "Avidance");
    EXPECT_EQ(states[1].at("fading"), false);
    EXPECT_EQ(nodeField(nodes[2], "nextButton", "opacity"), 255) << "shown at once, no fade";

    // The down leaves: the fade to the line-up and the tap sound, whatever
    // the sound switch holds; nothing else sounds on this screen.
    EXPECT_EQ(states[2].at("screen"), "Level1_2");
    EXPECT_EQ(states[2].at("fading"), true);
    const Json* fade = r.find("transition", "to", "Level1_2");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(num(*fade, "duration"), 1.0);
    EXPECT_EQ(fade->at("frame"), states[2].at("frame"));
    std::size_t taps = 0;
    for (const Json& e : sinceBuild(r, "Avidance", 0, "effect"))
        if (e.at("frame").get<int>() <= fade->at("frame").get<int>()) {
            EXPECT_EQ(e.at("file"), "Button Tap.wav");
            EXPECT_EQ(e.at("frame"), fade->at("frame"));
            ++taps;
        }
    EXPECT_EQ(taps, 1u);
    EXPECT_EQ(states[3].at("screen"), "Level1_2");
    EXPECT_EQ(states[3].at("fading"), false);
    EXPECT_EQ(r.all("screen").size(), 4u) << "one line-up, no second screen change";
}

INSTANTIATE_TEST_SUITE_P(Sound, EvidenceNextButton, ::testing::ValuesIn(kSoundOnAndOff),
                         [](const ::testing::TestParamInfo<SoundCase>& info) { return info.param.name; });
