// The numbers the engine chooses, in one place: the bounds it holds every
// outside file to, how long it keeps and waits for things, and the sizes of
// its own buffers. Each is defined only here, with what it bounds and why
// that value. A file bound is well above what the game's own assets need
// (the comment says how much they take), and a file beyond one is refused
// with one log line: the game goes on with a placeholder, or without the
// sound or the effect. The harness's own bounds (a script's size and day,
// a recording's) are the harness's, in app/HarnessLimits.h.
#pragma once

#include <chrono>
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
// Images stay decoded this many screen changes after the last screen that
// loaded them: enough for the loading screen to find its own again after a
// case's play, evidence and line-up screens.
inline constexpr unsigned kScreensImagesKept = 5;
// A frame waits at most this long for the decoder to catch up with a fade,
// so that a run faster than real time keeps its frames short (a third of a
// 60 Hz frame).
inline constexpr std::chrono::microseconds kLongestDecodeWait{6000};

// Drawing a picture with holes: only its visible regions are blended.
// Whole tiles of kVisibleTile pixels (cut at the picture's edges), merged
// into rectangles; a picture is drawn whole when it would take more than
// kMostVisibleRegions quads, or when it is smaller than kLeastSplitPixels
// (it costs little to blend whole).
inline constexpr int kVisibleTile = 16;
inline constexpr int kMostVisibleRegions = 128;
inline constexpr int kLeastSplitPixels = 256 * 256;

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
// An effect's file is a few kilobytes; a bigger one is not worth reading.
inline constexpr std::int64_t kLargestParticleFileBytes = std::int64_t{4} << 20;
// The particles one effect may have alive: no effect needs more, and a file
// asking for millions must not make us try (a float, as the file's are).
inline constexpr float kMostParticles = 10000;
// Every other number of an effect's file is kept within this, so that no
// sum or product of them overflows.
inline constexpr float kLargestParticleNumber = 1e6f;

// Sound.

// The most one effect may decode to: the game's longest takes a few megabytes.
inline constexpr std::uint64_t kLargestEffectBytes = 64u << 20;
// Music is streamed: the mixer reads this many frames of the file at a time
// and converts them to the device's rate.
inline constexpr int kMusicReadFrames = 4096;
// The most one read of music may become at the device's format: the game's
// music, at the device's own rate, takes 16 KB; this is 43 Hz at the least.
inline constexpr std::uint64_t kLargestMusicBufferBytes = 16u << 20;
// A WAV has a handful of chunks; a file of thousands is not worth walking.
inline constexpr int kMostWavChunks = 4096;
// A sound file is measured reading this many bytes at a time.
inline constexpr std::size_t kSoundScanBlockBytes = 64 << 10;

// Settings.

// A real settings file is a few dozen bytes; a larger one than this is
// refused as corrupt, so the store never writes one.
inline constexpr std::size_t kLargestSettingsFileBytes = 1 << 20;
// A larger file is still read, once, for the integers it holds, so that a
// count beside a huge stray entry survives; this is beyond what any browser
// lets a page store. Larger still is kept aside unread.
inline constexpr std::size_t kLargestSettingsScanBytes = 32 << 20;
// A save takes milliseconds; a temporary settings file this old was left by
// a game killed in the middle of one, whatever process has its pid now, and
// is cleared at launch.
inline constexpr std::chrono::hours kStaleSettingsTempAge{1};

// Time.

// After a stall (a dragged window, a machine under load) the window's clock
// runs at most this many steps in one frame, 0.25 s, and lets the rest go:
// the game slows down for a moment rather than jumping.
inline constexpr int kMostCatchUpSteps = 15;
// Time away (the game in the background) longer than a year is counted as
// a year.
inline constexpr double kLongestAwaySeconds = 365.0 * 86400.0;
// Seconds made into ticks are at most this many (about 32 years), so that
// the ticks never overflow.
inline constexpr double kMostSecondsInTicks = 1e9;
// The window's loop in the background waits this long for an event before
// it goes round again, so that a game away takes no processor and still
// hears of its return at once.
inline constexpr int kBackgroundWaitMs = 100;
// The window manager frames the window after it shows; a window still
// unframed after this many frames (five seconds) has no window manager and
// is not fitted again.
inline constexpr int kFramesToFrame = 300;

// The log.

// A log line is written from a buffer of this many bytes: long enough for
// any line the game writes; longer lines are cut and marked rather than
// allocated for, so logging never allocates.
inline constexpr std::size_t kLogLineCapacity = 1024;
// A file's name as a log line shows it: a name of thousands of characters
// (a particle file can give any) would push the reason off the line.
inline constexpr std::size_t kLongestFileNameShown = 160;
// A settings key as a log line shows it: a stray one can be any length.
inline constexpr std::size_t kLongestKeyShown = 40;

// Placeholders.

// The side of the square drawn for a picture or an effect that could not
// be loaded: large enough to see on any screen, small enough not to hide
// the screen.
inline constexpr int kPlaceholderSide = 64;

// The process's memory.

// Blocks of this many bytes and more get mappings of their own (decoded
// images, megabytes each, go back to the system whole when released); a
// software graphics driver's per-frame blocks of a few hundred kilobytes
// stay in the heap.
inline constexpr int kLeastOwnMappingBytes = 1 << 20;
// The free memory the heap keeps at its top before it gives it back. Fixing
// the mapping threshold above also fixes this one at glibc's 128 KB, and a
// software driver's per-frame blocks then went back to the system and were
// faulted in afresh every frame (80 faults a frame at 1,000 sprites, where
// a bare loop takes none). Kept up to 64 MB, the heap settles at what a
// frame needs; what is above it still goes back.
inline constexpr int kMostHeapTopKeptBytes = 64 << 20;

} // namespace engine
