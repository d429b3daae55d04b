// The window's frame loop.
#pragma once

#include <functional>

namespace engine {
class Stage;
}

namespace backend::sdl {

// Runs frames until the window is closed or perFrame() returns false; both
// return 0 (1 when the stage's view is not an SDL window). Each frame:
//  - SDL's events: a left-button press, a drag with the left button down
//    and its release, and finger events (one finger at a time) become
//    touches queued on the stage, in the view's screen coordinates (a
//    press in the letterbox bars is ignored); minimising or hiding the
//    window sends the application to the background, restoring or showing
//    it brings it back;
//  - Stage::frame() with the real time since the last frame, at most
//    0.25 s, so a stall does not make the game jump;
//  - perFrame(), for the caller's own work (a script, the statistics); it
//    is called after every Stage::frame() call, also while the frame
//    loop is stopped in the background and frame() does nothing.
// Without vsync it sleeps to about 60 frames a second, and while in the
// background it waits for events instead of spinning.
int runMainLoop(engine::Stage& stage, const std::function<bool()>& perFrame);

} // namespace backend::sdl
