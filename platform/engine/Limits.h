// The bounds the engine holds every outside file to, in one place. Each is
// well above what the game's own assets need (the comment says how much
// they take), and a file beyond one is refused with one log line: the game
// goes on with a placeholder, or without the sound or the effect.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Pictures.

// The largest side of an image the engine decodes (the largest view is 4096).
inline constexpr int kLargestImageSide = 4096;
// A progressive JPEG is decoded over the whole picture once for each of its
// scans: a megabyte of tiny scans at 4096 a side took 26 s. Encoders write
// about ten (the game's JPEGs are baseline: one).
inline constexpr int kMostJpegScans = 64;

} // namespace engine
