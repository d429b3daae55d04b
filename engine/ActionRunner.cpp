#include "engine/ActionRunner.h"

#include "engine/Action.h"
#include "engine/Node.h"

#include <algorithm>

namespace engine {

Action* ActionRunner::add(Node* target, std::unique_ptr<Action> action, std::uint64_t frame) {
    // A new node may stand where a gone one stood.
    if (!gone_.empty() && !stepping_) sweep();
    action->start(target);
    Action* raw = action.get();
    entries_.push_back({target, std::move(action), frame});
    return raw;
}

void ActionRunner::removeAllFrom(Node* target) {
    if (!stepping_) {
        gone_.insert(target);
        return;
    }
    // While the loop below walks the entries, a node made during it may take
    // a gone one's address and add actions: those must live, so the gone
    // node's entries are marked at once.
    for (auto& e : entries_) {
        ++visited_;
        if (e.target == target) e.target = nullptr;
    }
    needsSweep_ = true;
}

std::size_t ActionRunner::size() const {
    if (gone_.empty()) return entries_.size();
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [this](const Entry& e) { return !gone(e.target); }));
}

int ActionRunner::countFor(const Node* target) const {
    if (gone(target)) return 0;
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [target](const Entry& e) {
        return e.target == target && !e.action->isDone();
    }));
}

void ActionRunner::sweep() {
    visited_ += entries_.size();
    std::erase_if(entries_, [this](const Entry& e) { return e.target == nullptr || gone(e.target); });
    gone_.clear();
    needsSweep_ = false;
}

void ActionRunner::step(Ticks dt, std::uint64_t frame) {
    if (!gone_.empty()) sweep();
    stepping_ = true;
    // Actions added by a callback during this loop land past `count` and wait
    // for the next frame anyway; index access survives the vector growing.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!entries_[i].target || entries_[i].addedFrame >= frame) continue;
        if (entries_[i].action->step(dt) != Action::kRunning) {
            entries_[i].target = nullptr;
            needsSweep_ = true;
        }
    }
    stepping_ = false;
    if (needsSweep_) sweep();
}

} // namespace engine
