#include "backend/sdl/MainLoop.h"

#include "backend/sdl/View.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Stage.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

namespace backend::sdl {

namespace {

constexpr double kMaxStepSeconds = 0.25;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kBackgroundWaitMs = 100;

// Turns SDL's mouse and finger events into the engine's one touch at a time.
// The renderer's logical size has SDL hand them in view pixels: a mouse
// position with the origin top-left (beyond 0..size over the bars), a finger
// normalised to the view and held to its edges when it is over a bar.
class TouchInput {
public:
    TouchInput(engine::Stage& stage, const View& view)
        : stage_(stage), view_(view), size_(view.frameSize()), windowID_(SDL_GetWindowID(view.window())) {}

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                e.button.windowID == windowID_) {
                const engine::Point at =
                    toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                if (view_.contains(at)) begin(Source::Mouse, 0, at);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK) &&
                active_ == Source::Mouse)
                stage_.queueTouch(engine::TouchPhase::Move,
                                  toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                active_ == Source::Mouse)
                end(toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_FINGERDOWN:
            // A finger over a bar comes held to the view's edge, so one that
            // lands on an edge is taken for a press beside the view.
            if (e.tfinger.x > 0 && e.tfinger.x < 1 && e.tfinger.y > 0 && e.tfinger.y < 1)
                begin(Source::Finger, e.tfinger.fingerId, fingerPoint(e.tfinger));
            break;
        case SDL_FINGERMOTION:
            if (active_ == Source::Finger && e.tfinger.fingerId == finger_)
                stage_.queueTouch(engine::TouchPhase::Move, fingerPoint(e.tfinger));
            break;
        case SDL_FINGERUP:
            if (active_ == Source::Finger && e.tfinger.fingerId == finger_) end(fingerPoint(e.tfinger));
            break;
        default:
            break;
        }
    }

private:
    enum class Source { None, Mouse, Finger };

    // View pixels, y down, into the engine's screen coordinates, y up.
    engine::Point toScreen(float x, float y) const { return {x, size_.height - y}; }
    engine::Point fingerPoint(const SDL_TouchFingerEvent& f) const {
        return toScreen(f.x * size_.width, f.y * size_.height);
    }

    void begin(Source source, SDL_FingerID finger, engine::Point at) {
        if (active_ != Source::None) return;
        active_ = source;
        finger_ = finger;
        stage_.queueTouch(engine::TouchPhase::Down, at);
    }

    // Has no contains() check, unlike begin(): a touch released over the bars must still end, or
    // active_ would block every later press.
    void end(engine::Point at) {
        active_ = Source::None;
        stage_.queueTouch(engine::TouchPhase::Up, at);
    }

    engine::Stage& stage_;
    const View& view_;
    const engine::Size size_;
    const Uint32 windowID_;
    Source active_ = Source::None;
    SDL_FingerID finger_ = 0;
};

// Tells the application when the window goes out of sight and comes back.
class Visibility {
public:
    void handle(const SDL_Event& e, Uint32 windowID) {
        // These two events concern the whole application and carry no window id, so they are
        // handled before the window filter.
        if (e.type == SDL_APP_DIDENTERBACKGROUND) setBackground(true);
        if (e.type == SDL_APP_WILLENTERFOREGROUND) setBackground(false);
        if (e.type != SDL_WINDOWEVENT || e.window.windowID != windowID) return;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            setBackground(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            setBackground(false);
            break;
        default:
            break;
        }
    }
    bool inBackground() const { return background_; }

private:
    // Minimising sends both "minimised" and "hidden"; the application hears once.
    void setBackground(bool background) {
        if (background == background_) return;
        // Stored even when there is no application to tell, because the loop reads inBackground()
        // to choose between polling and waiting.
        background_ = background;
        engine::Application* app = engine::application();
        if (!app) return;
        if (background)
            app->onBackground();
        else
            app->onForeground();
    }

    bool background_ = false;
};

} // namespace

int runMainLoop(engine::Stage& stage, const std::function<bool()>& perFrame) {
    auto* view = dynamic_cast<View*>(stage.view());
    if (!view) {
        engine::logLine("sdl", "the frame loop needs the window's view");
        return 1;
    }
    TouchInput touches(stage, *view);
    Visibility visibility;
    const Uint32 windowID = SDL_GetWindowID(view->window());
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();

    for (;;) {
        SDL_Event event;
        // Only the first fetch may wait; the rest of the queue is then polled. With no events in
        // the background, a pass still runs about every 100 ms.
        bool haveEvent = visibility.inBackground() ? SDL_WaitEventTimeout(&event, kBackgroundWaitMs) != 0
                                                   : SDL_PollEvent(&event) != 0;
        while (haveEvent) {
            if (event.type == SDL_QUIT) return 0;
            visibility.handle(event, windowID);
            touches.handle(event);
            haveEvent = SDL_PollEvent(&event) != 0;
        }

        const Uint64 now = SDL_GetPerformanceCounter();
        // The time spent waiting for events counts too. After a 2 s stall the step is 0.25 s and
        // the other 1.75 s are lost, since last moves on to now.
        const double step = std::min(static_cast<double>(now - last) / frequency, kMaxStepSeconds);
        last = now;
        stage.frame(engine::secondsToTicks(step));
        if (!perFrame()) return 0;

        if (!view->device().hasVsync() && !visibility.inBackground()) {
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
            // A frame that took 6 ms leaves about 10.67 ms, cut to a 10 ms sleep. The check above
            // also keeps the subtraction from going negative, which the unsigned cast could not
            // hold.
            if (spent < kFrameSeconds) SDL_Delay(static_cast<Uint32>((kFrameSeconds - spent) * 1000.0));
        }
    }
}

} // namespace backend::sdl
