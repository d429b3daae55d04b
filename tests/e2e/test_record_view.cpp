// The view's input in scripts and recordings: the second finger, the
// wheel, pans and the zoom keys are script lines, the trace tells them and
// the view they make, and --record writes them so that a replay plays the
// same game again, pinch for pinch.
#include "tests/support/PlayThrough.h"
#include "tests/support/Refusals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace bwtest;

namespace {

std::vector<std::string> gameRecords(const std::vector<Json>& trace) {
    std::vector<std::string> out;
    for (const Json& r : trace) {
        const std::string ev = r.value("ev", "");
        if (ev != "state" && ev != "nodes") out.push_back(r.dump());
    }
    return out;
}

} // namespace

// A pinch given in one frame and one whose first finger came a frame
// before the second, wheel steps of a trackpad (fractions), pans, the
// keys, taps at the zoom, and a second finger in the background.
TEST(RecordView, PinchesPansWheelsAndKeysRecordedPlayTheSameGameAgain) {
    const View v = kDesignView;
    Harness h;
    const Json layout = playLayout(h, 4, v);
    const Point o3 = objectBox(layout, 3).centre();
    const std::string script =
        waitFrames(kPlayReadyFrame) + "down 300 300\ndown2 400 320\n" + waitFrames(1) +
        "move2 470 350\nmove 280 290\n" + waitFrames(3) + "move2 520 360\n" + waitFrames(1) + "up 280 290\n" +
        waitFrames(2) + "up2 520 360\n" + waitFrames(1) +
        // The first finger is the game's for a frame: a tap, then the pinch.
        "down 600 400\n" + waitFrames(1) + "down2 700 420\nmove2 760 400\n" + waitFrames(1) +
        "up2 760 400\nup 600 400\n" + waitFrames(1) + "wheel 512 400 0.37\nwheel 100.5 200.25 -1.3\n" +
        waitFrames(1) + "pan -33.3 12.7\nkey +\n" + waitFrames(1) + touchLine("tap", o3) + "tap 20 400\n" +
        "key -\nkey 0\nwheel 700 300 2.9\n" + waitFrames(1) +
        "background\nwait 0.5\ndown2 10 10\nup2 10 10\n" + "pan 5 5\nforeground\n" + waitFrames(2) + "dump\n";
    const auto recording = h.dir() / "played.txt";
    const RunResult played = h.run(script, {"--level", "4", "--record", recording.string()});
    ASSERT_EQ(played.status, 0) << played.stderrText;
    ASSERT_GE(played.all("view").size(), 5u);
    ASSERT_GE(played.all("zoom").size(), 3u);

    const std::string text = readFile(recording);
    for (const char* line :
         {"\ndown2 400 320\n", "\nmove2 470 350\n", "\nup2 520 360\n", "\npan -33.3 12.7\n", "\nkey +\n",
          "\nkey -\n", "\nkey 0\n", "\nwheel 512 400 ", "\nwheel 100.5 200.25 -",
          "\nbackground\nwait 0.5\ndown2 10 10\nup2 10 10\npan 5 5\nforeground\n"})
        EXPECT_NE(text.find(line), std::string::npos) << "no '" << line << "' in\n" << text;

    const RunResult again = h.runRaw({"--headless", "--assets", BW_ASSETS, "--script", recording.string(),
                                      "--trace", h.tracePath().string()});
    ASSERT_EQ(again.status, 0) << again.stderrText;
    const auto a = gameRecords(played.trace), b = gameRecords(again.trace);
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        ASSERT_EQ(a[i], b[i]) << "record " << i << " of what the game did differs";
    EXPECT_EQ(a.size(), b.size());
}

// The trace's records of the view's input: the second finger's touches
// carry finger 2, the held first finger says so, zooms, pans and keys have
// records of their own, and a view record follows each change.
TEST(RecordView, TheTraceTellsTheViewsInputAndTheView) {
    Harness h;
    const RunResult r = h.run(waitFrames(kPlayReadyFrame) +
                                  "down 300 300\ndown2 400 300\nmove2 500 300\nup 300 300\nup2 500 300\n" +
                                  "wheel 512 400 1\npan 10 -20\n" + waitFrames(1) + "key 0\n" + waitFrames(1),
                              {"--level", "1"});
    ASSERT_EQ(r.status, 0) << r.stderrText;
    std::vector<Json> told;
    for (const Json& rec : r.trace) {
        if (rec.at("frame").get<int>() <= kPlayReadyFrame || rec.at("ev") == "store") continue;
        Json shown = rec;
        shown.erase("t");
        shown.erase("frame");
        told.push_back(shown);
    }
    const char* expected[] = {
        R"({"ev":"touch","phase":"down","x":300.0,"y":300.0,"claimed":false,"ignored":"pinch"})",
        R"({"ev":"touch","phase":"down","x":400.0,"y":300.0,"claimed":false,"finger":2})",
        R"({"ev":"touch","phase":"move","x":500.0,"y":300.0,"claimed":false,"finger":2})",
        R"({"ev":"touch","phase":"up","x":300.0,"y":300.0,"claimed":false,"ignored":"pinch"})",
        R"({"ev":"touch","phase":"up","x":500.0,"y":300.0,"claimed":false,"finger":2})",
        R"({"ev":"zoom","factor":1.25,"x":512.0,"y":400.0})",
        R"({"ev":"pan","dx":10.0,"dy":-20.0})",
        // As the step ends: the pinch doubled the zoom about (350, 300) and
        // panned by its midpoint's (50, 0), to (-300, -300); the wheel took
        // it to 2.5 about (512, 400), to (-503, -475); then the pan.
        R"({"ev":"view","zoom":2.5,"panX":-493.0,"panY":-495.0})",
        R"({"ev":"key","key":"0"})",
        R"({"ev":"view","zoom":1.0,"panX":0.0,"panY":0.0})",
    };
    ASSERT_EQ(told.size(), std::size(expected));
    for (std::size_t i = 0; i < told.size(); ++i)
        EXPECT_EQ(told[i], Json::parse(expected[i])) << i;
}

TEST(RecordView, BadViewLinesAreRefusedBeforeTheGameStarts) {
    const RefusedScript cases[] = {
        {"wheel 10 10\n", 1, "wheel: expected 3 values, got 2"},
        {"wait 1\nwheel 10 10 x\n", 2, "is not a number of steps"},
        {"wheel 10 10 101\n", 1, "steps must be within 100"},
        {"wheel 1e7 10 1\n", 1, "coordinates must be within"},
        {"pan 10\n", 1, "pan: expected 2 values, got 1"},
        {"pan 10 nan\n", 1, "is not a number"},
        {"down2 1 2 3\n", 1, "down2: expected 2 values, got 3"},
        {"move2\n", 1, "move2: expected 2 values, got 0"},
        {"key\n", 1, "key: expected 1 value, got 0"},
        {"key *\n", 1, "is not a zoom key (+, - or 0)"},
    };
    Harness h;
    expectRefused(h, cases);
}

// A second down of the second finger, as of the first, is dropped and told.
TEST(RecordView, ASecondFingersDownWhileItIsDownIsDropped) {
    Harness h;
    const RunResult r = h.run("down2 10 10\ndown2 20 20\nup2 20 20\nwait 0.1\n");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_NE(r.stderrText.find("script.txt:2: down2 while the second finger is already down: dropped"),
              std::string::npos)
        << r.stderrText;
    EXPECT_EQ(r.all("error").size(), 1u);
}
