// Hostile command lines and scripts: views of extreme sizes, asset folders
// with nothing in them, numbers no script should hold, scripts that would
// keep the game busy for days. Each ends in a clear one-line refusal with
// status 2, or the game plays sanely; never a crash, a hang or a huge
// allocation. (The plain refusals are in test_harness.cpp.)
#include "app/HarnessLimits.h"
#include "app/ScriptReader.h"
#include "tests/support/Harness.h"
#include "tests/support/Refusals.h"
#include "tests/support/Trace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

using bwtest::Harness;
using bwtest::Json;
using bwtest::lineCount;
using bwtest::RunResult;
using bwtest::screenNames;

namespace {

// Launch, the loading screen to home, the play button to the level select,
// the first level button to the play screen.
const std::string kLaunchToPlay = "wait 12\n"
                                  "dump\n"
                                  "tapnode playButton\n"
                                  "wait 1.5\n"
                                  "dump\n"
                                  "tapnode levelButtons[1]\n"
                                  "wait 1.5\n"
                                  "dump\n"
                                  "nodes\n";

// A headless run of the script with these arguments alone (Harness::run
// would add the real asset folder).
RunResult runWith(Harness& h, const std::string& script, const std::vector<std::string>& args) {
    std::ofstream(h.scriptPath(), std::ios::binary) << script;
    std::vector<std::string> all = {"--headless", "--trace", h.tracePath().string(), "--script",
                                    h.scriptPath().string()};
    all.insert(all.end(), args.begin(), args.end());
    return h.runRaw(all);
}

const std::vector<std::string> kLaunchScreens = {"LoadingScreen", "HelloWorld", "Levels", "LevelsPlay"};

} // namespace

TEST(ReliabilityCommandLine, ViewsOfExtremeSizesPlaySanely) {
    Harness h;
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 4096}, {4096, 1}, {4096, 4096}};
    for (const auto& [w, ht] : sizes) {
        const std::string size = std::to_string(w) + "x" + std::to_string(ht);
        SCOPED_TRACE(size);
        const RunResult r = h.run(kLaunchToPlay, {"--size", size});
        ASSERT_EQ(r.status, 0) << r.stderrText.substr(0, 500);
        EXPECT_EQ(screenNames(r), kLaunchScreens);
        const Json* state = r.lastState();
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->at("screen"), "LevelsPlay");
        EXPECT_FLOAT_EQ(state->at("members").at("scaleX").get<float>(), static_cast<float>(w) / 1024);
        EXPECT_FLOAT_EQ(state->at("members").at("scaleY").get<float>(), static_cast<float>(ht) / 768);
        EXPECT_TRUE(r.all("error").empty()) << r.all("error").front().dump();
    }
}

TEST(ReliabilityCommandLine, AnAssetFolderWithoutTheAssetsPlaysOnWithPlaceholders) {
    Harness h;
    const auto empty = h.dir() / "empty-assets";
    std::filesystem::create_directories(empty);
    const std::string cases[] = {empty.string(), (h.dir() / "no-such-folder").string()};
    for (const std::string& folder : cases) {
        SCOPED_TRACE(folder);
        const RunResult r = runWith(h, kLaunchToPlay, {"--assets", folder});
        ASSERT_EQ(r.status, 0) << r.stderrText.substr(0, 500);
        EXPECT_EQ(screenNames(r), kLaunchScreens);
        EXPECT_TRUE(r.all("error").empty());
        // Every missing file is named, once for each screen that wants it.
        std::multiset<std::string> lines;
        for (const std::string& text : r.logTexts("Bramblewick"))
            if (text.rfind("cannot ", 0) == 0) lines.insert(text);
        EXPECT_GT(lines.size(), 20u);
        for (const std::string& line : lines)
            EXPECT_LE(lines.count(line), kLaunchScreens.size()) << line;
        // The play screen still has its ten objects, as placeholders.
        const auto nodes = r.all("nodes");
        ASSERT_EQ(nodes.size(), 1u);
        for (int k = 1; k <= 10; ++k)
            EXPECT_NE(bwtest::nodeNamed(nodes[0], "objects[" + std::to_string(k) + "]"), nullptr) << k;
    }
}

