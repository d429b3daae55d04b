// One finger on the screen, and the one-touch-at-a-time listener that a node
// registers to hear it. Locations are unrounded floats.
#pragma once

#include "engine/Geometry.h"

#include <functional>

namespace engine {

enum class TouchPhase { Down, Move, Up };

class Touch {
public:
    Touch() = default;
    Touch(Point location, float viewHeight) : location_(location), viewHeight_(viewHeight) {}
    // In the screen's coordinates: origin bottom-left, y up.
    Point location() const { return location_; }
    // In view coordinates: origin top-left, y down.
    Point locationInView() const { return {location_.x, viewHeight_ - location_.y}; }
    void setLocation(Point location) { location_ = location; }

private:
    Point location_;
    float viewHeight_ = 0;
};

class TouchListener {
public:
    std::function<bool(Touch*)> touchDown;
    std::function<void(Touch*)> touchMove;
    std::function<void(Touch*)> touchUp;
    // A swallowing listener that claims a touch hides it from the listeners
    // below it.
    bool swallowTouches = false;
};

} // namespace engine
