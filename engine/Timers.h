// The timers of every node. A repeating timer's n-th call comes on the first
// frame at or after n x interval of running time from its start; a one-shot
// timer fires once its delay has run (0: the next frame). Timers count only
// frames that run, so a pause makes nothing fire to catch up afterwards.
#pragma once

#include "engine/Node.h"
#include "engine/Time.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Timers {
public:
    // Replaces an existing timer with the same target and key.
    void add(Node* target, TimerKey key, std::function<void(float)> fn, Ticks interval, bool repeat,
             std::uint64_t frame);
    void remove(Node* target, TimerKey key);
    void removeAllFrom(Node* target);
    bool isScheduled(const Node* target, TimerKey key) const;
    void step(Ticks dt, std::uint64_t frame);
    std::size_t size() const { return timers_.size(); }

private:
    struct Timer {
        Node* target;
        TimerKey key;
        // Boxed, so that a callback survives the vector growing under it.
        std::unique_ptr<std::function<void(float)>> fn;
        Ticks interval;
        bool repeat;
        std::uint64_t addedFrame;
        Ticks elapsed = 0;
        Ticks lastCall = 0;
        std::int64_t calls = 0;
        bool dead = false;
    };
    std::vector<Timer> timers_;
    bool stepping_ = false;
};

} // namespace engine
