#include "engine/TouchRouter.h"

#include "engine/Node.h"

#include <algorithm>

namespace engine {

namespace {

// Listeners in drawing order: a node's listeners come when the node is drawn
// (after its children of negative z, before the others).
void collect(Node& node, std::vector<TouchListener*>& out) {
    const auto& children = node.children();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->z() < 0; ++i)
        collect(*children[i], out);
    for (const auto& l : node.touchListeners())
        out.push_back(l.get());
    for (; i < children.size(); ++i)
        collect(*children[i], out);
}

} // namespace

TouchOutcome TouchRouter::route(Node* root, TouchPhase phase, Point location, float viewHeight) {
    TouchOutcome outcome;
    touch_ = Touch(location, viewHeight);
    if (phase == TouchPhase::Down) {
        claimed_.clear();
        down_ = true;
        if (!root) return outcome;
        scratch_.clear();
        collect(*root, scratch_);
        // Drawn later means on top, so it hears the touch first.
        for (auto it = scratch_.rbegin(); it != scratch_.rend(); ++it) {
            TouchListener* l = *it;
            if (!l->touchDown || !l->touchDown(&touch_)) continue;
            claimed_.push_back(l);
            outcome.claimed = true;
            if (l->swallowTouches) break;
        }
        return outcome;
    }
    outcome.claimed = !claimed_.empty();
    // A callback may replace the screen (and so forget listeners) while this
    // loop runs: walk a copy and skip what was forgotten in the meantime.
    scratch_ = claimed_;
    for (TouchListener* l : scratch_) {
        if (std::find(claimed_.begin(), claimed_.end(), l) == claimed_.end()) continue;
        if (phase == TouchPhase::Move && l->touchMove) l->touchMove(&touch_);
        if (phase == TouchPhase::Up && l->touchUp) l->touchUp(&touch_);
    }
    if (phase == TouchPhase::Up) {
        claimed_.clear();
        down_ = false;
    }
    return outcome;
}

void TouchRouter::cancel() {
    claimed_.clear();
    down_ = false;
}

void TouchRouter::forget(const TouchListener* listener) { std::erase(claimed_, listener); }

} // namespace engine
