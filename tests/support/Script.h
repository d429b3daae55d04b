// The lines of a harness script, the view sizes it runs on and the clock it
// runs by: frames of 1/60 s.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bwtest {

// A point in the screen's coordinates (y up, from the lower left corner).
struct Point {
    double x;
    double y;
};

// A view size for --size, and the scale of the 1024 x 768 design on it.
struct View {
    int width = 1024;
    int height = 768;

    constexpr float sx() const { return static_cast<float>(width) / 1024; }
    constexpr float sy() const { return static_cast<float>(height) / 768; }
    std::string arg() const { return std::to_string(width) + "x" + std::to_string(height); }
    // A point of the design on this view.
    constexpr Point at(float x, float y) const { return {x * sx(), y * sy()}; }
};

inline constexpr View kDesignView{1024, 768};
inline constexpr View kWideView{1280, 720};

// The loading screen that every launch starts on hands over to the next
// screen (home, or the play screen of --level N) in this frame, under a
// 1.0 s fade; from kAfterLoadingReadyFrame on that screen hears touches.
inline constexpr int kLoadingHandOverFrame = 607;
inline constexpr int kAfterLoadingReadyFrame = 667;

// A wait of exactly this many frames.
std::string waitFrames(int frames);
// A wait of this long; the harness rounds it to whole frames.
std::string waitSeconds(double seconds);

// "down", "move", "up" or "tap" at a point. The point is written so that
// the game reads back exactly the float it stands for.
std::string touchLine(std::string_view verb, Point p);
inline std::string tapLine(Point p) { return touchLine("tap", p); }
inline std::string tapNodeLine(std::string_view name) { return "tapnode " + std::string(name) + "\n"; }

} // namespace bwtest
