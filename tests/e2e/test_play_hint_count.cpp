// The hint count at its limits: the score bonus stops at the largest count
// an int holds instead of wrapping, a spend never takes it below 0, and the
// store always holds what the player has.
#include "tests/support/PlayThrough.h"
#include "tests/support/Trace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>

using namespace bwtest;

namespace {

constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();

struct HintRun {
    RunResult result;
    Json stored; // settings.json after the run
};

// Level 1 played with the hint count already stored in a --data-dir.
HintRun playWithStoredHints(std::int64_t stored, const std::string& script) {
    Harness h;
    const std::filesystem::path data = h.dir() / "data";
    std::filesystem::create_directories(data);
    std::ofstream(data / "settings.json") << "{\"get_Hints\": " << stored << "}\n";
    std::vector<std::string> args = levelArgs(1, kDesignView);
    args.insert(args.end(), {"--data-dir", data.string()});
    HintRun run{h.run(script, args), nullptr};
    run.stored = Json::parse(readFile(data / "settings.json"), nullptr, false);
    return run;
}

} // namespace

TEST(PlayHintCount, TheScoreBonusStopsAtTheLargestCountAndStoresWhatThePlayerHas) {
    struct Case {
        std::int64_t stored;
        std::int64_t after;
    };
    const Case cases[] = {
        {7, 9},
        {kMost - 2, kMost},
        {kMost - 1, kMost},
        {kMost, kMost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Ten finds without a wrong tap: the tenth brings the score to 100.
        const HintRun run = playWithStoredHints(c.stored, playLevelToEvidence(1, 0, kDesignView) + "dump\n");
        const RunResult& r = run.result;
        ASSERT_EQ(r.status, 0) << r.stderrText;
        const auto states = r.all("state");
        ASSERT_EQ(states.size(), 1u);
        EXPECT_EQ(states[0].at("screen"), "Avidance");
        EXPECT_EQ(states[0].at("score"), 100);
        EXPECT_EQ(states[0].at("HINTS"), c.after);

        const auto sets = storeSets(r);
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(sets[0].at("key"), "get_Hints");
        EXPECT_EQ(sets[0].at("value"), c.after);
        ASSERT_TRUE(run.stored.is_object());
        EXPECT_EQ(run.stored.at("get_Hints"), c.after);
    }
}

TEST(PlayHintCount, ASpendNeverTakesTheCountBelowZeroAndStoresWhatThePlayerHas) {
    struct Case {
        std::int64_t stored;
        std::int64_t after;
        bool spent; // false: nothing is written
    };
    const Case cases[] = {
        {kMost, kMost - 1, true},
        {1, 0, true},
        {0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const HintRun run = playWithStoredHints(c.stored, waitFrames(kPlayReadyFrame) +
                                                              tapNodeLine("hintButton") + "dump\nnodes\n");
        const RunResult& r = run.result;
        ASSERT_EQ(r.status, 0) << r.stderrText;
        const Json* state = r.lastState();
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->at("HINTS"), c.after);
        EXPECT_EQ(state->at("members").at("hintCount"), c.stored) << "the build's copy";
        EXPECT_EQ(state->at("members").at("penaltyGuard"), 1000);
        EXPECT_EQ(nodeNamed(r.all("nodes").back(), "hintLabel")->at("text"),
                  std::to_string(c.spent ? c.after : c.stored));
        EXPECT_EQ(countEffects(r, "Hints.wav"), 1);

        const auto sets = storeSets(r);
        ASSERT_EQ(sets.size(), c.spent ? 1u : 0u);
        if (c.spent) {
            EXPECT_EQ(sets[0].at("value"), c.after);
        }
        ASSERT_TRUE(run.stored.is_object());
        EXPECT_EQ(run.stored.at("get_Hints"), c.after);
    }
}
