// The loading screen as the player sees it through the harness: its layout
// on several view sizes, the percentage, the blinking dots, the banner, its
// log lines, the hand-over to the next screen and the background pause.
#include "tests/support/Harness.h"
#include "tests/support/Nodes.h"
#include "tests/support/Script.h"

#include <gtest/gtest.h>

using bwtest::Harness;
using bwtest::Json;
using bwtest::nodeNamed;
using bwtest::num;
using bwtest::RunResult;
using bwtest::waitFrames;

namespace {

// Joins copies of the text end to end, here to build long harness scripts from one repeated step.
// A count of zero or less gives an empty string.
std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// The launch records are compared with this list index by index and by length, so adding, removing
// or reordering a node on the loading screen means changing it here too.
const char* const kDrawingOrder[] = {"background", "loadingPicture", "dots[1]",  "dots[2]",
                                     "dots[3]",    "percentLabel",   "barFrame", "progressBar"};

} // namespace

// Starts the game afresh at each view size and compares the node records taken before the first
// frame with positions worked out from a 1024 x 768 design. Width and height scale separately, so
// a view of another shape stretches the pictures instead of adding borders.
TEST(LoadingScreen, LayoutFollowsTheViewSize) {
    struct Case {
        int w, h;
        std::string widthLine; // "%3.0f" of the width
    };
    // The 1280 x 720 view has unequal factors, 1.25 across and 0.9375 down, which would expose
    // swapped axes. The 90-wide view has a two-digit width, so its log line needs the padding
    // space.
    const Case cases[] = {{1024, 768, "1024"}, {1280, 720, "1280"}, {90, 60, " 90"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Harness h;
        const RunResult r = h.run("nodes\n", {"--size", std::to_string(c.w) + "x" + std::to_string(c.h)});
        ASSERT_EQ(r.status, 0) << r.stderrText;
        const auto records = r.all("nodes");
        ASSERT_EQ(records.size(), 1u);
        const Json& list = records[0].at("nodes");
        // Fatal, because the loop below indexes both lists by the same counter and must not run
        // past the shorter one.
        ASSERT_EQ(list.size(), std::size(kDrawingOrder));
        for (std::size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i].at("name"), kDrawingOrder[i]);

        // At 1280 x 720 the label's design point (513, 381) becomes 513 x 1.25 = 641.25 and 381 x
        // 0.9375 = 357.1875.
        const float sx = c.w / 1024.0f, sy = c.h / 768.0f;
        struct Expected {
            const char* name;
            const char* type;
            const char* file;
            float x, y;
            // False only for the percentage label: its position follows the view size, but its own
            // scale stays 1.
            bool scaled;
        };
        const float W = static_cast<float>(c.w), H = static_cast<float>(c.h);
        const Expected expected[] = {
            {"background", "sprite", "mainscreen_bg.png", W / 2, H / 2, true},
            {"loadingPicture", "sprite", "loading_landscape.png", W / 2, H / 2, true},
            {"dots[1]", "sprite", "Loadinddot.png", 675 * sx, 440 * sy, true},
            {"dots[2]", "sprite", "Loadinddot.png", 695 * sx, 440 * sy, true},
            {"dots[3]", "sprite", "Loadinddot.png", 715 * sx, 440 * sy, true},
            {"percentLabel", "label", "fonts/arial.ttf", 513 * sx, 381 * sy, false},
            {"barFrame", "sprite", "Loadindbar_1.png", 513 * sx, 300 * sy, true},
            {"progressBar", "progress", nullptr, 518 * sx, 300 * sy, true},
        };
        for (const Expected& e : expected) {
            SCOPED_TRACE(e.name);
            const Json* n = nodeNamed(records[0], e.name);
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(n->at("type"), e.type);
            // The progress bar has a null file in the table, so no file name is compared for it.
            if (e.file) {
                EXPECT_EQ(n->value("file", ""), e.file);
            }
            EXPECT_FLOAT_EQ(num(*n, "x"), e.x);
            EXPECT_FLOAT_EQ(num(*n, "y"), e.y);
            EXPECT_FLOAT_EQ(num(*n, "scaleX"), e.scaled ? sx : 1);
            EXPECT_FLOAT_EQ(num(*n, "scaleY"), e.scaled ? sy : 1);
            EXPECT_EQ(num(*n, "anchorX"), 0.5);
            EXPECT_EQ(num(*n, "anchorY"), 0.5);
            EXPECT_EQ(n->at("z"), 0);
            EXPECT_EQ(n->at("color"), Json::array({255, 255, 255}));
            // Centre anchor: the box is centred on the position.
            const Json& box = n->at("box");
            // The box holds its corner in the first two entries and its size in the last two, so
            // corner plus half the size is the centre.
            EXPECT_NEAR(box[0].get<double>() + box[2].get<double>() / 2, e.x, 1e-3);
            EXPECT_NEAR(box[1].get<double>() + box[3].get<double>() / 2, e.y, 1e-3);
        }
        // The launch text has two spaces before the percent sign, while a tick writes only one, so
        // this string also shows that no tick has run yet.
        EXPECT_EQ(nodeNamed(records[0], "percentLabel")->at("text"), "0  %");
        EXPECT_EQ(num(*nodeNamed(records[0], "progressBar"), "percent"), 0);

        const auto lines = r.logTexts("Bramblewick");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], c.widthLine);
    }
}

