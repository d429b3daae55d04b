// The window's frame loop.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>

namespace engine {
class Stage;
}

namespace backend::sdl {

class View;

// One frame of the window at a time, for a loop that calls it: the
// desktop's own (runMainLoop) or the browser's animation frame. Each frame:
//  - SDL's events: a left-button press, a drag with the left button down
//    and its release, and finger events (one finger at a time) become
//    touches queued on the stage, in the view's screen coordinates (a
//    press in the letterbox bars is ignored); minimising or hiding the
//    window sends the application to the background, restoring or showing
//    it brings it back;
//  - on the desktop, F11 and Alt+Enter switch desktop fullscreen on and
//    off, Escape leaves it, Ctrl+Q quits as the window's close button does;
//    no other key does anything;
//  - Stage::frame() with the real time since the last frame, at most
//    0.25 s, so a stall does not make the game jump;
//  - perFrame(), for the caller's own work (a script, the statistics); it
//    is called after every Stage::frame() call, also while the frame
//    loop is stopped in the background and frame() does nothing.
class FrameLoop {
public:
    // Who tells the loop that the game is out of sight: the window's own
    // events, or the caller (setBackground), as a page does whose frames
    // stop while it is hidden.
    enum class Visibility { WindowEvents, Caller };

    // nullptr when the stage's view is not an SDL window.
    static std::unique_ptr<FrameLoop> create(engine::Stage& stage, std::function<bool()> perFrame,
                                             Visibility visibility = Visibility::WindowEvents);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // One frame; false once the window is closed or perFrame() returned
    // false, and then it must not be called again. In the background it
    // first waits up to waitMs for an event, so that a loop of these does
    // not spin.
    bool frame(int waitMs = 0);
    // Sends the application to the background or brings it back; told once
    // for each change, whoever tells it.
    void setBackground(bool background);
    bool inBackground() const;
    View& view() const { return view_; }
    // The performance counter at the start of the last frame's stage frame.
    Uint64 frameStart() const { return frameStart_; }

private:
    class Touches;
    FrameLoop(engine::Stage& stage, View& view, std::function<bool()> perFrame, Visibility visibility);
    void handleWindowEvent(const SDL_Event& e);
    // False for the key that quits.
    bool handleKey(const SDL_Event& e);

    engine::Stage& stage_;
    View& view_;
    std::function<bool()> perFrame_;
    Visibility visibility_;
    std::unique_ptr<Touches> touches_;
    Uint32 windowID_;
    double frequency_;
    Uint64 last_;
    Uint64 frameStart_ = 0;
    bool background_ = false;
};

// Runs frames until the window is closed or perFrame() returns false; both
// return 0 (1 when the stage's view is not an SDL window). Without vsync it
// sleeps to about 60 frames a second, and while in the background it waits
// for events instead of spinning.
int runMainLoop(engine::Stage& stage, const std::function<bool()>& perFrame);

} // namespace backend::sdl
