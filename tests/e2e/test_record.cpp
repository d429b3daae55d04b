// --record FILE: a run's touches and trips to the background, written as a
// script with the launch lines that start the game the same way; replayed
// headless it plays the same game: its trace equals the recorded run's in
// everything the game did (the harness's own state and nodes records
// aside, which a recording does not ask for).
#include "tests/support/Harness.h"
#include "tests/support/Refusals.h"
#include "tests/support/Script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using namespace bwtest;

namespace {

// What the game did: every record but the harness's own questions.
std::vector<std::string> gameRecords(const std::vector<Json>& trace) {
    std::vector<std::string> out;
    for (const Json& r : trace) {
        const std::string ev = r.value("ev", "");
        if (ev != "state" && ev != "nodes") out.push_back(r.dump());
    }
    return out;
}

// The first difference, or nothing.
void expectSameGame(const std::vector<Json>& recorded, const std::vector<Json>& replayed) {
    const std::vector<std::string> a = gameRecords(recorded), b = gameRecords(replayed);
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        ASSERT_EQ(a[i], b[i]) << "record " << i << " of what the game did differs";
    EXPECT_EQ(a.size(), b.size());
}

RunResult replay(Harness& h, const std::filesystem::path& recording) {
    return h.runRaw({"--headless", "--assets", BW_ASSETS, "--script", recording.string(), "--trace",
                     h.tracePath().string()});
}

} // namespace

// The whole road of ten cases, as the autoplay plays it.
TEST(Record, TheAutoplayRecordedPlaysTheSameGameAgain) {
    Harness h;
    const auto recording = h.dir() / "autoplay.txt";
    const RunResult played = h.runRaw({"--headless", "--autoplay", "--assets", BW_ASSETS, "--trace",
                                       h.tracePath().string(), "--record", recording.string()});
    ASSERT_EQ(played.status, 0) << played.stderrText;
    ASSERT_GT(played.all("touch").size(), 100u);
    const RunResult again = replay(h, recording);
    ASSERT_EQ(again.status, 0) << again.stderrText;
    expectSameGame(played.trace, again.trace);
    EXPECT_EQ(again.trace.back().at("frame"), played.trace.back().at("frame"));
}

// A player's file of hints, a hint spent, a drag, and a trip to the
// background with a tap there: the recording starts with the file's
// settings and keeps the time away, and its replay touches no file.
TEST(Record, TimeAwayAndStoredHintsPlayTheSameGameAgain) {
    Harness h;
    const auto data = h.dir() / "data";
    std::filesystem::create_directories(data);
    std::ofstream(data / "settings.json") << R"({"get_Hints": 4, "other": -7})";
    const auto recording = h.dir() / "played.txt";
    const std::string script = waitFrames(kAfterLoadingReadyFrame) +
                               "tapnode playButton\nwait 1.1\n"
                               "tapnode levelButtons[1]\nwait 1.5\n"
                               "tapnode hintButton\nwait 0.4\n"
                               "background\nwait 2.5\ntap 10 10\nforeground\nwait 0.2\n"
                               "down 300 300\nmove 320 310\nwait 0.1\nmove 340 320\nup 340 320\n"
                               "tapnode pauseButton\nwait 0.7\n";
    const RunResult played = h.run(script, {"--data-dir", data.string(), "--record", recording.string()});
    ASSERT_EQ(played.status, 0) << played.stderrText;
    ASSERT_NE(played.find("store", "op", "set"), nullptr) << "the hint was spent";

    const std::string text = readFile(recording);
    for (const char* line :
         {"\nview 1024 768\n", "\nlevel 0\n", "\nsettings\n", "\nsetting get_Hints 4\n",
          "\nsetting other -7\n", "\nbackground\nwait 2.5\ndown 10 10\n", "\nforeground\n"})
        EXPECT_NE(text.find(line), std::string::npos) << "no '" << line << "' in\n" << text;

    const std::string fileBefore = readFile(data / "settings.json");
    const RunResult again = replay(h, recording);
    ASSERT_EQ(again.status, 0) << again.stderrText;
    expectSameGame(played.trace, again.trace);
    EXPECT_EQ(readFile(data / "settings.json"), fileBefore);
}

