#include "backends/sdl/MainLoop.h"

#include "backends/sdl/SdlView.h"
#include "engine/Application.h"
#include "engine/Limits.h"
#include "engine/Log.h"
#include "engine/Stage.h"

#include <SDL.h>

#include <algorithm>

namespace backend::sdl {

// Turns SDL's mouse and finger events into the engine's one touch at a time.
// The renderer's logical size has SDL hand them in view pixels: a mouse
// position with the origin top-left (beyond 0..size over the bars), a finger
// normalised to the view and held to its edges when it is over a bar.
class FrameLoop::Touches {
public:
    using Sink = std::function<void(engine::TouchPhase, engine::Point)>;
    Touches(Sink sink, const View& view)
        : sink_(std::move(sink)), view_(view), size_(view.frameSize()),
          windowID_(SDL_GetWindowID(view.window())) {}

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
                sink_(engine::TouchPhase::Move,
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
                sink_(engine::TouchPhase::Move, fingerPoint(e.tfinger));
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
        sink_(engine::TouchPhase::Down, at);
    }

    void end(engine::Point at) {
        active_ = Source::None;
        sink_(engine::TouchPhase::Up, at);
    }

    Sink sink_;
    const View& view_;
    const engine::Size size_;
    const Uint32 windowID_;
    Source active_ = Source::None;
    SDL_FingerID finger_ = 0;
};

std::unique_ptr<FrameLoop> FrameLoop::create(engine::Stage& stage, LoopHooks hooks, Visibility visibility,
                                             LoopTime time) {
    auto* view = dynamic_cast<View*>(stage.view());
    if (!view) {
        engine::logLine("sdl", "the frame loop needs the window's view");
        return nullptr;
    }
    return std::unique_ptr<FrameLoop>(
        new FrameLoop(stage, *view, std::move(hooks), visibility, std::move(time)));
}

FrameLoop::FrameLoop(engine::Stage& stage, View& view, LoopHooks hooks, Visibility visibility, LoopTime time)
    : stage_(stage), view_(view), hooks_(std::move(hooks)), visibility_(visibility), time_(std::move(time)),
      touches_(std::make_unique<Touches>(
          [this](engine::TouchPhase phase, engine::Point at) { queueTouch(phase, at); }, view)),
      windowID_(SDL_GetWindowID(view.window())), frequency_(static_cast<double>(time_.frequency)),
      last_(time_.now()) {}

FrameLoop::~FrameLoop() = default;

bool FrameLoop::inBackground() const { return background_; }

void FrameLoop::queueTouch(engine::TouchPhase phase, engine::Point at) {
    if (!held_ && phase == engine::TouchPhase::Down && hooks_.holdTouchDown && hooks_.holdTouchDown(at))
        hold();
    if (held_)
        heldTouches_.push_back({phase, at});
    else
        stage_.queueTouch(phase, at);
}

void FrameLoop::hold() { held_ = true; }

// The wait is no time of the game's: the clock starts again from now.
void FrameLoop::resume() {
    if (!held_) return;
    held_ = false;
    sinceLast();
    clock_.restart();
    for (const HeldTouch& touch : heldTouches_)
        stage_.queueTouch(touch.phase, touch.at);
    heldTouches_.clear();
}

double FrameLoop::sinceLast() {
    const Uint64 now = time_.now();
    const double seconds = static_cast<double>(now - last_) / frequency_;
    last_ = now;
    return seconds;
}

// Minimising sends both "minimised" and "hidden"; the application hears once.
// The time up to the change belongs to the side it is leaving: running time
// short of a step is let go, time away is counted in whole steps.
void FrameLoop::setBackground(bool background) {
    if (background == background_) return;
    const double seconds = sinceLast();
    if (background_) stepsAway_ += clock_.away(seconds);
    clock_.restart();
    background_ = background;
    if (hooks_.lifecycle) hooks_.lifecycle(background, background ? 0 : stepsAway_);
    stepsAway_ = 0;
    engine::Application* app = engine::application();
    if (!app) return;
    if (background)
        app->onBackground();
    else
        app->onForeground();
}

void FrameLoop::handleWindowEvent(const SDL_Event& e) {
    if (visibility_ != Visibility::WindowEvents) return;
    if (e.type == SDL_APP_DIDENTERBACKGROUND) setBackground(true);
    if (e.type == SDL_APP_WILLENTERFOREGROUND) setBackground(false);
    if (e.type != SDL_WINDOWEVENT || e.window.windowID != windowID_) return;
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

// The game is played by touch: the keyboard has only the window's own keys.
// A held key repeats, and a repeat must not switch fullscreen back. The page
// has the browser's own keys and its fullscreen button.
bool FrameLoop::handleKey(const SDL_Event& e) {
#if defined(__EMSCRIPTEN__)
    (void)e;
#else
    if (e.type != SDL_KEYDOWN || e.key.repeat || e.key.windowID != windowID_) return true;
    const SDL_Keycode key = e.key.keysym.sym;
    const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
    const bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
    SDL_Window* window = view_.window();
    const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    Uint32 wanted = fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)))
        wanted = fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
    else if (key == SDLK_ESCAPE)
        wanted = 0;
    else if (ctrl && key == SDLK_q)
        return false; // as the window's close button
    if (wanted != (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) &&
        SDL_SetWindowFullscreen(window, wanted) != 0)
        engine::logLine("sdl", "cannot switch fullscreen: %s", SDL_GetError());
