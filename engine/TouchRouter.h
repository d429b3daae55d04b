// Hands each touch to the listeners of the running screen. Listeners of nodes
// drawn later come first, so a screen's menus see a touch before the screen.
// Only listeners that claimed the touch-down hear its moves and its up.
#pragma once

#include "engine/Touch.h"

#include <string_view>
#include <vector>

namespace engine {

class Node;

struct TouchOutcome {
    bool claimed = false;
    std::string_view ignored; // "fade" or "background" when no listener heard it
};

class TouchRouter {
public:
    // root: the running scene; nullptr drops the touch. Listeners claimed
    // by a down are kept until its up.
    TouchOutcome route(Node* root, TouchPhase phase, Point location, float viewHeight);
    // Forget the touch in progress, e.g. when the screen it began on goes.
    void cancel();
    // Called by a node that is being destroyed, so no dangling listener stays.
    void forget(const TouchListener* listener);
    bool isTouchDown() const { return down_; }

private:
    std::vector<TouchListener*> claimed_;
    std::vector<TouchListener*> scratch_;
    Touch touch_;
    bool down_ = false;
};

} // namespace engine