// Takes 103 snapshots: launch, frame 5, frame 6, and then one each six frames up to frame 606. The
// label runs one behind the bar, which is why the bar can reach 100 while the label ends at 99.
TEST(LoadingScreen, PercentageCountsTo99AndNeverShows100) {
    // Nodes at launch, just before and after the first tick, then after
    // every tick up to the hand-over at tick 101.
    const std::string script = "nodes\n" + waitFrames(5) + "nodes\n" + waitFrames(1) + "nodes\n" +
                               repeat(waitFrames(6) + "nodes\n", 100) + "dump\n";
    Harness h;
    const RunResult r = h.run(script);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto records = r.all("nodes");
    ASSERT_EQ(records.size(), 103u);
    auto text = [&](std::size_t i) {
        return nodeNamed(records[i], "percentLabel")->at("text").get<std::string>();
    };
    auto bar = [&](std::size_t i) { return num(*nodeNamed(records[i], "progressBar"), "percent"); };

    EXPECT_EQ(text(0), "0  %");
    EXPECT_EQ(text(1), "0  %") << "frame 5: no tick yet";
    EXPECT_EQ(bar(1), 0);
    // Tick k comes at frame 6k, writes k - 1 and fills the bar to k.
    for (int k = 1; k <= 100; ++k) {
        SCOPED_TRACE(k);
        // Records 0 and 1 come before the first tick, so tick k is in record k + 1: tick 1 at
        // frame 6 is record 2, and tick 100 at frame 600 is record 101.
        const std::size_t i = static_cast<std::size_t>(k) + 1;
        EXPECT_EQ(records[i].at("frame"), 6 * k);
        // Tick 1 writes "0 %" with a single space, so it can be told from the launch text although
        // the number is the same.
        EXPECT_EQ(text(i), std::to_string(k - 1) + " %");
        EXPECT_EQ(bar(i), k);
    }
    // Tick 101 finds the bar full and hands over; the label stays at 99.
    EXPECT_EQ(text(102), "99 %");
    EXPECT_EQ(bar(102), 100);
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(text(i).find("100"), std::string::npos);
    // The screen's own counter is read from the final dump, to show that it stops at 99 along with
    // the label.
    EXPECT_EQ(r.lastState()->at("members").at("percent"), 99);
}

