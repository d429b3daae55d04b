#include "engine/ActionRunner.h"

#include "engine/Action.h"
#include "engine/Node.h"

#include <algorithm>

namespace engine {

Action* ActionRunner::add(Node* target, std::unique_ptr<Action> action, std::uint64_t frame) {
    action->start(target);
    Action* raw = action.get();
    entries_.push_back({target, std::move(action), frame});
    return raw;
}

void ActionRunner::removeAllFrom(Node* target) {
    if (stepping_) {
        // Entries are only marked while the loop below walks them.
        for (auto& e : entries_)
            if (e.target == target) e.target = nullptr;
        needsSweep_ = true;
        return;
    }
    std::erase_if(entries_, [target](const Entry& e) { return e.target == target; });
}

int ActionRunner::countFor(const Node* target) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [target](const Entry& e) {
        return e.target == target && !e.action->isDone();
    }));
}

void ActionRunner::step(Ticks dt, std::uint64_t frame) {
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
    if (needsSweep_) {
        std::erase_if(entries_, [](const Entry& e) { return e.target == nullptr; });
        needsSweep_ = false;
    }
}

} // namespace engine
