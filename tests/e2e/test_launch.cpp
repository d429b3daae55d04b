// What a launch starts with: the shared globals, and the hint count read
// back from the settings store, so that hints earned or spent in one
// session are still there in the next.
#include "Harness.h"

#include <gtest/gtest.h>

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
