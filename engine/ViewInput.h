// The input that moves a screen's view rather than touching the game: a
// second finger (which, with the first, pinches and pans), a wheel's zoom
// at the pointer, a drag of the right or middle button, and the zoom keys.
// The platform and the script runner queue them on the stage as they queue
// touches (Stage::queueSecondTouch, queueZoom, queuePan, queueZoomKey); they
// reach the running screen at the start of the next step, in the order
// queued, through the layer's hooks (Layer::zoomBy, panBy, zoomKey).
#pragma once

#include "engine/Geometry.h"
#include "engine/Touch.h"

#include <cmath>
#include <cstdint>

namespace engine {

// '+' zooms in a step, '-' out a step, '0' back to no zoom.
enum class ZoomKey : std::uint8_t { In, Out, Reset };

// One queued piece of view input, as the observer hears it.
struct ViewInput {
    enum class Kind : std::uint8_t { SecondTouch, Zoom, Pan, Key };
    Kind kind = Kind::SecondTouch;
    TouchPhase phase = TouchPhase::Down; // SecondTouch
    Point point;                         // SecondTouch: where; Zoom: about where; Pan: by how much
    float factor = 1;                    // Zoom
    ZoomKey key = ZoomKey::In;           // Key
};

// A wheel's steps (a notch is 1, a trackpad gives fractions; positive
// zooms in) as the zoom factor they ask for: each whole step 1.25 times.
inline constexpr double kWheelStepFactor = 1.25;
inline float wheelZoomFactor(double steps) { return static_cast<float>(std::pow(kWheelStepFactor, steps)); }

// The view of a screen that zooms: the picture is drawn `zoom` times its
// size, its origin at `pan` on the screen (screen = pan + zoom x picture).
struct ZoomView {
    float zoom = 1;
    Point pan;
    bool operator==(const ZoomView&) const = default;
};

} // namespace engine
