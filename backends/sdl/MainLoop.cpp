#include "backends/sdl/MainLoop.h"

#include "backends/sdl/SdlView.h"
#include "engine/Application.h"
#include "engine/Limits.h"
#include "engine/Log.h"
#include "engine/Stage.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

namespace backend::sdl {

// Turns SDL's mouse and finger events into the engine's input: one touch at
// a time (the left button, or the first finger), a second finger, the
// wheel's zoom and the pan of a right or middle drag. The renderer's logical
// size has SDL hand them in view pixels: a mouse position with the origin
// top-left (beyond 0..size over the bars), a finger normalised to the view
// and held to its edges when it is over a bar.
class FrameLoop::Touches {
public:
    explicit Touches(FrameLoop& loop)
        : loop_(loop), view_(loop.view_), size_(loop.view_.frameSize()),
          windowID_(SDL_GetWindowID(loop.view_.window())) {}

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.windowID != windowID_) break;
            pointAt(mousePoint(e.button.x, e.button.y));
            if (!view_.contains(pointer_)) break;
            if (e.button.button == SDL_BUTTON_LEFT) {
                begin(Source::Mouse, 0, pointer_);
            } else if ((e.button.button == SDL_BUTTON_RIGHT || e.button.button == SDL_BUTTON_MIDDLE) &&
                       panButton_ == 0) {
                panButton_ = e.button.button;
                panFrom_ = pointer_;
            }
            break;
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            pointAt(mousePoint(e.motion.x, e.motion.y));
            if ((e.motion.state & SDL_BUTTON_LMASK) && active_ == Source::Mouse)
                give({Input::Kind::Touch, engine::TouchPhase::Move, pointer_});
            // A release the window never heard (off the window) ends the pan.
            if (panButton_ != 0 && !(e.motion.state & SDL_BUTTON(panButton_))) panButton_ = 0;
            if (panButton_ != 0) pan(pointer_);
            break;
        }
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            pointAt(mousePoint(e.button.x, e.button.y));
            if (e.button.button == SDL_BUTTON_LEFT && active_ == Source::Mouse) {
                end(pointer_);
            } else if (panButton_ != 0 && e.button.button == panButton_) {
                pan(pointer_);
                panButton_ = 0;
            }
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.windowID != windowID_) break;
#if SDL_VERSION_ATLEAST(2, 0, 18)
            double steps = e.wheel.preciseY;
#else
            double steps = e.wheel.y;
#endif
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            if (steps == 0) break;
            if (!pointerKnown_) {
                // No motion heard yet: where SDL has the pointer, in view pixels.
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                float vx = 0, vy = 0;
                SDL_RenderWindowToLogical(SDL_GetRenderer(view_.window()), x, y, &vx, &vy);
                pointAt(toScreen(vx, vy));
            }
            if (view_.contains(pointer_))
                give({Input::Kind::Zoom, engine::TouchPhase::Down, pointer_, engine::wheelZoomFactor(steps)});
            break;
        }
        case SDL_FINGERDOWN: {
            const engine::Point at = fingerPoint(e.tfinger);
            if (active_ == Source::Finger && e.tfinger.fingerId != finger_) {
                if (secondDown_) break; // a third finger
                secondDown_ = true;
                second_ = e.tfinger.fingerId;
                // The waiting first down goes with it, into the same step.
                give({Input::Kind::SecondTouch, engine::TouchPhase::Down, at});
                break;
            }
            // A finger over a bar comes held to the view's edge, so one that
            // lands on an edge is taken for a press beside the view.
            if (active_ != Source::None || (secondDown_ && e.tfinger.fingerId == second_)) break;
            if (e.tfinger.x > 0 && e.tfinger.x < 1 && e.tfinger.y > 0 && e.tfinger.y < 1) {
                if (!secondDown_ && loop_.stage_.waitsForSecondFinger(at)) {
                    active_ = Source::Finger;
                    finger_ = e.tfinger.fingerId;
                    waiting_ = true;
                    waitingAt_ = at;
                    waitingSince_ = loop_.time_.now();
                } else {
                    begin(Source::Finger, e.tfinger.fingerId, at);
                }
            }
            break;
        }
        case SDL_FINGERMOTION:
            if (active_ == Source::Finger && e.tfinger.fingerId == finger_)
                give({Input::Kind::Touch, engine::TouchPhase::Move, fingerPoint(e.tfinger)});
            else if (secondDown_ && e.tfinger.fingerId == second_)
                give({Input::Kind::SecondTouch, engine::TouchPhase::Move, fingerPoint(e.tfinger)});
            break;
        case SDL_FINGERUP:
            if (active_ == Source::Finger && e.tfinger.fingerId == finger_) {
                end(fingerPoint(e.tfinger));
            } else if (secondDown_ && e.tfinger.fingerId == second_) {
                secondDown_ = false;
                give({Input::Kind::SecondTouch, engine::TouchPhase::Up, fingerPoint(e.tfinger)});
            }
            break;
        default:
            break;
        }
    }

    // Input for the stage (also the loop's zoom keys): a waiting down goes
    // first, so that the order holds.
    void give(const Input& input) {
        flushWaiting();
        loop_.queue(input);
    }

    // A waiting first down goes once its time is up.
    void tick(Uint64 now) {
        const Uint64 most = loop_.time_.frequency * kSecondFingerWaitMs / 1000;
        if (waiting_ && now - waitingSince_ >= most) flushWaiting();
    }

