/*
 * Feeds queued touch steps to the stage frame by frame: beforeFrame hands over steps until one
 * asks for a wait, and afterFrame counts that wait down, so the two have to be called around each
 * frame.
 */
#include "app/Gesture.h"

#include "engine/Stage.h"

Gesture tapAt(engine::Point point, int holdFrames) {
    return {{engine::TouchPhase::Down, point, holdFrames}, {engine::TouchPhase::Up, point, 1}};
}

void GestureRunner::start(const Gesture& gesture) {
    steps_.insert(steps_.end(), gesture.begin(), gesture.end());
}

void GestureRunner::beforeFrame() {
    while (framesToWait_ == 0 && !steps_.empty()) {
        const TouchStep step = steps_.front();
        steps_.pop_front();
        hand(step);
        // A step with 0 here lets the loop go on, which puts several touches into one frame.
        framesToWait_ = step.framesAfter;
    }
}

void GestureRunner::afterFrame() {
    if (framesToWait_ > 0) --framesToWait_;
}

void GestureRunner::abandon() {
    steps_.clear();
    framesToWait_ = 0;
    if (fingerDown_) hand({engine::TouchPhase::Up, lastPoint_, 0});
}

void GestureRunner::hand(const TouchStep& step) {
    // One finger: a second down before the up would be a second finger.
    if (step.phase == engine::TouchPhase::Down && fingerDown_) return;
    // Without a finger down, a move or an up is dropped.
    if (step.phase != engine::TouchPhase::Down && !fingerDown_) return;
    if (step.phase == engine::TouchPhase::Down) ++downs_;
    fingerDown_ = step.phase != engine::TouchPhase::Up;
    lastPoint_ = step.point;
    stage_.queueTouch(step.phase, step.point);
}
