// The action runner's bookkeeping: a node that goes costs the runner the
// same whatever else runs (a screen of n nodes is released in n, not n
// squared), its actions never step again, and a node that comes at its
// address starts with none of them.
#include "engine/Action.h"
#include "engine/ActionRunner.h"
#include "engine/Node.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace engine;

namespace {

// Counts its steps and never ends.
class Counting : public Action {
public:
    explicit Counting(int* steps) : steps_(steps) {}
    Ticks step(Ticks) override {
        ++*steps_;
        return kRunning;
    }
    Ticks duration() const override { return kForever; }

private:
    int* steps_;
};

} // namespace

class ActionRunnerRemoval : public ::testing::TestWithParam<int> {};

TEST_P(ActionRunnerRemoval, ARemovalCostsTheSameWhateverElseRunsAndAReleaseIsLinear) {
    const int others = GetParam();
    std::vector<Node> nodes(static_cast<std::size_t>(others) + 1);
    ActionRunner runner;
    int steps = 0;
    for (Node& n : nodes)
        runner.add(&n, std::make_unique<Counting>(&steps), 0);
    runner.step(kTicksPerFrame, 1);
    ASSERT_EQ(steps, others + 1);

    std::uint64_t before = runner.entriesVisited();
    runner.removeAllFrom(&nodes[0]);
    EXPECT_EQ(runner.entriesVisited() - before, 0u) << "one removal looked at the other nodes' entries";
    EXPECT_EQ(runner.size(), static_cast<std::size_t>(others));
    EXPECT_EQ(runner.countFor(&nodes[0]), 0);

    // The whole screen goes: one sweep over its entries, at the next step.
    before = runner.entriesVisited();
    for (Node& n : nodes)
        runner.removeAllFrom(&n);
    steps = 0;
    runner.step(kTicksPerFrame, 2);
    EXPECT_EQ(steps, 0) << "a gone node's action stepped";
    EXPECT_LE(runner.entriesVisited() - before, static_cast<std::uint64_t>(others + 1));
    EXPECT_EQ(runner.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Others, ActionRunnerRemoval, ::testing::Values(10, 1000, 80000));

TEST(ActionRunner, ANodeAtAGoneNodesAddressStartsWithOnlyItsOwnActions) {
    Node place;
    ActionRunner runner;
    int oldSteps = 0, newSteps = 0;
    runner.add(&place, std::make_unique<Counting>(&oldSteps), 0);
    runner.add(&place, std::make_unique<Counting>(&oldSteps), 0);
    runner.removeAllFrom(&place);                                 // the node goes...
    runner.add(&place, std::make_unique<Counting>(&newSteps), 1); // ...and another comes there
    EXPECT_EQ(runner.countFor(&place), 1);
    runner.step(kTicksPerFrame, 2);
    EXPECT_EQ(oldSteps, 0);
    EXPECT_EQ(newSteps, 1);
}

// Stopping a live node's actions: none of them steps again, and new ones do.
TEST(ActionRunner, StoppedActionsNeverStepAndNewOnesDo) {
    Node n, other;
    ActionRunner runner;
    int stopped = 0, kept = 0, fresh = 0;
    runner.add(&n, std::make_unique<Counting>(&stopped), 0);
    runner.add(&other, std::make_unique<Counting>(&kept), 0);
    runner.step(kTicksPerFrame, 1);
    runner.removeAllFrom(&n);
    runner.step(kTicksPerFrame, 2);
    runner.add(&n, std::make_unique<Counting>(&fresh), 2);
    runner.step(kTicksPerFrame, 3);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(kept, 3);
    EXPECT_EQ(fresh, 1);
}