// Takes a snapshot after each single frame and compares the dots' visibility with their place in
// the repeating cycle.
TEST(LoadingScreen, DotsAppearOneByOneAndVanishTogether) {
    Harness h;
    // Two whole cycles and five frames more, so the dots are seen to vanish twice, at frames 90
    // and 180.
    const int frames = 2 * 90 + 5;
    const RunResult r = h.run(repeat(waitFrames(1) + "nodes\n", frames));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto records = r.all("nodes");
    ASSERT_EQ(records.size(), static_cast<std::size_t>(frames));
    // Within each 1.5 s (90-frame) cycle, dot i shows from its first delay
    // (0.5, 0.8, 1.0 s) to the end of the cycle.
    const int showsAt[] = {30, 48, 60};
    for (int f = 1; f <= frames; ++f) {
        const Json& rec = records[static_cast<std::size_t>(f - 1)];
        for (int d = 0; d < 3; ++d) {
            // Frame 89 still shows all three dots; frame 90 leaves remainder 0, below each
            // threshold, so they are all hidden again.
            const bool expected = f % 90 >= showsAt[d];
            const Json* dot = nodeNamed(rec, "dots[" + std::to_string(d + 1) + "]");
            ASSERT_NE(dot, nullptr);
            EXPECT_EQ(dot->at("visible").get<bool>(), expected) << "dot " << d + 1 << " at frame " << f;
        }
    }
}

// Merges ad, log and screen records into one list in trace order, so that their relative order can
// be checked even within a single frame.
TEST(LoadingScreen, AsksForOneBannerBeforeItsWidthLine) {
    Harness h;
    // Twelve seconds is 720 frames, past the hand-over at frame 607, so the banner count below
    // also covers the start of the next screen.
    const RunResult r = h.run("wait 12\n");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    std::vector<std::string> order;
    for (const Json& rec : r.trace) {
        if (rec["ev"] == "ad")
            order.push_back("ad " + rec.at("call").get<std::string>() + " " +
                            std::to_string(rec.value("position", -1)));
        // The limit applies to log lines only and keeps later ones out of the list; just the first
        // three entries are compared.
        if (rec["ev"] == "log" && rec["tag"] == "Bramblewick" && order.size() < 3)
            order.push_back("log " + rec.at("text").get<std::string>());
        if (rec["ev"] == "screen" && rec["name"] == "LoadingScreen") order.push_back("screen");
    }
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], "ad showBanner 0");
    EXPECT_EQ(order[1], "log 1024");
    EXPECT_EQ(order[2], "screen");
    // The order check looks at the start of the run only, so a second banner asked for later would
    // show up only in this count.
    int banners = 0;
    for (const Json& ad : r.all("ad"))
        banners += ad.at("call") == "showBanner";
    EXPECT_EQ(banners, 1);
}

// Sends one touch with three moves and compares the log exactly. The first entry is the width line
// from launch, and each move adds one line, even the one that stays at the point of the press; the
// press and the release add none.
TEST(LoadingScreen, TouchesAreClaimedAndDragsAreLogged) {
    Harness h;
    const RunResult r = h.run("down 100.4 200.6\n"
                              "move 100.4 200.6\n"
                              "move 5 767\n"
                              "move 1023.6 0.4\n"
                              "up 1023.6 0.4\n"
                              "wait 0.1\n"
                              "dump\n");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    // "%3.0f %3.0f" of the location in view coordinates (y down).
    const std::vector<std::string> expected = {"1024", "100 567", "  5   1", "1024 768"};
    EXPECT_EQ(r.logTexts("Bramblewick"), expected);
    for (const Json& t : r.all("touch"))
        EXPECT_EQ(t.at("claimed"), true) << t.dump();
    EXPECT_EQ(r.lastState()->at("screen"), "LoadingScreen");
}

