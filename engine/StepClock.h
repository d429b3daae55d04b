// The window's game clock: real time in, whole fixed steps of 1/60 s out,
// the same steps the headless harness runs, so that a touch belongs to one
// step and a replay can put it there again.
//  - Each displayed frame runs as many steps as real time has come to. A
//    frame that comes a little early or late (a display's jitter) still
//    runs one step, so a 60 Hz display shows every step exactly once.
//  - After a stall (a dragged window, a machine under load) at most
//    kMostCatchUpSteps are run and the rest of the time is let go: the game slows
//    down for a moment rather than jumping.
//  - Time away (the game in the background) is counted apart, as the
//    steps it would have had; they run nothing, and only move a trace's
//    clock on as a script's wait in the background does.
#pragma once

#include <cstdint>

namespace engine {

class StepClock {
public:
    static constexpr double kStepSeconds = 1.0 / 60.0;
    // How early a frame may come and still run its step.
    static constexpr double kSlackSeconds = 0.002;

    // Real time that passed with the game running: the steps now due.
    int run(double seconds);
    // Real time that passed with the game away: the whole steps it had.
    std::int64_t away(double seconds);
    // Going away or coming back: what is owed of either is let go.
    void restart();

private:
    double owed_ = 0;     // running time not yet stepped; down to -kSlackSeconds
    double awayOwed_ = 0; // time away short of a whole step
};

} // namespace engine
