// Hostile command lines and scripts: views of extreme sizes, asset folders
// with nothing in them, numbers no script should hold, scripts that would
// keep the game busy for days. Each ends in a clear one-line refusal with
// status 2, or the game plays sanely; never a crash, a hang or a huge
// allocation. (The plain refusals are in test_harness.cpp.)
#include "Harness.h"
#include "Refusals.h"
#include "ScriptReader.h"
#include "Trace.h"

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
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto errors = r.all("error");
    ASSERT_EQ(errors.size(), 1u) << "the full disk is told, the next snapshot is written";
    EXPECT_NE(errors[0].at("text").get<std::string>().find(":2: snapshot"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(h.dir() / "ok.png"));
}

TEST(ReliabilityCommandLine, TheLongestLineNamesItsNodeInOneShortErrorRecord) {
    Harness h;
    // A node name as long as a line may be: not found, said once, short.
    const std::string longName(ScriptReader::kMaxLineBytes - 8, 'x');
    const RunResult r = h.run("wait 0.1\ntapnode " + longName + "\n");
    EXPECT_EQ(r.status, 3) << r.stderrText.substr(0, 300);
    const auto errors = r.all("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].at("text").get<std::string>().find(":2:"), std::string::npos);
    EXPECT_LT(r.stderrText.size(), 2 * ScriptReader::kMaxLineBytes);
}