// A recording's launch lines say how the game starts, whatever the
// command line leaves out.
TEST(Record, LaunchLinesSetTheViewTheLevelAndTheSettingsInMemory) {
    Harness h;
    const RunResult r = h.run("view 800 600\nlevel 3\nsetting get_Hints 9\nwait 0.1\ndump\nnodes\n");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    ASSERT_NE(r.lastState(), nullptr);
    EXPECT_EQ(r.lastState()->at("LEVEL"), 3);
    const Json* got = r.find("store", "op", "get");
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->at("value"), 9);
    // The loading screen's backdrop spans the view it was given.
    const auto nodes = r.all("nodes");
    ASSERT_FALSE(nodes.empty());
    float widest = 0;
    for (const Json& n : nodes.back().at("nodes"))
        widest = std::max(widest, n.at("box")[2].get<float>());
    EXPECT_EQ(widest, 800);
}

TEST(Record, BadLaunchLinesAreRefusedBeforeTheGameStarts) {
    const RefusedScript cases[] = {
        {"wait 1\nview 800 600\n", 2, "before every command"},
        {"view 800\n", 1, "a width and a height"},
        {"view 0 600\n", 1, "from 1 to 4096"},
        {"view 800 4097\n", 1, "from 1 to 4096"},
        {"view 800 600\nview 800 600\n", 2, "twice"},
        {"level 11\n", 1, "from 0 to 10"},
        {"level -1\n", 1, "from 0 to 10"},
        {"level 2\nlevel 2\n", 2, "twice"},
        {"settings x\n", 1, "no value"},
        {"setting get_Hints\n", 1, "a key and a value"},
        {"setting get_Hints 1.5\n", 1, "not a whole number"},
        {"setting get_Hints 2147483648\n", 1, "not a whole number"},
        {"setting a 1\nsetting a 2\n", 2, "twice"},
    };
    Harness h;
    expectRefused(h, cases);
}

TEST(Record, ACommandLineThatSaysOtherwiseIsRefused) {
    Harness h;
    struct Case {
        std::string script;
        std::vector<std::string> args;
        const char* says;
    };
    const auto data = h.dir() / "data";
    const Case cases[] = {
        {"view 800 600\nwait 0.1\n", {"--size", "640x480"}, "differs from --size"},
        {"level 3\nwait 0.1\n", {"--level", "4"}, "differs from --level"},
        {"setting get_Hints 1\nwait 0.1\n", {"--data-dir", data.string()}, "leave out --data-dir"},
    };
    for (const Case& c : cases) {
        const RunResult r = h.run(c.script, c.args);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_NE(r.stderrText.find(c.says), std::string::npos) << r.stderrText;
        EXPECT_TRUE(r.trace.empty());
    }
    // The same values twice are no conflict.
    const RunResult same = h.run("view 800 600\nlevel 3\nwait 0.1\n", {"--size", "800x600", "--level", "3"});
    EXPECT_EQ(same.status, 0) << same.stderrText;
}