TEST(ReliabilityCommandLine, FoldersThatAreNotFoldersAreRefusedOrPlayedSanely) {
    Harness h;
    const auto plainFile = h.dir() / "plain-file";
    std::ofstream(plainFile) << "not a folder\n";
    const std::vector<std::vector<std::string>> cases = {
        {"--data-dir", plainFile.string()}, {"--data-dir", "/dev/null"}, {"--assets", plainFile.string()},
        {"--assets", "/dev/null"},          {"--assets", "/"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const RunResult r = runWith(h, "wait 12\ndump\n", args);
        if (r.status == 2) {
            EXPECT_EQ(lineCount(r.stderrText), 1) << r.stderrText;
            EXPECT_NE(r.stderrText.find(args[0]), std::string::npos) << r.stderrText;
            EXPECT_TRUE(r.trace.empty());
        } else {
            ASSERT_EQ(r.status, 0) << r.stderrText.substr(0, 500);
            ASSERT_NE(r.lastState(), nullptr);
            EXPECT_EQ(r.lastState()->at("screen"), "HelloWorld");
        }
    }
}

TEST(ReliabilityCommandLine, ScriptsThatWouldRunForDaysOrHoldNoNumbersAreRefused) {
    const bwtest::RefusedScript cases[] = {
        {"tap 5 inf\n", 1, "not a number"},
        {"down -inf 0\n", 1, "not a number"},
        {"move infinity 0\n", 1, "not a number"},
        {"up 0 -nan\n", 1, "not a number"},
        {"move 1e39 0\n", 1, "within"},
        {"tap 1000000.5 0\n", 1, "within"},
        {"wait 1e400\n", 1, "not a number"},
        {"wait 86400.01\n", 1, "from 0 to"},
        // A day of game time is the most a whole script may run: headless
        // frames are quick, but days of them would hold the game for hours.
        {"wait 86400\nwait 0.5\n", 2, "longer than 86400 seconds"},
        {"wait 43200\nbackground\nwait 43200\nforeground\ntap 1 1\n", 5, "longer than 86400 seconds"},
        {"# " + std::string(1 << 20, '#') + "\n", 1, "longer than"},
        {std::string(1 << 20, '\0'), 1, "longer than"},
    };
    Harness h;
    bwtest::expectRefused(h, cases);
}

TEST(ReliabilityCommandLine, ASnapshotOnAFullDiskIsAnErrorRecord) {
    Harness h;
    const RunResult r =
        h.run("wait 0.1\nsnapshot /dev/full\nsnapshot " + (h.dir() / "ok.png").string() + "\n");
    // A device is no file for a picture: refused, and the run fails.
    ASSERT_EQ(r.status, 1) << r.stderrText;
    const auto errors = r.all("error");
    ASSERT_EQ(errors.size(), 1u) << "the full disk is told, the next snapshot is written";
    EXPECT_NE(errors[0].at("text").get<std::string>().find(":2: snapshot"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(h.dir() / "ok.png"));
}

TEST(ReliabilityCommandLine, TheLongestLineNamesItsNodeInOneShortErrorRecord) {
    Harness h;
    // A node name as long as a line may be: not found, said once, short.
    const std::string longName(harness::kLongestScriptLine - 8, 'x');
    const RunResult r = h.run("wait 0.1\ntapnode " + longName + "\n");
    EXPECT_EQ(r.status, 3) << r.stderrText.substr(0, 300);
    const auto errors = r.all("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].at("text").get<std::string>().find(":2:"), std::string::npos);
    EXPECT_LT(r.stderrText.size(), 2 * harness::kLongestScriptLine);
}

TEST(ReliabilityCommandLine, AScriptAsksForTenThousandSnapshotsAtMost) {
    // Each is a picture encoded: the work a script asks for is bounded, not
    // only its waits. The most passes the check; one more is refused.
    std::string lines;
    for (int i = 0; i < 10000; ++i)
        lines += "snapshot shot.png\n";
    const ScriptReadResult most = ScriptReader::read(lines, "most.txt");
    ASSERT_TRUE(most.script) << most.error;
    EXPECT_EQ(most.script->commands.size(), 10000u);
    Harness h;
    const bwtest::RefusedScript cases[] = {
        {lines + "wait 1\nsnapshot shot.png\n", 10002, "more than 10000 snapshot lines"}};
    bwtest::expectRefused(h, cases);
}

TEST(ReliabilityCommandLine, NumbersOnTheCommandLineAreDecimal) {
    Harness h;
    // A leading zero makes no octal number.
    const std::pair<const char*, int> levels[] = {{"010", 10}, {"09", 9}, {"0", 0}, {"00007", 7}};
    for (const auto& [given, level] : levels) {
        SCOPED_TRACE(given);
        const RunResult r = h.run("dump\n", {"--level", given});
        ASSERT_EQ(r.status, 0) << r.stderrText;
        EXPECT_EQ(r.lastState()->at("LEVEL"), level);
    }
    const RunResult sized = h.run("dump\n", {"--size", "0100x064"});
    ASSERT_EQ(sized.status, 0) << sized.stderrText;
    EXPECT_FLOAT_EQ(sized.lastState()->at("members").at("scaleX").get<float>(), 100.0f / 1024);

    // The monkey's touches and seed, as the same run written plainly.
    auto monkey = [&](const char* touches, const char* seed) {
        const RunResult r = h.runRaw({"--headless", "--assets", BW_ASSETS, "--monkey", touches, "--seed",
                                      seed, "--trace", h.tracePath().string()});
        EXPECT_EQ(r.status, 0) << r.stderrText;
        return r.trace;
    };
    EXPECT_EQ(monkey("010", "012"), monkey("10", "12"));
    EXPECT_EQ(monkey("3", "018446744073709551615"), monkey("3", "18446744073709551615"));

    const std::vector<std::vector<std::string>> refused = {
        {"--level", "0x1"},
        {"--level", "0o7"},
        {"--level", "011"},
        {"--headless", "--monkey", "0x10"},
        {"--headless", "--monkey", "1e3"},
        {"--headless", "--monkey", "0b11"},
        {"--headless", "--monkey", "5", "--seed", "0x10"},
        {"--headless", "--monkey", "5", "--seed", "18446744073709551616"},
        {"--bench", "sprites", "0x10"},
        {"--size", "0x10x10"},
    };
    bwtest::expectRefused(h, refused);
}

// Under a file-size limit (`ulimit -f`) a write past it fails like any
// other, rather than the system ending the game without a word.
TEST(ReliabilityCommandLine, AFileSizeLimitEndsTheRunWithOneLineAndStatus1) {
    constexpr long kLimit = 8 << 10;
    Harness h;
    h.setFileSizeLimit(kLimit);
    const std::string script = (h.dir() / "moves.txt").string();
    {
        std::string moves = "wait 12\nnodes\nnodes\n";
        for (int i = 0; i < 1500; ++i)
            moves += "move 1 1\n";
        std::ofstream(script) << moves + "wait 0.5\n";
    }
    // Not the harness's own trace file, which it would read: a record is
    // cut where the limit falls.
    const std::string trace = (h.dir() / "cut.jsonl").string(),
                      recording = (h.dir() / "recording.txt").string();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {"trace", {"--trace", trace}, "bramblewick: cannot write the trace to " + trace + ": File too large"},
        {"trace to standard output",
         {"--trace", "-"},
         "bramblewick: cannot write the trace to standard output: File too large"},
        {"recording",
         {"--record", recording},
         "bramblewick: --record: cannot write '" + recording + "': File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--headless", "--assets", BW_ASSETS, "--script", script};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = h.runRaw(args);
        EXPECT_EQ(r.status, 1) << r.stderrText;
        int tellings = 0;
        std::istringstream lines(r.stderrText);
        for (std::string line; std::getline(lines, line);)
            tellings += line.rfind(c.says, 0) == 0;
        EXPECT_EQ(tellings, 1) << r.stderrText;
    }
}

// A settings save that passes the limit fails cleanly: the file as it
// was, no temporary file left beside it, and the game plays on.
TEST(ReliabilityCommandLine, ASettingsSaveUnderAFileSizeLimitFailsCleanly) {
    constexpr long kLimit = 8 << 10;
    Harness h;
    const auto data = h.dir() / "data";
    std::filesystem::create_directories(data);
    // Larger than the limit once saved; the game's log lines stay below it.
    const std::string settings = "{\"get_Hints\": 2, \"" + std::string(kLimit, 'k') + "\": 1}";
    std::ofstream(data / "settings.json") << settings;
    h.setFileSizeLimit(kLimit);
    std::ofstream(h.scriptPath()) << "wait 12\ntapnode hintButton\nwait 0.5\n";
    const RunResult r = h.runRaw({"--headless", "--assets", BW_ASSETS, "--level", "1", "--data-dir",
                                  data.string(), "--script", h.scriptPath().string()});
    EXPECT_EQ(r.status, 0) << r.stderrText.substr(0, 2000);
    EXPECT_NE(r.stderrText.find("cannot save settings"), std::string::npos) << r.stderrText.substr(0, 2000);
    EXPECT_EQ(bwtest::readFile(data / "settings.json"), settings);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(data))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"settings.json"});
}