// Follows the change of screen frame by frame, once with LEVEL 0, which leads to the home screen,
// and once with LEVEL 3, which leads to the play screen.
TEST(LoadingScreen, HandsOverAtTick101UnderAOneSecondFade) {
    struct Case {
        std::vector<std::string> args;
        std::string next;
        int level;
    };
    const Case cases[] = {{{}, "HelloWorld", 0}, {{"--level", "3"}, "LevelsPlay", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        Harness h;
        // The tap uses two frames, so 607 + 2 + 57 = 666 is the last frame of the fade. The fade
        // begins in frame 607 and lasts 60 frames, ending at 667.
        const RunResult r = h.run(waitFrames(606) + "dump\n" +    // tick 101: the bar is full
                                      waitFrames(1) + "dump\n" +  // replaceScreen
                                      "tap 500 400\n" +           // frames 608 and 609, in the fade
                                      waitFrames(57) + "dump\n" + // frame 666: still fading
                                      waitFrames(1) + "dump\n",   // frame 667: the fade is over
                                  c.args);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        const auto states = r.all("state");
        ASSERT_EQ(states.size(), 4u);
        EXPECT_EQ(states[0].at("screen"), "LoadingScreen");
        EXPECT_EQ(states[0].at("fading"), false);
        EXPECT_EQ(states[0].at("LEVEL"), c.level);
        EXPECT_EQ(states[1].at("screen"), c.next);
        EXPECT_EQ(states[1].at("fading"), true);
        EXPECT_EQ(states[2].at("frame"), 666);
        EXPECT_EQ(states[2].at("fading"), true);
        EXPECT_EQ(states[3].at("frame"), 667);
        EXPECT_EQ(states[3].at("fading"), false);

        // The new screen is built first, then its fade starts, both in frame 607.
        const Json* built = r.screen(1);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->at("name"), c.next);
        EXPECT_EQ(built->at("frame"), 607);
        // Both records carry frame 607, so the frame number cannot tell which came first; their
        // positions in the trace can.
        std::size_t screenAt = 0, transitionAt = 0;
        for (std::size_t i = 0; i < r.trace.size(); ++i) {
            if (r.trace[i]["ev"] == "screen" && r.trace[i]["name"] == c.next) screenAt = i;
            if (r.trace[i]["ev"] == "transition") transitionAt = i;
        }
        const auto transitions = r.all("transition");
        ASSERT_EQ(transitions.size(), 1u);
        EXPECT_EQ(transitions[0].at("to"), c.next);
        EXPECT_EQ(transitions[0].at("duration"), 1.0);
        EXPECT_EQ(transitions[0].at("frame"), 607);
        EXPECT_LT(screenAt, transitionAt);

        for (const Json& t : r.all("touch")) {
            EXPECT_EQ(t.at("claimed"), false);
            EXPECT_EQ(t.value("ignored", ""), "fade");
        }
        // A tap gives two touch records, the press and the release. Without this count the loop
        // above would also pass on a trace with no touches.
        EXPECT_EQ(r.all("touch").size(), 2u);
    }
}

// Five seconds in the background would be worth 50 ticks, so a game that caught up would jump from
// 10 to about 60. The bar has to go on from 10 instead.
TEST(LoadingScreen, BackgroundStopsTheBarAndForegroundGoesOnWithoutCatchingUp) {
    Harness h;
    const RunResult r = h.run("wait 1\n" // ten ticks: the bar at 10
                              "background\n"
                              "wait 5\n"
                              "nodes\n"
                              "foreground\n" +
                              waitFrames(6) + "nodes\n" + // the first frame back has a zero step
                              waitFrames(1) + "nodes\n" + // tick 11
                              "wait 1\n"
                              "nodes\n");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto records = r.all("nodes");
    ASSERT_EQ(records.size(), 4u);
    auto bar = [&](std::size_t i) { return num(*nodeNamed(records[i], "progressBar"), "percent"); };
    EXPECT_EQ(bar(0), 10);
    // The frame count stands still at 60 while the clock goes on to 1 + 5 = 6 seconds, so time
    // passes in the background but no frames are run.
    EXPECT_EQ(records[0].at("frame"), 60);
    EXPECT_DOUBLE_EQ(records[0].at("t").get<double>(), 6.0);
    // Six frames have run since the return, but the first had a zero step, so only five count and
    // the tick is one frame short.
    EXPECT_EQ(bar(1), 10);
    EXPECT_EQ(bar(2), 11);
    EXPECT_EQ(bar(3), 21);

    // The music is paused on the way out and left paused on the way back.
    const auto music = r.all("music");
    // Exactly one music record in the whole run: a resume on the way back would add a second.
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].at("op"), "pause");
    EXPECT_EQ(music[0].at("frame"), 60);
}
