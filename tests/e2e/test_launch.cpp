// What a launch starts with: the shared globals, and the hint count read
// back from the settings store, so that hints earned or spent in one
// session are still there in the next.
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using bwtest::Harness;
using bwtest::Json;
using bwtest::RunResult;

TEST(Launch, StartsWithTheSharedGlobalsAndTheLoadingScreen) {
    Harness h;
    const RunResult r = h.run("dump\n");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const Json* state = r.lastState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->at("MUSIC"), 1);
    EXPECT_EQ(state->at("HINTS"), 2);
    EXPECT_EQ(state->at("score"), 0);
    EXPECT_EQ(state->at("LEVEL"), 0);
    EXPECT_EQ(state->at("screen"), "LoadingScreen");
    // The library-load line comes first, under its own tag.
    ASSERT_FALSE(r.trace.empty());
    EXPECT_EQ(r.trace[0].at("ev"), "log");
    EXPECT_EQ(r.trace[0].at("tag"), "main");
}

TEST(Launch, HintsComeFromTheStoreAndTwoWhenItHasNone) {
    struct Case {
        const char* file; // settings.json before the launch; nullptr: none
        int hints;
    };
    const Case cases[] = {
        {nullptr, 2},
        {R"({"get_Hints": 7})", 7},
        {R"({"get_Hints": 0})", 0}, // a stored 0 is not an absent key
        {R"({"other": 5})", 2},
        {"{not json", 2},
        {R"({"get_Hints": -3})", 0}, // a damaged count is no debt
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(no file)");
        Harness h;
        const auto data = h.dir() / "data";
        std::filesystem::create_directories(data);
        if (c.file) std::ofstream(data / "settings.json") << c.file;
        const RunResult r = h.run("dump\n", {"--data-dir", data.string()});
        ASSERT_EQ(r.status, 0) << r.stderrText;
        EXPECT_EQ(r.lastState()->at("HINTS"), c.hints);
        const Json* get = r.find("store", "op", "get");
        ASSERT_NE(get, nullptr);
        EXPECT_EQ(get->at("key"), "get_Hints");
    }
}

TEST(Launch, HintsSpentInOneSessionAreThereInTheNext) {
    Harness h;
    const auto data = h.dir() / "data";
    // Through the loading screen into level 1, where the hint button spends one.
    const RunResult first = h.run("wait 11.5\n"
                                  "dump\n"
                                  "tapnode hintButton\n"
                                  "wait 1\n"
                                  "dump\n",
                                  {"--data-dir", data.string(), "--level", "1"});
    ASSERT_EQ(first.status, 0) << first.stderrText;
    ASSERT_EQ(first.all("state").size(), 2u);
    EXPECT_EQ(first.all("state")[0].at("screen"), "LevelsPlay");
    EXPECT_EQ(first.all("state")[0].at("HINTS"), 2);
    EXPECT_EQ(first.lastState()->at("HINTS"), 1);
    EXPECT_EQ(Json::parse(bwtest::readFile(data / "settings.json")).at("get_Hints"), 1);

    const RunResult second = h.run("dump\n", {"--data-dir", data.string()});
    ASSERT_EQ(second.status, 0) << second.stderrText;
    EXPECT_EQ(second.lastState()->at("HINTS"), 1);
}

TEST(Launch, ACorruptSettingsFileIsALogRecordOfTheLaunchEvenUnderTheMonkey) {
    Harness h;
    const auto data = h.dir() / "data";
    const std::string settings = (data / "settings.json").string();
    const std::vector<std::vector<std::string>> runs = {
        {"--headless", "--assets", BW_ASSETS, "--script", h.scriptPath().string()},
        {"--headless", "--assets", BW_ASSETS, "--monkey", "20"},
    };
    { std::ofstream(h.scriptPath()) << "dump\n"; }
    for (std::vector<std::string> args : runs) {
        SCOPED_TRACE(args[3]);
        std::filesystem::create_directories(data);
        std::ofstream(settings) << "{not json";
        args.insert(args.end(), {"--data-dir", data.string(), "--trace", h.tracePath().string()});
        const RunResult r = h.runRaw(args);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        // In the order of the launch: the library's line, the store's
        // complaint as the engine starts, then the game's first read.
        ASSERT_GE(r.trace.size(), 3u);
        EXPECT_EQ(r.trace[0].at("tag"), "main");
        const Json& told = r.trace[1];
        EXPECT_EQ(told.at("ev"), "log");
        EXPECT_EQ(told.value("tag", ""), "Bramblewick");
        EXPECT_NE(told.value("text", "").find(settings), std::string::npos) << told.dump();
        EXPECT_EQ(told.at("frame"), 0);
        EXPECT_EQ(told.at("t"), 0.0);
        const Json* get = r.find("store", "op", "get");
        ASSERT_NE(get, nullptr);
        EXPECT_GT(get - &r.trace[0], 1);
        if (args[3] == "--monkey") {
            // The monkey's standard error holds its own line and no other.
            EXPECT_EQ(std::count(r.stderrText.begin(), r.stderrText.end(), '\n'), 1) << r.stderrText;
            EXPECT_NE(r.stderrText.find("monkey"), std::string::npos) << r.stderrText;
            EXPECT_EQ(r.stderrText.find("settings"), std::string::npos) << r.stderrText;
        }
    }
}