// Replaying a recording while recording (or tracing) into the same file
// would empty it before a line is played: refused, the file left as it was.
TEST(Record, ARecordingOrTraceIntoTheScriptIsRefusedAndLosesNothing) {
    Harness h;
    const std::string script = "wait 0.1\ntap 5 5\nwait 0.1\n";
    std::ofstream(h.scriptPath()) << script;
    const std::string link = (h.dir() / "another-name.txt").string();
    std::filesystem::create_symlink(h.scriptPath(), link);
    for (const std::string& into : {h.scriptPath().string(), link}) {
        const RunResult r = h.runRaw(
            {"--headless", "--assets", BW_ASSETS, "--script", h.scriptPath().string(), "--record", into});
        EXPECT_EQ(r.status, 2) << into;
        EXPECT_NE(r.stderrText.find("is also the script"), std::string::npos) << r.stderrText;
        EXPECT_EQ(readFile(h.scriptPath()), script);
    }
    const RunResult trace = h.run(script, {"--record", h.tracePath().string()});
    EXPECT_EQ(trace.status, 2);
    EXPECT_NE(trace.stderrText.find("is also the trace"), std::string::npos) << trace.stderrText;
    // Nor is the trace written over the script.
    const RunResult traced =
        h.runRaw({"--headless", "--assets", BW_ASSETS, "--script", h.scriptPath().string(), "--trace", link});
    EXPECT_EQ(traced.status, 2);
    EXPECT_NE(traced.stderrText.find("--trace: '" + link + "' is also the script"), std::string::npos)
        << traced.stderrText;
    EXPECT_EQ(readFile(h.scriptPath()), script);
}

TEST(Record, ARecordingThatCannotBeWrittenIsToldAndFailsTheRun) {
    Harness h;
    const RunResult cannotOpen =
        h.run("wait 0.1\n", {"--record", (h.dir() / "no" / "such" / "r.txt").string()});
    EXPECT_EQ(cannotOpen.status, 2);
    EXPECT_NE(cannotOpen.stderrText.find("--record"), std::string::npos);
    const RunResult full = h.run("wait 0.1\ntap 5 5\nwait 0.1\n", {"--record", "/dev/full"});
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.stderrText.find("--record: cannot write '/dev/full'"), std::string::npos)
        << full.stderrText;
}

// A game killed just after a click leaves a recording that ends on its
// touch lines, with no wait after them: the replay still runs the frame
// that delivers them, and the click does what it did (here, the play
// button's change of screen).
TEST(Record, ARecordingCutAfterATouchStillPlaysTheTouch) {
    Harness h;
    const RunResult nodes = h.run(waitFrames(kAfterLoadingReadyFrame) + "nodes\n");
    ASSERT_EQ(nodes.status, 0) << nodes.stderrText;
    const std::vector<Json> shown = nodes.all("nodes");
    ASSERT_FALSE(shown.empty());
    const Json* button = nodeNamed(shown.back(), "playButton");
    ASSERT_NE(button, nullptr);
    const Json& box = button->at("box");
    const Point centre{box[0].get<double>() + box[2].get<double>() / 2,
                       box[1].get<double>() + box[3].get<double>() / 2};

    const auto recording = h.dir() / "played.txt";
    const RunResult played = h.run(waitFrames(kAfterLoadingReadyFrame) + touchLine("down", centre) +
                                       waitFrames(1) + touchLine("up", centre) + "wait 2\n",
                                   {"--record", recording.string()});
    ASSERT_EQ(played.status, 0) << played.stderrText;
    const Json* up = played.find("touch", "phase", "up");
    ASSERT_NE(up, nullptr);
    const int upFrame = up->at("frame");

    // What a kill leaves: everything up to the up line.
    std::string text = readFile(recording);
    const std::size_t upLine = text.rfind("\nup ");
    ASSERT_NE(upLine, std::string::npos) << text;
    text.resize(text.find('\n', upLine + 1) + 1);
    std::ofstream(recording, std::ios::binary | std::ios::trunc) << text;

    const RunResult again = replay(h, recording);
    ASSERT_EQ(again.status, 0) << again.stderrText;
    ASSERT_NE(again.find("touch", "phase", "up"), nullptr) << "the click was lost";
    ASSERT_NE(again.find("transition", "to", "Levels"), nullptr);
    std::vector<Json> before;
    for (const Json& r : played.trace)
        if (r.at("frame").get<int>() <= upFrame) before.push_back(r);
    std::vector<Json> replayed = again.trace;
    ASSERT_FALSE(replayed.empty());
    EXPECT_EQ(replayed.back().at("op"), "flush");
    EXPECT_EQ(replayed.back().at("frame"), upFrame);
    replayed.pop_back();
    expectSameGame(before, replayed);
}

