#include "engine/Timers.h"

#include <algorithm>

namespace engine {

void Timers::add(Node* target, TimerKey key, std::function<void(float)> fn, Ticks interval, bool repeat,
                 std::uint64_t frame) {
    for (auto& t : timers_) {
        if (t.target == target && t.key == key && !t.dead) t.dead = true;
    }
    timers_.push_back(
        {target, key, std::make_unique<std::function<void(float)>>(std::move(fn)), interval, repeat, frame});
}

void Timers::remove(Node* target, TimerKey key) {
    for (auto& t : timers_)
        if (t.target == target && t.key == key) t.dead = true;
    if (!stepping_) std::erase_if(timers_, [](const Timer& t) { return t.dead; });
}

void Timers::removeAllFrom(Node* target) {
    for (auto& t : timers_)
        if (t.target == target) t.dead = true;
    if (!stepping_) std::erase_if(timers_, [](const Timer& t) { return t.dead; });
}

bool Timers::isScheduled(const Node* target, TimerKey key) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return t.target == target && t.key == key && !t.dead; });
}

void Timers::step(Ticks dt, std::uint64_t frame) {
    stepping_ = true;
    const std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Timer* t = &timers_[i];
        if (t->dead || t->addedFrame >= frame) continue;
        t->elapsed += dt;
        // The n-th call is due at n x interval from the start, so the period
        // holds without drift; at most one call a frame.
        const Ticks due = t->repeat ? (t->calls + 1) * t->interval : t->interval;
        if (t->elapsed < due) continue;
        const float sinceLast = static_cast<float>(ticksToSeconds(t->elapsed - t->lastCall));
        t->lastCall = t->elapsed;
        ++t->calls;
        if (!t->repeat) t->dead = true;
        // The callback may add timers, which can move the vector but not the
        // boxed function.
        std::function<void(float)>* fn = t->fn.get();
        (*fn)(sinceLast);
    }
    stepping_ = false;
    std::erase_if(timers_, [](const Timer& t) { return t.dead; });
}

} // namespace engine
