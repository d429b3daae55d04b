// The gesture recogniser of two fingers. The first finger is the touch the
// game hears (Stage::queueTouch), the second only ever moves the view: a
// finger going down while the other is down turns the gesture on, and from
// then until both are up, the two fingers pinch (zoom about their midpoint
// by the change of their distance) and pan (by their midpoint's motion).
// While the gesture is on the first finger is not the game's: a touch it
// had begun is cancelled (its up never comes), and a first finger's down
// that the same step's queue follows with the second finger's is held back
// from the game altogether, so that a platform that waits for a second
// finger can give both at once and the pinch costs nothing.
#pragma once

#include "engine/Geometry.h"
#include "engine/Touch.h"

namespace engine {

class TwoFingers {
public:
    // What one finger's event comes to.
    struct Step {
        // The first finger's event goes to the game as a touch.
        bool toGame = false;
        // The game's touch in progress (the first finger's) is to be
        // cancelled: the gesture took that finger.
        bool cancelGameTouch = false;
        // The view moves: zoom by `factor` about `at` (the fingers' old
        // midpoint), then pan by `pan`, so that the place of the picture
        // that was between the fingers is between them again.
        bool moves = false;
        Point pan;
        float factor = 1;
        Point at;
    };

    // secondDownFollows: the second finger's down is queued for the same
    // step, after this down and before the first finger's up.
    Step first(TouchPhase phase, Point location, bool secondDownFollows);
    Step second(TouchPhase phase, Point location);

    bool isOn() const { return on_; }
    bool isFirstDown() const { return firstDown_; }
    bool isSecondDown() const { return secondDown_; }

private:
    Step motion(Point first, Point second) const;

    Point first_;
    Point second_;
    bool firstDown_ = false;
    bool secondDown_ = false;
    bool on_ = false;
    bool firstWithGame_ = false; // the game heard the first finger's down
};

} // namespace engine
