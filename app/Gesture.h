// A gesture is what one finger does: touches, each followed by a number of
// frames before the next. The runner hands them to the stage's touch
// queue (as the script does), so every touch reaches the game at the start
// of a frame and shows in the trace.
#pragma once

#include "engine/Geometry.h"
#include "engine/Touch.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace engine {
class Stage;
}

struct TouchStep {
    engine::TouchPhase phase = engine::TouchPhase::Down;
    engine::Point point;
    int framesAfter = 0; // frames to run before the next step; 0: the same frame
};

using Gesture = std::vector<TouchStep>;

// Down, one frame, up, one frame: the script's tap.
Gesture tapAt(engine::Point point, int holdFrames = 1);

class GestureRunner {
public:
    explicit GestureRunner(engine::Stage& stage) : stage_(stage) {}

    void start(const Gesture& gesture);
    // Nothing left to hand over and nothing left to wait for.
    bool idle() const { return steps_.empty() && framesToWait_ == 0; }
    // Whether the finger is down now (a down handed over, its up not yet).
    bool fingerDown() const { return fingerDown_; }

    // Before a frame: hands over the touches due in it.
    void beforeFrame();
    // After a frame: one frame less to wait.
    void afterFrame();
    // Drops what is left of the gesture; a finger still down is lifted
    // where it last was, so that the game never keeps a touch for ever.
    void abandon();

    // Touch-downs handed over so far.
    std::int64_t downs() const { return downs_; }

private:
    void hand(const TouchStep& step);

    engine::Stage& stage_;
    std::deque<TouchStep> steps_;
    int framesToWait_ = 0;
    bool fingerDown_ = false;
    engine::Point lastPoint_;
    std::int64_t downs_ = 0;
};