private:
    enum class Source { None, Mouse, Finger };

    // View pixels, y down, into the engine's screen coordinates, y up.
    engine::Point toScreen(float x, float y) const { return {x, size_.height - y}; }
    engine::Point mousePoint(Sint32 x, Sint32 y) const {
        return toScreen(static_cast<float>(x), static_cast<float>(y));
    }
    engine::Point fingerPoint(const SDL_TouchFingerEvent& f) const {
        return toScreen(f.x * size_.width, f.y * size_.height);
    }
    void pointAt(engine::Point at) {
        pointer_ = at;
        pointerKnown_ = true;
    }

    // The drag's motion since the last, in view pixels, y up.
    void pan(engine::Point to) {
        const engine::Point delta = to - panFrom_;
        panFrom_ = to;
        if (delta != engine::Point{}) give({Input::Kind::Pan, engine::TouchPhase::Down, delta});
    }

    void flushWaiting() {
        if (!waiting_) return;
        waiting_ = false;
        loop_.queue({Input::Kind::Touch, engine::TouchPhase::Down, waitingAt_});
    }

    void begin(Source source, SDL_FingerID finger, engine::Point at) {
        if (active_ != Source::None) return;
        active_ = source;
        finger_ = finger;
        give({Input::Kind::Touch, engine::TouchPhase::Down, at});
    }

    void end(engine::Point at) {
        active_ = Source::None;
        give({Input::Kind::Touch, engine::TouchPhase::Up, at});
    }

    FrameLoop& loop_;
    const View& view_;
    const engine::Size size_;
    const Uint32 windowID_;
    Source active_ = Source::None;
    SDL_FingerID finger_ = 0;
    bool secondDown_ = false;
    SDL_FingerID second_ = 0;
    // The first finger's down, kept back for a second finger.
    bool waiting_ = false;
    engine::Point waitingAt_;
    Uint64 waitingSince_ = 0;
    // The mouse pointer, as its last event had it.
    engine::Point pointer_;
    bool pointerKnown_ = false;
    Uint8 panButton_ = 0; // SDL_BUTTON_RIGHT or SDL_BUTTON_MIDDLE while it drags
    engine::Point panFrom_;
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
      touches_(std::make_unique<Touches>(*this)), windowID_(SDL_GetWindowID(view.window())),
      frequency_(static_cast<double>(time_.frequency)), last_(time_.now()) {}

FrameLoop::~FrameLoop() = default;

bool FrameLoop::inBackground() const { return background_; }

void FrameLoop::queue(const Input& input) {
    if (!held_ && input.kind == Input::Kind::Touch && input.phase == engine::TouchPhase::Down &&
        hooks_.holdTouchDown && hooks_.holdTouchDown(input.at))
        hold();
    if (held_)
        heldInput_.push_back(input);
    else
        toStage(input);
}

void FrameLoop::toStage(const Input& input) {
    switch (input.kind) {
    case Input::Kind::Touch:
        stage_.queueTouch(input.phase, input.at);
        return;
    case Input::Kind::SecondTouch:
        stage_.queueSecondTouch(input.phase, input.at);
        return;
    case Input::Kind::Zoom:
        stage_.queueZoom(input.factor, input.at);
        return;
    case Input::Kind::Pan:
        stage_.queuePan(input.at);
        return;
    case Input::Kind::Key:
        stage_.queueZoomKey(input.key);
        return;
    }
}

void FrameLoop::hold() { held_ = true; }

// The wait is no time of the game's: the clock starts again from now.
void FrameLoop::resume() {
    if (!held_) return;
    held_ = false;
    sinceLast();
    clock_.restart();
    for (const Input& input : heldInput_)
        toStage(input);
    heldInput_.clear();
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

namespace {

// The zoom keys: '+' is '=' with Shift on most keyboards, so both are taken.
// With Ctrl, Alt or the system key down they are someone else's (the
// browser's own zoom of the page, the desktop's shortcuts).
std::optional<engine::ZoomKey> zoomKeyOf(const SDL_KeyboardEvent& key) {
    if (key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return std::nullopt;
    switch (key.keysym.sym) {
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
        return engine::ZoomKey::In;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
        return engine::ZoomKey::Out;
    case SDLK_0:
    case SDLK_KP_0:
        return engine::ZoomKey::Reset;
    default:
        return std::nullopt;
    }
}

} // namespace

// The game is played by touch: the keyboard has the zoom keys and the
// window's own keys. A held zoom key repeats, as a held wheel would turn; a
// held window key repeats too, and a repeat must not switch fullscreen back.
// The page has the browser's own keys and its fullscreen button.
bool FrameLoop::handleKey(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN || e.key.windowID != windowID_) return true;
    if (const std::optional<engine::ZoomKey> zoom = zoomKeyOf(e.key)) {
        Input input;
        input.kind = Input::Kind::Key;
        input.key = *zoom;
        touches_->give(input);
        return true;
    }
#if !defined(__EMSCRIPTEN__)
    if (e.key.repeat) return true;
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
    touches_->tick(time_.now());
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
