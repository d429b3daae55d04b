// The window's frame loop.
#pragma once

#include "engine/Geometry.h"
#include "engine/StepClock.h"
#include "engine/Touch.h"
#include "engine/ViewInput.h"

#include <SDL.h>

#include <cstdint>

#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Stage;
}

namespace backend::sdl {

class View;

// What the frame loop tells its caller.
struct LoopHooks {
    // After every step of the game clock; false ends the loop. A caller's
    // own per-frame work (a script, the autoplay) goes here, so that it
    // happens between the same frames as headless.
    std::function<bool()> afterStep;
    // Once per displayed frame, after its drawing (the statistics); in the
    // background, where nothing is drawn, once per frame() call.
    std::function<void()> afterFrame;
    // The application is about to go to the background (true) or to come
    // back (false, with the steps of the game clock that the time away
    // would have had: they run nothing).
    std::function<void(bool background, std::int64_t stepsAway)> lifecycle;
    // Asked before a touch-down is handed to the game (in screen
    // coordinates) and before every step: true holds the game where it is
    // until resume(), the touch and all after it kept back, no step run and
    // no time counted, as a page does while a file the next screen needs is
    // on its way. Without them nothing is ever held.
    std::function<bool(engine::Point at)> holdTouchDown;
    std::function<bool()> holdStep;
};

// The loop's real time: SDL's performance counter and its sleep, unless a
// caller (a test) hands it times of its own.
struct LoopTime {
    std::function<Uint64()> now = SDL_GetPerformanceCounter;
    Uint64 frequency = SDL_GetPerformanceFrequency(); // counts a second
    std::function<void(Uint32 ms)> sleep = SDL_Delay;
};

// How long a touch screen's first finger may wait, where the running
// screen asks for it, for a second finger to make a pinch of it.
inline constexpr Uint32 kSecondFingerWaitMs = 100;

// One displayed frame of the window at a time, for a loop that calls it:
// the desktop's own (runMainLoop) or the browser's animation frame. Each:
//  - SDL's events: a left-button press, a drag with the left button down
//    and its release, and a first finger become touches queued on the
//    stage, in the view's screen coordinates (a press in the letterbox bars
//    is ignored); a second finger while the first is down is the stage's
//    second touch (a third is ignored); the wheel zooms at the pointer, a
//    drag with the right or middle button pans (Stage::queueZoom,
//    queuePan); minimising or hiding the window sends the application to
//    the background, restoring or showing it brings it back;
//  - a first finger's down where the stage waits for a second finger
//    (Stage::waitsForSecondFinger) is kept back until the finger moves or
//    lifts, a second finger comes (both downs then reach the same step) or
//    kSecondFingerWaitMs of the loop's time have passed; no other input
//    waits;
//  - '+' ('=', the keypad's plus), '-' (the keypad's minus) and '0' (the
//    keypad's 0), without Ctrl, Alt or the system key, are the zoom keys
//    (Stage::queueZoomKey), in the window and the page;
//  - on the desktop, F11 and Alt+Enter switch desktop fullscreen on and
//    off, Escape leaves it, Ctrl+Q quits as the window's close button does;
//    no other key does anything;
//  - the game clock's steps (engine::StepClock): as many fixed 1/60 s
//    Stage::step() calls as real time has come to, each followed by
//    afterStep; the touches go to the first;
//  - Stage::draw(), once, and afterFrame.
class FrameLoop {
public:
    // Who tells the loop that the game is out of sight: the window's own
    // events, or the caller (setBackground), as a page does whose frames
    // stop while it is hidden.
    enum class Visibility { WindowEvents, Caller };

    // nullptr when the stage's view is not an SDL window.
    static std::unique_ptr<FrameLoop> create(engine::Stage& stage, LoopHooks hooks,
                                             Visibility visibility = Visibility::WindowEvents,
                                             LoopTime time = {});
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // One frame; false once the window is closed or afterStep returned
    // false, and then it must not be called again. In the background it
    // first waits up to waitMs for an event, so that a loop of these does
    // not spin.
    bool frame(int waitMs = 0);
    // Sends the application to the background or brings it back; told once
    // for each change, whoever tells it.
    void setBackground(bool background);
    bool inBackground() const;
    // Ends a hold (see LoopHooks): the touches kept back go to the next
    // step, and the game's clock starts again from now.
    void resume();
    bool held() const { return held_; }
    View& view() const { return view_; }
    const LoopTime& time() const { return time_; }
    // The loop's counter at the start of the last frame's steps.
    Uint64 frameStart() const { return frameStart_; }

private:
    class Touches;
    FrameLoop(engine::Stage& stage, View& view, LoopHooks hooks, Visibility visibility, LoopTime time);
    void handleWindowEvent(const SDL_Event& e);
    // False for the key that quits.
    bool handleKey(const SDL_Event& e);
    // The real time since the last call, in seconds.
    double sinceLast();
    // Input for the stage, or for the hold's queue, in the order it came.
    struct Input {
        enum class Kind : std::uint8_t { Touch, SecondTouch, Zoom, Pan, Key };
        Kind kind = Kind::Touch;
        engine::TouchPhase phase = engine::TouchPhase::Down;
        engine::Point at; // Pan: the delta
        float factor = 1;
        engine::ZoomKey key = engine::ZoomKey::In;
    };
    void queue(const Input& input);
    void toStage(const Input& input);
    void hold();

    engine::Stage& stage_;
    View& view_;
    LoopHooks hooks_;
    Visibility visibility_;
    LoopTime time_;
    std::unique_ptr<Touches> touches_;
    Uint32 windowID_;
    double frequency_;
    Uint64 last_;
    Uint64 frameStart_ = 0;
    engine::StepClock clock_;
    std::int64_t stepsAway_ = 0; // in this stretch of the background
    bool background_ = false;
    bool held_ = false;
    std::vector<Input> heldInput_;
};

// Runs frames until the window is closed or afterStep returns false; both
// return 0 (1 when the stage's view is not an SDL window). Without vsync it
// sleeps to about 60 frames a second (on `time`'s counter, with its sleep),
// and while in the background it waits for events instead of spinning.
int runMainLoop(engine::Stage& stage, LoopHooks hooks, LoopTime time = {});

} // namespace backend::sdl