// A script's touches still queued at its end get the frame that delivers
// them; quit still ends at once, and a touch in the background is told
// where it stands, with no frame run for it.
TEST(Record, TouchesQueuedAtTheEndOfAScriptAreDelivered) {
    struct Case {
        const char* script;
        std::vector<std::string> touches; // phase, then "ignored" when it says so
        int lastFrame;
    };
    const Case cases[] = {
        {"wait 0.5\ndown 10 10\n", {"down"}, 31},
        {"wait 0.5\ndown 10 10\nmove 20 20\nup 20 20\n", {"down", "move", "up"}, 31},
        {"wait 0.5\ntap 10 10\ndown 10 10\n", {"down", "up", "down"}, 33},
        {"wait 0.5\ndown 10 10\nquit\n", {}, 30},
        {"wait 0.5\nbackground\ndown 10 10\n", {"down background"}, 30},
        // Queued before the trip away: the game is away at the end, so no
        // frame delivers it.
        {"wait 0.5\ndown 10 10\nbackground\nwait 1\n", {}, 30},
        {"wait 0.5\n", {}, 30},
    };
    Harness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const RunResult r = h.run(c.script);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        std::vector<std::string> touches;
        for (const Json& t : r.all("touch"))
            touches.push_back(t.at("phase").get<std::string>() +
                              (t.contains("ignored") ? " " + t.at("ignored").get<std::string>() : ""));
        EXPECT_EQ(touches, c.touches);
        EXPECT_EQ(r.trace.back().at("frame"), c.lastFrame);
    }
}

// Standard output is a file of the run as well: the recording may not be
// the trace there by any name, and `--record -` is standard output itself.
TEST(Record, ARecordingIntoStandardOutputIsNeverTheTraceToo) {
    Harness h;
    std::ofstream(h.scriptPath()) << "wait 0.1\ntap 5 5\nwait 0.1\n";
    const std::string script = h.scriptPath().string();
    const std::string out = (h.dir() / "stdout.txt").string(); // where the harness puts standard output
    const std::string trace = h.tracePath().string();
    const bwtest::RefusedCommandLine cases[] = {
        {{"--trace", "-", "--record", out}, "is also the trace"},
        {{"--trace", "-", "--record", "/dev/stdout"}, "is also the trace"},
        {{"--trace", "-", "--record", "/proc/self/fd/1"}, "is also the trace"},
        {{"--trace", "-", "--record", "-"}, "is also the trace"},
        {{"--trace", out, "--record", "-"}, "is also the trace"},
        {{"--trace", "/dev/stdout", "--record", "-"}, "is also the trace"},
    };
    std::vector<bwtest::RefusedCommandLine> lines;
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--headless", "--assets", BW_ASSETS, "--script", script};
        args.insert(args.end(), c.args.begin(), c.args.end());
        lines.push_back({args, c.says});
    }
    bwtest::expectRefused(h, lines, [&](const RunResult& r) {
        EXPECT_EQ(r.stdoutText, "") << "nothing is written before the refusal";
    });

    // `--record -`: the recording on standard output, and no file named "-".
    const RunResult r = h.runRaw(
        {"--headless", "--assets", BW_ASSETS, "--script", script, "--trace", trace, "--record", "-"});
    const bool strayFile = std::filesystem::exists("-");
    std::filesystem::remove("-");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_FALSE(strayFile);
    EXPECT_NE(r.stdoutText.find("\nview 1024 768\n"), std::string::npos) << r.stdoutText;
    EXPECT_NE(r.stdoutText.find("\ndown 5 5\n"), std::string::npos) << r.stdoutText;
    std::ofstream(h.dir() / "again.txt") << r.stdoutText;
    const RunResult again = replay(h, h.dir() / "again.txt");
    ASSERT_EQ(again.status, 0) << again.stderrText;
    expectSameGame(r.trace, again.trace);
}
