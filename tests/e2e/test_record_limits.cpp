// What the recorder writes, the script reader plays: compact waits that
// round back to the very frame, and a recording that would pass one of the
// reader's limits (its size, a line's length, a day of game time) says so
// as it is made, stops there, and leaves a script that still plays.
#include "app/HarnessLimits.h"
#include "app/Recorder.h"
#include "app/ScriptReader.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using bwtest::Harness;
using bwtest::RunResult;

namespace {

struct Recorded {
    bool whole = false;    // what finish() said
    std::string told;      // standard error meanwhile
    std::string text;      // the file
    ScriptReadResult read; // the file as a replay reads it
};

// A recording fed its clock: a down at each of these frames, then the end.
Recorded record(Harness& h, const std::vector<std::uint64_t>& downs, std::uint64_t end,
                const std::map<std::string, int>& settings = {}) {
    const std::string path = (h.dir() / "recorded.txt").string();
    Recorded out;
    testing::internal::CaptureStderr();
    {
        Recorder recorder;
        std::string error;
        EXPECT_TRUE(recorder.open(path, &error)) << error;
        recorder.launch(1024, 768, 0, settings);
        for (const std::uint64_t frame : downs) {
            // The game is given a touch at the start of a frame.
            recorder.touch({frame + 1, 0}, engine::TouchPhase::Down, {512.25f, 384.5f});
        }
        out.whole = recorder.finish({end, 0});
    }
    out.told = testing::internal::GetCapturedStderr();
    out.text = bwtest::readFile(path);
    out.read = ScriptReader::readFile(path);
    return out;
}

// The frame each down is delivered in, as the replay runs it.
std::vector<std::uint64_t> downFrames(const Script& script) {
    std::vector<std::uint64_t> out;
    std::uint64_t frames = 0;
    for (const ScriptCommand& cmd : script.commands) {
        frames += static_cast<std::uint64_t>(cmd.frames);
        if (cmd.kind == CommandKind::Down) out.push_back(frames);
    }
    return out;
}

std::size_t longestWaitLine(const std::string& text) {
    std::size_t longest = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("wait ", 0) == 0) longest = std::max(longest, line.size());
    return longest;
}

} // namespace

TEST(RecordLimits, WaitsAreWrittenShortAndPlayBackToTheVeryFrame) {
    Harness h;
    // Every gap from one frame to a few minutes, and long ones up to a
    // day, which a wait holds at most.
    std::vector<std::uint64_t> downs;
    std::uint64_t frame = 0;
    for (std::uint64_t gap = 1; gap <= 2000; ++gap)
        downs.push_back(frame += gap);
    for (const std::uint64_t gap : {216000ull, 216001ull, 1000003ull})
        downs.push_back(frame += gap);
    const std::uint64_t end = frame + 7;
    ASSERT_LE(end, static_cast<std::uint64_t>(harness::kMostScriptFrames));
    const Recorded r = record(h, downs, end);
    ASSERT_TRUE(r.whole) << r.told;
    EXPECT_EQ(r.told, "");
    ASSERT_TRUE(r.read.script) << r.read.error;
    EXPECT_EQ(downFrames(*r.read.script), downs);
    // Two decimals at most ("wait 86399.98"): a frame is "wait 0.02", not
    // "wait 0.016666666666666666".
    EXPECT_LE(longestWaitLine(r.text), std::string("wait 86399.98").size());
    EXPECT_NE(r.text.find("\nwait 0.02\n"), std::string::npos);

    // Recordings made before, with every digit, play as they did.
    const ScriptReadResult old = ScriptReader::read(
        "view 1024 768\nsettings\nwait 0.016666666666666666\ndown 1 1\nwait 0.11666666666666667\n",
        "old.txt");
    ASSERT_TRUE(old.script) << old.error;
    ASSERT_EQ(old.script->commands.size(), 3u);
    EXPECT_EQ(old.script->commands[0].frames, 1);
    EXPECT_EQ(old.script->commands[2].frames, 7);
}

TEST(RecordLimits, ARunLongerThanAScriptsDayIsToldAsItIsRecorded) {
    Harness h;
    const std::uint64_t day = harness::kMostScriptFrames;
    const Recorded r = record(h, {60, day - 10, day + 5}, day + 100);
    EXPECT_FALSE(r.whole);
    EXPECT_NE(r.told.find("bramblewick: --record: "), std::string::npos) << r.told;
    EXPECT_NE(r.told.find("86400 s"), std::string::npos) << r.told;
    // What was recorded up to the day plays.
    ASSERT_TRUE(r.read.script) << r.read.error;
    EXPECT_EQ(downFrames(*r.read.script), (std::vector<std::uint64_t>{60, day - 10}));
}

TEST(RecordLimits, ARecordingLargerThanAScriptMayBeIsToldAsItIsRecorded) {
    Harness h;
    const std::size_t limit = harness::kLargestScriptBytes;
    // Enough downs in one frame (as a burst of the window's events would
    // be) to pass the limit.
    const std::vector<std::uint64_t> downs(limit / 18 + 1000, 10); // "down 512.25 384.5"
    const Recorded r = record(h, downs, 20);
    EXPECT_FALSE(r.whole);
    EXPECT_NE(r.told.find("bramblewick: --record: "), std::string::npos) << r.told;
    EXPECT_LE(r.text.size(), limit);
    ASSERT_TRUE(r.read.script) << r.read.error;
    EXPECT_GT(downFrames(*r.read.script).size(), limit / 40);
}

// A settings key too long for a `setting` line is told at launch; the rest
// of the recording is made and plays.
TEST(RecordLimits, ASettingKeyTooLongForALineIsToldAtLaunch) {
    Harness h;
    const auto data = h.dir() / "data";
    std::filesystem::create_directories(data);
    const std::string key(harness::kLongestScriptLine, 'k');
    std::ofstream(data / "settings.json") << "{\"get_Hints\": 4, \"" + key + "\": 1}";
    const auto recording = h.dir() / "played.txt";
    const RunResult played =
        h.run("wait 0.5\ntap 5 5\nwait 0.5\n", {"--data-dir", data.string(), "--record", recording.string()});
    EXPECT_EQ(played.status, 1) << played.stderrText;
    EXPECT_NE(played.stderrText.find("bramblewick: --record: the setting 'kkkk"), std::string::npos)
        << played.stderrText.substr(0, 1000);
    EXPECT_LT(played.stderrText.size(), 2000u) << "the key is not echoed whole";
    const RunResult again = h.runRaw({"--headless", "--assets", BW_ASSETS, "--script", recording.string()});
    EXPECT_EQ(again.status, 0) << again.stderrText.substr(0, 1000);
    EXPECT_NE(bwtest::readFile(recording).find("\nsetting get_Hints 4\n"), std::string::npos);
}
