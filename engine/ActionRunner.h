// Runs every node's actions once per frame. An action added during frame n
// is first stepped in frame n + 1.
#pragma once

#include "engine/Action.h"
#include "engine/Time.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Node;

class ActionRunner {
public:
    Action* add(Node* target, std::unique_ptr<Action> action, std::uint64_t frame);
    void removeAllFrom(Node* target);
    int countFor(const Node* target) const;
    void step(Ticks dt, std::uint64_t frame);
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Node* target;
        std::unique_ptr<Action> action;
        std::uint64_t addedFrame;
    };
    std::vector<Entry> entries_;
    bool stepping_ = false;
    bool needsSweep_ = false;
};

} // namespace engine
