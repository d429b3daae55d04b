// Runs every node's actions once per frame. An action added during frame n
// is first stepped in frame n + 1.
//
// A node that goes (its destructor calls removeAllFrom) is only written
// down; its entries are swept in one pass before the next step or the next
// add, so that releasing a screen of n nodes costs n, not n squared. Until
// then its actions are never stepped, and a node made at the same address
// meanwhile starts clean (add sweeps first).
#pragma once

#include "engine/Action.h"
#include "engine/Time.h"

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

namespace engine {

class Node;

class ActionRunner {
public:
    Action* add(Node* target, std::unique_ptr<Action> action, std::uint64_t frame);
    void removeAllFrom(Node* target);
    int countFor(const Node* target) const;
    void step(Ticks dt, std::uint64_t frame);
    // The entries of nodes that are still there.
    std::size_t size() const;
    // Entries looked at by removals and sweeps so far: the work a removal
    // costs, for the tests.
    std::uint64_t entriesVisited() const { return visited_; }

private:
    struct Entry {
        Node* target;
        std::unique_ptr<Action> action;
        std::uint64_t addedFrame;
    };
    // Drops the entries of gone nodes and of finished actions.
    void sweep();
    bool gone(const Node* target) const { return !gone_.empty() && gone_.count(target) != 0; }

    std::vector<Entry> entries_;
    std::unordered_set<const Node*> gone_; // removed since the last sweep
    std::uint64_t visited_ = 0;
    bool stepping_ = false;
    bool needsSweep_ = false;
};

} // namespace engine