#endif
    return true;
}

bool FrameLoop::frame(int waitMs) {
    SDL_Event event;
    bool haveEvent =
        background_ && waitMs > 0 ? SDL_WaitEventTimeout(&event, waitMs) != 0 : SDL_PollEvent(&event) != 0;
    while (haveEvent) {
        if (event.type == SDL_QUIT || !handleKey(event)) return false;
        handleWindowEvent(event);
        touches_->handle(event);
        haveEvent = SDL_PollEvent(&event) != 0;
    }
#if !defined(__EMSCRIPTEN__)
    view_.fitOnceFramed();
#endif

    frameStart_ = time_.now();
    const double seconds = sinceLast();
    if (background_) {
        stepsAway_ += clock_.away(seconds);
        if (hooks_.afterFrame) hooks_.afterFrame();
        return true;
    }
    // Held: the picture stays as it was drawn last, and nothing moves.
    if (held_) {
        if (hooks_.afterFrame) hooks_.afterFrame();
        return true;
    }
    for (int steps = clock_.run(seconds); steps > 0; --steps) {
        if (hooks_.holdStep && hooks_.holdStep()) {
            hold();
            break;
        }
        stage_.step(engine::kTicksPerFrame);
        if (hooks_.afterStep && !hooks_.afterStep()) return false;
    }
    // Also without a step (a display faster than the clock): the frame is
    // presented, which paces the loop by the display's refresh.
    stage_.draw();
    if (hooks_.afterFrame) hooks_.afterFrame();
    return true;
}

int runMainLoop(engine::Stage& stage, LoopHooks hooks, LoopTime time) {
    const std::unique_ptr<FrameLoop> loop =
        FrameLoop::create(stage, std::move(hooks), FrameLoop::Visibility::WindowEvents, std::move(time));
    if (!loop) return 1;
    // Without vsync the loop keeps its own beat: each frame starts 1/60 s
    // after the one before, counted from the first, so that every frame
    // runs one step of the game's clock (a sleep that ends a little early
    // or late never adds up). A loop that has fallen far behind starts its
    // beat again rather than racing to catch up.
    const LoopTime& clock = loop->time();
    const Uint64 frequency = clock.frequency;
    const Uint64 beat = frequency / 60;
    Uint64 due = 0;
    while (loop->frame(engine::kBackgroundWaitMs)) {
        if (loop->view().device().hasVsync() || loop->inBackground()) {
            due = 0;
            continue;
        }
        const Uint64 now = clock.now();
        due = due == 0 || now > due + 4 * beat ? loop->frameStart() + beat : due + beat;
        if (now < due) clock.sleep(static_cast<Uint32>((due - now) * 1000 / frequency));
    }
    return 0;
}

} // namespace backend::sdl
