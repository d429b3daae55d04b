/*
 * Keeps both fingers' last positions and answers each event with what the game and the view should
 * do about it. The two entry points share the flags: once on_ is set it holds until the last
 * finger lifts, so a finger left alone reaches neither the game nor the view.
 */
#include "engine/TwoFingers.h"

#include <cmath>

namespace engine {

namespace {

// Fingers closer than this (view pixels) tell no distance to zoom by.
constexpr float kNearestFingers = 1;

Point midpoint(Point a, Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

} // namespace

TwoFingers::Step TwoFingers::motion(Point first, Point second) const {
    Step step;
    const Point before = midpoint(first_, second_);
    const Point after = midpoint(first, second);
    const float apartBefore = distance(first_, second_);
    const float apartAfter = distance(first, second);
    step.pan = after - before;
    if (apartBefore >= kNearestFingers && apartAfter >= kNearestFingers)
        step.factor = apartAfter / apartBefore;
    // Zooming about the old midpoint leaves it in place, and the pan then carries it to the new
    // one. Fingers going from x = 0 and 100 to 0 and 200 give factor 2 at 50, pan 50.
    step.at = before;
    step.moves = step.pan != Point{} || step.factor != 1;
    return step;
}

TwoFingers::Step TwoFingers::first(TouchPhase phase, Point location, bool secondDownFollows) {
    Step step;
    switch (phase) {
    case TouchPhase::Down:
        firstDown_ = true;
        first_ = location;
        if (secondDown_ || secondDownFollows) {
            on_ = true;
            firstWithGame_ = false;
        } else {
            step.toGame = true;
            firstWithGame_ = true;
        }
        return step;
    case TouchPhase::Move:
        if (on_) {
            // Until the second finger is down, second_ is stale and measures nothing.
            if (firstDown_ && secondDown_) step = motion(location, second_);
        } else {
            step.toGame = true;
        }
        first_ = location;
        return step;
    case TouchPhase::Up:
        firstDown_ = false;
        first_ = location;
        if (on_) {
            if (!secondDown_) on_ = false;
        } else {
            step.toGame = true;
        }
        firstWithGame_ = false;
        return step;
    }
    return step;
}

TwoFingers::Step TwoFingers::second(TouchPhase phase, Point location) {
    Step step;
    switch (phase) {
    case TouchPhase::Down:
        if (secondDown_) return step; // a second down of the same finger: nothing
        secondDown_ = true;
        second_ = location;
        if (firstDown_) {
            // A first finger's down that was held back left the game nothing to cancel.
            step.cancelGameTouch = firstWithGame_ && !on_;
            on_ = true;
            firstWithGame_ = false;
        }
        return step;
    case TouchPhase::Move:
        if (on_ && firstDown_ && secondDown_) step = motion(first_, location);
        // Followed even while the first finger is up, so that the next pinch measures from where
        // this finger is now.
        if (secondDown_) second_ = location;
        return step;
    case TouchPhase::Up:
        if (!secondDown_) return step;
        secondDown_ = false;
        second_ = location;
        if (on_ && !firstDown_) on_ = false;
        return step;
    }
    return step;
}

} // namespace engine
