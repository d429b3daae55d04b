// One finger on the screen, and the one-touch-at-a-time listener that a node
// registers to hear it. Locations are unrounded floats.
#pragma once

#include "Geometry.h"

#include <functional>

namespace engine {

enum class TouchPhase { Down, Move, Up };

class Touch {
public:
    Touch() = default;
    Touch(Vec2 location, float viewHeight) : location_(location), viewHeight_(viewHeight) {}
    // In the screen's coordinates: origin bottom-left, y up.
    Vec2 getLocation() const { return location_; }
    // In view coordinates: origin top-left, y down.
    Vec2 getLocationInView() const { return {location_.x, viewHeight_ - location_.y}; }
    void setLocation(Vec2 location) { location_ = location; }

private:
    Vec2 location_;
    float viewHeight_ = 0;
};

// Carries nothing today; handlers take it for the shape of the interface.
class Event {};

class TouchListener {
public:
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    // A swallowing listener that claims a touch hides it from the listeners
    // below it.
    bool swallowTouches = false;
};

} // namespace engine
