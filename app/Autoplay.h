// --autoplay: the game played from launch to the tenth case the way a player
// plays it, through the same touches a player makes: the play button, case 1
// in the level select, every object by a tap inside its box, the glass
// dragged onto the evidence, the next buttons, on to the last case's
// level-complete popup. It waits on what the screens show (a fade over, a
// popup built, a button opaque), never on a fixed time.
//
// Headless it runs as fast as the machine goes and ends at that popup; in
// the window it is a demo at a pace a person can follow, and the game goes
// on for the player afterwards. Once a screen's fade is over it writes a
// `state` record (and, with --snapshot-dir, a picture "NNN-ClassName.png");
// each level-complete popup gets a `nodes` record.
#pragma once

#include "app/Gesture.h"
#include "app/PlayerMoves.h"

#include <cstdint>
#include <string>

namespace engine {
class Stage;
class Scene;
} // namespace engine
class Stats;
class TraceWriter;

class Autoplay {
public:
    static constexpr int kFinished = 0;
    static constexpr int kStuck = 1; // the game offered no way on, or a snapshot failed

    // realTime: the window's demo, slower fingers and a pause between moves.
    Autoplay(engine::Stage& stage, TraceWriter& trace, std::string snapshotDir, bool realTime);

    // Headless: frames until the last case's popup shows. Returns the exit
    // status; a stall (a minute of game time with nothing a player could do)
    // ends it with kStuck and one line on standard error.
    int run(Stats* stats);

    // Between two frames, in the window: looks at what the last frame left
    // and hands over the touches due in the next.
    void betweenFrames();
    bool finished() const { return finished_; }
    int exitStatus() const { return exitStatus_; }

private:
    void look();
    void passScreen();
    void fail(const std::string& message);

    engine::Stage& stage_;
    TraceWriter& trace_;
    std::string snapshotDir_;
    bool realTime_;
    PlayerMoves moves_;
    GestureRunner finger_;

    std::uint64_t seenScene_ = 0;   // the running scene last looked at, by its serial
    std::uint64_t passedScene_ = 0; // the last one whose fade was over
    std::uint64_t popupScene_ = 0;  // the last line-up whose popup was recorded
    int snapshots_ = 0;
    int framesToRest_ = 0; // the demo's pause between moves
    std::int64_t framesWithoutMove_ = 0;
    bool finished_ = false;
    int exitStatus_ = kFinished;
};
