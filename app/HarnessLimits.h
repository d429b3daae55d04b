// The numbers the headless harness chooses for what it reads and writes, in
// one place, beside the engine's own (engine/Limits.h): the engine knows
// nothing of scripts, so their bounds are the harness's. Each keeps a
// hostile script from hanging or swamping the game, and each is well above
// what a real script or recording needs; a script past one is refused with
// one line naming its file and line, and the recorder stops, telling so,
// before it would write one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace harness {

// A script's size: a recording writes about 2 KiB a second of dragging, so
// this is hours of it.
inline constexpr std::size_t kLargestScriptBytes = 16 << 20;
// A script's line: a command with its node's or snapshot's name.
inline constexpr std::size_t kLongestScriptLine = 4096;
// One wait, in seconds: a day of game time.
inline constexpr double kLongestWaitSeconds = 86400;
// The whole script, waits and taps together, runs at most as long as one
// wait, in frames of 1/60 s: many days of frames would hold the game for
// hours.
inline constexpr std::int64_t kMostScriptFrames = static_cast<std::int64_t>(kLongestWaitSeconds) * 60;
// A touch's coordinate, either way from the view's origin.
inline constexpr double kLargestCoordinate = 1e6;
// A wheel line's steps, either way: 1.25 to the 100th is far past any zoom.
inline constexpr int kMostWheelSteps = 100;
// Each snapshot encodes a picture of the view: a script of nothing else
// would otherwise keep the game busy for days within a few megabytes.
inline constexpr int kMostSnapshots = 10000;
// The recorder writes a trip into the background of more than this many
// frames (ten minutes) as this long: a script holds a day of game time, the
// time away included; the game does the same after it, only the trace's
// clock is behind.
inline constexpr std::int64_t kMostRecordedFramesAway = 10 * 60 * 60;
// A word of a script, or a key or text of a recording, as a message shows
// it: enough to tell it, short enough to keep the message on one line.
inline constexpr std::size_t kLongestWordShown = 40;

} // namespace harness
