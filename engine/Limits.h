// The bounds the engine holds every outside file to, in one place. Each is
// well above what the game's own assets need (the comment says how much
// they take), and a file beyond one is refused with one log line: the game
// goes on with a placeholder, or without the sound or the effect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace engine {

// Pictures.

// The largest side of an image the engine decodes (the largest view is 4096).
inline constexpr int kLargestImageSide = 4096;
// A progressive JPEG is decoded over the whole picture once for each of its
// scans: a megabyte of tiny scans at 4096 a side took 26 s. Encoders write
// about ten (the game's JPEGs are baseline: one).
inline constexpr int kMostJpegScans = 64;
// The pixels of every picture the image cache holds at once, decoded or
// waiting to be; a picture that would take it past them is a placeholder.
// The game's own assets hold at most 9.5 million (the autoplay's and the
// monkey's worst, with the five screens kept); this is four times that.
inline constexpr std::size_t kImageCacheBudgetPixels = std::size_t{40} << 20;

// Text.

// A rendered line of text is a texture: no side over the largest image's.
inline constexpr int kLargestTextSide = kLargestImageSide;
// A font's line height over the size asked for, in pixels a point. Real
// fonts are 1 to 2 (the game's: 1.15); a font whose units per em were
// changed makes every glyph hundreds of times larger.
inline constexpr int kMostLineHeightPerPoint = 4;

// Particle effects, measured when an effect first runs, under the node's
// scale, against the view, or against kParticleMeasureView when the view is
// smaller (the sparks of a find are not scaled with the screen).
inline constexpr std::pair<int, int> kParticleMeasureView = {1024, 768};
// No particle larger than this many times the view's longer side.
inline constexpr double kLargestParticleViewSides = 1.0;
// An effect's particles, all at their largest at once, cover at most this
// many views. The game's effects: the home screen's smoke 0.81, the others
// under 0.5, at every size of view (all of the home screen blends 2 at the
// most).
inline constexpr double kMostParticleViews = 4.0;

// Sound.

// The most one effect may decode to: the game's longest takes a few megabytes.
inline constexpr std::uint64_t kLargestEffectBytes = 64u << 20;
// Music is streamed: the mixer reads this many frames of the file at a time
// and converts them to the device's rate.
inline constexpr int kMusicReadFrames = 4096;
// The most one read of music may become at the device's format: the game's
// music, at the device's own rate, takes 16 KB; this is 43 Hz at the least.
inline constexpr std::uint64_t kLargestMusicBufferBytes = 16u << 20;

} // namespace engine
