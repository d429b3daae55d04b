// The window backend, on SDL's dummy video and audio drivers so that it runs
// without a display: the frame loop turns mouse events into touches in the
// view's coordinates and window events into background and foreground, and
// a snapshot reads back what the window draws.
#include "app/Recorder.h"
#include "app/TraceWriter.h"
#include "backends/sdl/MainLoop.h"
#include "backends/sdl/SdlPlatform.h"
#include "backends/sdl/SdlView.h"
#include "engine/Application.h"
#include "engine/Layer.h"
#include "engine/Limits.h"
#include "engine/Sprite.h"
#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;
using enginetest::RecordingObserver;
using enginetest::TempDir;

namespace {

// Counts the changes it is told of. The test never hands it to the loop: constructing an
// Application is enough for the events to reach it, so it has to live as long as the loop runs.
class CountingApp : public Application {
public:
    CountingApp() : Application("test") {}
    bool onLaunch() override { return true; }
    void onBackground() override { ++background; }
    void onForeground() override { ++foreground; }
    int background = 0;
    int foreground = 0;
};

class SdlBackendTest : public ::testing::Test {
protected:
    // heard: the stage's observer instead of `observer`.
    explicit SdlBackendTest(Observer* heard = nullptr) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        platform = backend::sdl::Platform::create(Size(1024, 768), &error);
        if (!platform) throw std::runtime_error(error);
        installed.emplace(*platform);
        logRoute.emplace(&observer, false);
        stage = std::make_unique<Stage>(StageConfig{dir.path(), "", {}}, heard ? heard : &observer);
        stage->setView(View::create("Bramblewick"));
        view = dynamic_cast<backend::sdl::View*>(stage->view());
    }
    ~SdlBackendTest() override {
        stage.reset();
        installed.reset();
        platform.reset();
        logRoute.reset();
    }

    // Queues a left-button event at window coordinates, where y grows downwards. SDL_Event is a
    // union, so only the member that belongs to the type may be filled in. A motion carries the
    // mask of the buttons held, a press or release names its one button.
    void pushMouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(view->window());
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = SDL_GetWindowID(view->window());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
        }
        // The event only waits in SDL's queue; nothing reaches the observer until runMainLoop
        // takes it out.
        SDL_PushEvent(&e);
    }

    void pushWindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(view->window());
        e.window.event = what;
        SDL_PushEvent(&e);
    }

    TempDir dir;
    RecordingObserver observer;
    std::unique_ptr<backend::sdl::Platform> platform;
    std::optional<Platform::Install> installed;
    std::optional<LogRoute> logRoute;
    std::unique_ptr<Stage> stage;
    // Borrowed from the stage and dangling once the stage is reset. It would be null if the
    // stage's view were of another backend.
    backend::sdl::View* view = nullptr;
};

// Real time as a test decides it, for the loop's clock: the counter moves
// on when the loop sleeps (by what it asked, and the oversleeps of
// `oversleepMs`, taken in turn) and when the test says time passed.
struct FedTime {
    static constexpr Uint64 kFrequency = 1'000'000'000; // nanoseconds, as SDL's on Linux
    Uint64 now = 5 * kFrequency;
    std::vector<double> oversleepMs = {0};
    std::size_t sleeps = 0;

    void pass(double ms) { now += static_cast<Uint64>(ms * 1e6); }
    backend::sdl::LoopTime time() {
        return {[this] { return now; }, kFrequency,
                [this](Uint32 ms) { pass(ms + oversleepMs[sleeps++ % oversleepMs.size()]); }};
    }
};

// A loop told only of its steps.
backend::sdl::LoopHooks stepHooks(std::function<bool()> afterStep) {
    backend::sdl::LoopHooks hooks;
    hooks.afterStep = std::move(afterStep);
    return hooks;
}

} // namespace

TEST_F(SdlBackendTest, TheWindowIsTitledAndThereIsOnlyOne) {
    ASSERT_NE(view, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(view->window()), "Bramblewick");
    EXPECT_EQ(view->frameSize(), Size(1024, 768));
    // The fixture's view holds the one window, so a second request gets null and not another
    // window.
    EXPECT_EQ(platform->createView("again", {}), nullptr);
}

TEST_F(SdlBackendTest, MouseEventsBecomeTouchesInScreenCoordinates) {
    pushMouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    pushMouse(SDL_MOUSEMOTION, 200, 150);
    pushMouse(SDL_MOUSEBUTTONUP, 200, 150);
    int frames = 0;
    EXPECT_EQ(backend::sdl::runMainLoop(*stage, stepHooks([&] { return ++frames < 3; })), 0);
    using Touch = RecordingObserver::TouchCall;
    EXPECT_EQ(observer.touches, (std::vector<Touch>{{TouchPhase::Down, {100, 668}},
                                                    {TouchPhase::Move, {200, 618}},
                                                    {TouchPhase::Up, {200, 618}}}));
}

TEST_F(SdlBackendTest, OnlyALeftPressStartsATouch) {
    SDL_Event right{};
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.windowID = SDL_GetWindowID(view->window());
    right.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&right);
    pushMouse(SDL_MOUSEMOTION, 10, 10); // a drag with no touch down
    pushMouse(SDL_MOUSEBUTTONUP, 10, 10);
    int frames = 0;
    backend::sdl::runMainLoop(*stage, stepHooks([&] { return ++frames < 2; }));
    EXPECT_TRUE(observer.touches.empty());
}

TEST_F(SdlBackendTest, MinimiseAndRestoreSendTheAppToTheBackgroundAndBack) {
    CountingApp app;
    FedTime fed;
    int frames = 0;
    std::vector<std::pair<bool, std::int64_t>> told;
    backend::sdl::LoopHooks hooks;
    hooks.afterFrame = [&] {
        ++frames;
        if (frames == 1) {
            // Minimising sends both; the application hears it once.
            pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
            pushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
        }
        if (frames == 2) {
            fed.pass(260); // away for 15 steps of the clock, and a little more
            pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
        }
        if (frames == 3) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
    hooks.afterStep = [&] { return frames < 100; };
    hooks.lifecycle = [&](bool background, std::int64_t stepsAway) {
        told.emplace_back(background, stepsAway);
        // The hook hears of the change before the application does.
        EXPECT_EQ(app.background + app.foreground, static_cast<int>(told.size()) - 1);
    };
    const int status = backend::sdl::runMainLoop(*stage, std::move(hooks), fed.time());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(frames, 3); // the quit ended the loop before a fourth frame
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 1);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_TRUE(told[0].first);
    EXPECT_FALSE(told[1].first);
    EXPECT_EQ(told[1].second, 15) << "the steps away are the whole steps of the time away";
}

// The window's clock runs whole 1/60 s steps, as headless does, however
// long its frames take: a frame of a quarter of a second runs 15 steps of
// exactly kTicksPerFrame, and a touch goes to the first step after it.
TEST_F(SdlBackendTest, TheWindowsClockRunsWholeStepsAndATouchBelongsToOneStep) {
    stage->start(Layer::makeScene<Layer>("Test"));
    FedTime fed;
    int frames = 0, steps = 0, stepsOfFrame1 = 0;
    std::uint64_t touchedIn = 0;
    backend::sdl::LoopHooks hooks;
    hooks.afterStep = [&] {
        ++steps;
        if (touchedIn == 0 && !observer.touches.empty()) touchedIn = stage->frameCount();
        return true;
    };
    hooks.afterFrame = [&] {
        ++frames;
        if (frames == 1) {
            stepsOfFrame1 = steps;
            pushMouse(SDL_MOUSEBUTTONDOWN, 100, 100);
            fed.pass(300); // a stall
        }
        if (frames == 2) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
    const std::uint64_t before = stage->frameCount();
    const Ticks runBefore = stage->runningTime();
    backend::sdl::runMainLoop(*stage, std::move(hooks), fed.time());
    ASSERT_EQ(frames, 2);
    EXPECT_EQ(steps - stepsOfFrame1, engine::kMostCatchUpSteps) << "the stall is caught up by 0.25 s";
    EXPECT_EQ(stage->frameCount() - before, static_cast<std::uint64_t>(steps));
    EXPECT_EQ(stage->runningTime() - runBefore, steps * kTicksPerFrame);
    EXPECT_EQ(touchedIn, before + stepsOfFrame1 + 1) << "the touch reached the first step after it";
}

// Without vsync the desktop loop keeps a beat of 1/60 s: a frame shows one
// step of the game's clock, never none or two, however its sleeps fall and
// however long its work takes within the beat. The dummy driver's software
// renderer cannot wait for a display, and SDL would only keep a beat of
// whole milliseconds for it: the loop keeps its own. The loop is fed the
// times a loaded machine gives it (late wakes, slow frames, a stall), and
// the test checks what it makes of them.
struct Beat {
    const char* name;
    std::vector<double> workMs;      // each frame's own time, taken in turn
    std::vector<double> oversleepMs; // how late each sleep ends, in turn
    int stallAfter;                  // the frame after which 100 ms more pass; 0: none
    int stallSteps;                  // what the frame after the stall runs
};

void PrintTo(const Beat& b, std::ostream* os) { *os << b.name; }

class SdlBackendBeat : public SdlBackendTest, public ::testing::WithParamInterface<Beat> {};

TEST_P(SdlBackendBeat, WithoutVsyncEachFrameRunsOneStep) {
    const Beat& b = GetParam();
    ASSERT_FALSE(view->device().hasVsync());
    stage->start(Layer::makeScene<Layer>("Test"));
    constexpr int kFrames = 90;
    FedTime fed;
    fed.oversleepMs = b.oversleepMs;
    int steps = 0, stepsBefore = 0;
    std::vector<int> perFrame;
    backend::sdl::LoopHooks hooks;
    hooks.afterStep = [&] {
        ++steps;
        return true;
    };
    hooks.afterFrame = [&] {
        perFrame.push_back(steps - stepsBefore);
        stepsBefore = steps;
        fed.pass(b.workMs[perFrame.size() % b.workMs.size()]);
        if (static_cast<int>(perFrame.size()) == b.stallAfter) fed.pass(100);
        if (perFrame.size() == kFrames) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
    const Uint64 started = fed.now;
    backend::sdl::runMainLoop(*stage, std::move(hooks), fed.time());
    ASSERT_EQ(perFrame.size(), static_cast<std::size_t>(kFrames));
    // The first frame comes as soon as the loop starts: not on the beat.
    std::vector<int> expected(kFrames, 1);
    expected[0] = perFrame[0];
    if (b.stallAfter > 0) expected[static_cast<std::size_t>(b.stallAfter)] = b.stallSteps;
    EXPECT_EQ(perFrame, expected) << "the steps of each frame";
    // The beat keeps real time: 1/60 s a frame, and the stall.
    const double seconds = static_cast<double>(fed.now - started) / FedTime::kFrequency;
    EXPECT_NEAR(seconds, (kFrames - 1) / 60.0 + (b.stallAfter > 0 ? 0.1 : 0), 0.02);
}

INSTANTIATE_TEST_SUITE_P(Beats, SdlBackendBeat,
                         ::testing::Values(
                             // An idle machine: each sleep ends on time.
                             Beat{"SleepsOnTime", {1}, {0}, 0, 0},
                             // A loaded one: sleeps end up to 12 ms late, never adding up.
                             Beat{"LateWakes", {1, 3}, {0, 4, 12, 1, 9, 0, 7}, 0, 0},
                             // Frames that take most of the beat, and late wakes after them.
                             Beat{"SlowFrames", {14, 9, 15}, {0, 2, 1}, 0, 0},
                             // A stall: the frame after it catches up, then the beat starts again.
                             Beat{"Stall", {1}, {0, 5, 2}, 30, 6}),
                         [](const ::testing::TestParamInfo<Beat>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SdlBackendTest, ASnapshotReadsBackTheWindowsFrameAtTheViewsSize) {
    enginetest::writeSolidPng(dir.file("red.png"), 4, 4, {255, 0, 0, 255});
    stage->start(Layer::makeScene<Layer>("Test"));
    auto* sprite = stage->runningLayer()->addChild(Sprite::create("red.png"));
    sprite->setAnchor({0, 0});
    // The picture is 4 pixels square, so factors of 128 and 192 make it 512 by 768. The anchor in
    // its corner makes it grow from the view's corner and not around its centre.
    sprite->setScale(512.0f / 4, 768.0f / 4); // the left half
    stage->frame(kTicksPerFrame);
    const std::string png = dir.file("window.png");
    ASSERT_TRUE(stage->snapshot(png));
    int width = 0, height = 0;
    auto left = enginetest::pixelOf(png, 100, 300, &width, &height);
    ASSERT_TRUE(left);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    EXPECT_EQ((std::array<int, 3>{left->r, left->g, left->b}), (std::array<int, 3>{255, 0, 0}));
    // x = 900 lies past the sprite's edge at 512, so the cleared background shows there.
    auto right = enginetest::pixelOf(png, 900, 300);
    EXPECT_EQ((std::array<int, 3>{right->r, right->g, right->b}), (std::array<int, 3>{0, 0, 0}));
}

// A plain TEST, since the fixture would already have opened a platform on the dummy driver. The
// bad driver name stays in the environment afterwards; the fixture overwrites it each time it is
// constructed.
TEST(SdlPlatform, WithoutADisplayCreateFailsWithSdlsReason) {
    setenv("SDL_VIDEODRIVER", "no-such-display", 1);
    std::string error;
    EXPECT_EQ(backend::sdl::Platform::create(Size(1024, 768), &error), nullptr);
    EXPECT_NE(error.find("cannot open the display: "), std::string::npos) << error;
    // The message has to be longer than its prefix, which shows that SDL's own reason follows.
    EXPECT_GT(error.size(), std::string("cannot open the display: ").size());
}

// The renderer is the long wait of a launch without a GPU; it starts with the
// view, so that the launch can start its own work before it.
TEST(SdlPlatform, TheWindowsRendererStartsWithTheViewNotBefore) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const LogRoute quiet(nullptr, false);
    std::string error;
    auto platform = backend::sdl::Platform::create(Size(1024, 768), &error);
    ASSERT_NE(platform, nullptr) << error;
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 1000 && !window; ++id)
        window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(SDL_GetRenderer(window), nullptr);
    auto view = platform->createView("Bramblewick", {});
    ASSERT_NE(view, nullptr) << platform->viewError();
    EXPECT_NE(SDL_GetRenderer(window), nullptr);
    EXPECT_TRUE(platform->viewError().empty());
    view.reset();
    platform.reset();
}

TEST_F(SdlBackendTest, AResizedWindowLetterboxesTheViewAndTouchesFollow) {
    SDL_SetWindowSize(view->window(), 2048, 768);
    pushMouse(SDL_MOUSEBUTTONDOWN, 100, 100); // in the left bar: no touch
    pushMouse(SDL_MOUSEBUTTONUP, 100, 100);
    pushMouse(SDL_MOUSEBUTTONDOWN, 512 + 100, 100);
    pushMouse(SDL_MOUSEBUTTONUP, 2000, 700); // a drag may end in the bar
    int frames = 0;
    backend::sdl::runMainLoop(*stage, stepHooks([&] { return ++frames < 2; }));
    EXPECT_EQ(view->frameSize(), Size(1024, 768));
    EXPECT_EQ(view->device().letterbox(), Rect(512, 0, 1024, 768));
    using Touch = RecordingObserver::TouchCall;
    EXPECT_EQ(observer.touches,
              (std::vector<Touch>{{TouchPhase::Down, {100, 668}}, {TouchPhase::Up, {1488, 68}}}));
}

// A page holds the game while a file the next screen needs is on its way:
// the touch that asked for it and the touches after it are kept back, no
// step runs and no time of the wait is counted, and after resume() the
// touches reach the next step as if they had just come.
TEST_F(SdlBackendTest, AHeldTouchWaitsWithTheClockAndReachesTheStepAfterTheResume) {
    stage->start(Layer::makeScene<Layer>("Test"));
    FedTime fed;
    bool holdTouches = true;
    int heldAt = 0;
    backend::sdl::LoopHooks hooks;
    hooks.holdTouchDown = [&](Point at) {
        heldAt = static_cast<int>(at.x);
        return holdTouches;
    };
    auto loop = backend::sdl::FrameLoop::create(*stage, std::move(hooks),
                                                backend::sdl::FrameLoop::Visibility::Caller, fed.time());
    ASSERT_TRUE(loop);
    fed.pass(17);
    ASSERT_TRUE(loop->frame());
    const std::uint64_t frames = stage->frameCount();
    const Ticks ran = stage->runningTime();
    pushMouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    pushMouse(SDL_MOUSEBUTTONUP, 100, 100);
    fed.pass(17);
    ASSERT_TRUE(loop->frame());
    EXPECT_TRUE(loop->held());
    EXPECT_EQ(heldAt, 100);
    fed.pass(5000); // the wait
    ASSERT_TRUE(loop->frame());
    EXPECT_EQ(stage->frameCount(), frames) << "a step ran while held";
    EXPECT_TRUE(observer.touches.empty()) << "a held touch reached the game";

    holdTouches = false;
    loop->resume();
    EXPECT_FALSE(loop->held());
    fed.pass(17);
    ASSERT_TRUE(loop->frame());
    EXPECT_EQ(stage->frameCount(), frames + 1) << "the wait was counted as the game's time";
    EXPECT_EQ(stage->runningTime(), ran + kTicksPerFrame);
    ASSERT_EQ(observer.touches.size(), 2u);
    EXPECT_EQ(observer.touches[0].phase, TouchPhase::Down);
    EXPECT_EQ(observer.touches[1].phase, TouchPhase::Up);
}

// A hold asked before a step stops the frame's steps there; the game is
// where it was until resume(), and goes on from there.
TEST_F(SdlBackendTest, AHoldBeforeAStepStopsTheStepsUntilTheResume) {
    stage->start(Layer::makeScene<Layer>("Test"));
    FedTime fed;
    std::uint64_t holdFrom = 0;
    backend::sdl::LoopHooks hooks;
    hooks.holdStep = [&] { return holdFrom != 0 && stage->frameCount() >= holdFrom; };
    auto loop = backend::sdl::FrameLoop::create(*stage, std::move(hooks),
                                                backend::sdl::FrameLoop::Visibility::Caller, fed.time());
    ASSERT_TRUE(loop);
    fed.pass(17);
    ASSERT_TRUE(loop->frame());
    holdFrom = stage->frameCount() + 2;
    fed.pass(100); // six steps' worth: the hold comes after two
    ASSERT_TRUE(loop->frame());
    EXPECT_TRUE(loop->held());
    EXPECT_EQ(stage->frameCount(), holdFrom);
    fed.pass(3000);
    ASSERT_TRUE(loop->frame());
    EXPECT_EQ(stage->frameCount(), holdFrom);
    const std::uint64_t heldAt = holdFrom;
    holdFrom = 0;
    loop->resume();
    fed.pass(17);
    ASSERT_TRUE(loop->frame());
    EXPECT_EQ(stage->frameCount(), heldAt + 1) << "the wait was counted as the game's time";
}

// --- the view's input: the wheel, a right or middle drag, the zoom keys,
// a second finger and the first finger's wait for it ---

namespace {

std::string pointText(Point p) {
    char text[64];
    std::snprintf(text, sizeof text, "%g,%g", p.x, p.y);
    return text;
}

// A screen that writes down what it hears, each with the step it came in
// (the stage's frame count then); it waits for a second finger left of
// x = 500 only.
struct Listener : Layer {
    const Stage* stage = nullptr;
    std::string heard;
    bool build() override {
        if (!Layer::build()) return false;
        listenToTouches(true);
        return true;
    }
    void hear(const std::string& what) {
        heard += "f" + std::to_string(stage->frameCount()) + " " + what + "; ";
    }
    bool touchDown(Touch* t) override {
        hear("down " + pointText(t->location()));
        return true;
    }
    void touchMove(Touch* t) override { hear("move " + pointText(t->location())); }
    void touchUp(Touch* t) override { hear("up " + pointText(t->location())); }
    void zoomBy(float factor, Point at) override {
        char text[64];
        std::snprintf(text, sizeof text, "zoom %.4g at %s", factor, pointText(at).c_str());
        hear(text);
    }
    void panBy(Point delta) override { hear("pan " + pointText(delta)); }
    void zoomKey(ZoomKey key) override {
        hear(key == ZoomKey::In ? "key in" : key == ZoomKey::Out ? "key out" : "key 0");
    }
    bool waitsForSecondFinger(Point p) const override { return p.x < 500; }
};

class SdlInputTest : public SdlBackendTest {
protected:
    explicit SdlInputTest(Observer* heard = nullptr) : SdlBackendTest(heard) {
        stage->start(Layer::makeScene<Listener>("Test"));
        listener = dynamic_cast<Listener*>(stage->runningLayer());
        listener->stage = stage.get();
    }

    Uint32 windowID() const { return SDL_GetWindowID(view->window()); }

    void pushButton(Uint32 type, Uint8 button, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = windowID();
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    void pushMotion(int x, int y, Uint32 state) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = windowID();
        e.motion.state = state;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }
    void pushWheel(float steps, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = windowID();
        e.wheel.y = static_cast<Sint32>(steps);
        e.wheel.preciseY = steps;
        e.wheel.direction = direction;
        SDL_PushEvent(&e);
    }
    void pushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = windowID();
        e.key.state = SDL_PRESSED;
        e.key.repeat = repeat;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    // A finger at view pixels (y down), as SDL normalises it to the view.
    void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x / 1024;
        e.tfinger.y = y / 768;
        e.tfinger.windowID = windowID();
        SDL_PushEvent(&e);
    }

    // A loop on fed time, told of nothing; each frame() after 17 ms runs
    // one step.
    std::unique_ptr<backend::sdl::FrameLoop> makeLoop(backend::sdl::LoopHooks hooks = {}) {
        auto loop = backend::sdl::FrameLoop::create(*stage, std::move(hooks),
                                                    backend::sdl::FrameLoop::Visibility::Caller, fed.time());
        EXPECT_TRUE(loop);
        return loop;
    }
    // A frame after `ms` of fed time; the frame its steps came to.
    std::uint64_t frameAfter(const std::unique_ptr<backend::sdl::FrameLoop>& loop, double ms) {
        fed.pass(ms);
        EXPECT_TRUE(loop->frame());
        return stage->frameCount();
    }
    std::string f(std::uint64_t frame) const { return "f" + std::to_string(frame) + " "; }

    FedTime fed;
    Listener* listener = nullptr;
};

} // namespace

// The wheel (and a trackpad's pinch, which SDL hands in as one) zooms at
// the pointer, 1.25 times a notch, a fraction of a notch by its fraction;
// a flipped wheel's steps are turned back; over the letterbox bars it does
// nothing. The zoom goes to the next step, as a touch would.
TEST_F(SdlInputTest, TheWheelZoomsAtThePointer) {
    auto loop = makeLoop();
    const std::uint64_t start = frameAfter(loop, 17);
    pushMotion(300, 200, 0);
    pushWheel(1);
    pushWheel(-2);
    pushWheel(0.5f);
    pushWheel(1, SDL_MOUSEWHEEL_FLIPPED);
    pushMotion(1000, 700, 0);
    pushWheel(0); // a sideways scroll: no zoom
    pushWheel(1);
    const std::uint64_t next = frameAfter(loop, 17);
    ASSERT_EQ(next, start + 1);
    EXPECT_EQ(listener->heard, f(next) + "zoom 1.25 at 300,568; " + f(next) + "zoom 0.64 at 300,568; " +
                                   f(next) + "zoom 1.118 at 300,568; " + f(next) + "zoom 0.8 at 300,568; " +
                                   f(next) + "zoom 1.25 at 1000,68; ");
    EXPECT_TRUE(observer.touches.empty()) << "a wheel is no touch";

    listener->heard.clear();
    SDL_SetWindowSize(view->window(), 2048, 768); // bars of 512 each side
    pushMotion(100, 100, 0);
    pushWheel(1);
    pushMotion(512 + 100, 100, 0);
    pushWheel(1);
    const std::uint64_t after = frameAfter(loop, 17);
    EXPECT_EQ(listener->heard, f(after) + "zoom 1.25 at 100,668; ") << "over a bar the wheel does nothing";
}

// A drag with the right or the middle button pans by its motion (view
// pixels, y up) and is no touch; a drag with the left button is the touch
// it always was, and no pan.
TEST_F(SdlInputTest, ARightOrMiddleDragPansAndALeftDragIsATouch) {
    struct Case {
        Uint8 button;
        Uint32 mask;
        const char* heard;
    };
    const Case cases[] = {
        {SDL_BUTTON_RIGHT, SDL_BUTTON_RMASK, "pan 30,20; pan 20,-10; pan 5,0; "},
        {SDL_BUTTON_MIDDLE, SDL_BUTTON_MMASK, "pan 30,20; pan 20,-10; pan 5,0; "},
        {SDL_BUTTON_LEFT, SDL_BUTTON_LMASK, "down 100,668; move 130,688; move 150,678; up 155,678; "},
    };
    auto loop = makeLoop();
    frameAfter(loop, 17);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.button));
        listener->heard.clear();
        observer.touches.clear();
        pushButton(SDL_MOUSEBUTTONDOWN, c.button, 100, 100);
        pushMotion(130, 80, c.mask);
        pushMotion(150, 90, c.mask);
        pushButton(SDL_MOUSEBUTTONUP, c.button, 155, 90);
        pushMotion(300, 300, c.mask); // after the release: nothing
        const std::uint64_t next = frameAfter(loop, 17);
        std::string expected;
        for (std::string rest = c.heard; !rest.empty();) {
            const std::size_t end = rest.find("; ") + 2;
            expected += f(next) + rest.substr(0, end);
            rest.erase(0, end);
        }
        EXPECT_EQ(listener->heard, expected);
        EXPECT_EQ(observer.touches.empty(), c.button != SDL_BUTTON_LEFT);
    }
    // A release the window never heard (off it): the next motion without
    // the button ends the pan.
    listener->heard.clear();
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 100);
    pushMotion(110, 100, 0);
    pushMotion(120, 100, SDL_BUTTON_RMASK);
    const std::uint64_t next = frameAfter(loop, 17);
    EXPECT_EQ(listener->heard, "") << next;
}

// '+' (also '=', '+' being Shift and '=' on most keyboards, and the
// keypad's), '-' and '0' (and the keypad's) are the zoom keys, held ones
// repeating; with Ctrl, Alt or the system key they are not, nor is any
// other key.
TEST_F(SdlInputTest, TheZoomKeys) {
    struct Case {
        SDL_Keycode key;
        Uint16 mod;
        Uint8 repeat;
        const char* heard; // empty: nothing
    };
    const Case cases[] = {
        {SDLK_PLUS, KMOD_NONE, 0, "key in"},
        {SDLK_EQUALS, KMOD_NONE, 0, "key in"},
        {SDLK_EQUALS, KMOD_LSHIFT, 0, "key in"},
        {SDLK_KP_PLUS, KMOD_NUM, 0, "key in"},
        {SDLK_PLUS, KMOD_NONE, 1, "key in"},
        {SDLK_MINUS, KMOD_NONE, 0, "key out"},
        {SDLK_KP_MINUS, KMOD_NONE, 0, "key out"},
        {SDLK_0, KMOD_NONE, 0, "key 0"},
        {SDLK_KP_0, KMOD_NUM, 0, "key 0"},
        {SDLK_EQUALS, KMOD_LCTRL, 0, ""},
        {SDLK_0, KMOD_RCTRL, 0, ""},
        {SDLK_MINUS, KMOD_LALT, 0, ""},
        {SDLK_PLUS, KMOD_LGUI, 0, ""},
        {SDLK_a, KMOD_NONE, 0, ""},
        {SDLK_1, KMOD_NONE, 0, ""},
    };
    auto loop = makeLoop();
    frameAfter(loop, 17);
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key) + std::string(" mod ") + std::to_string(c.mod));
        listener->heard.clear();
        pushKey(c.key, c.mod, c.repeat);
        const std::uint64_t next = frameAfter(loop, 17);
        EXPECT_EQ(listener->heard, *c.heard ? f(next) + c.heard + "; " : std::string());
    }
    EXPECT_TRUE(observer.touches.empty());
}

// Two fingers within 100 ms on the play area: the first finger's down
// waits, and both downs reach the stage in the same step, which makes a
// pinch of them: the game hears no tap, and the fingers' motion zooms and
// pans the view. A third finger is ignored, and lifting both ends it.
TEST_F(SdlInputTest, TwoFingersWithinTheWaitArePinchNotTap) {
    auto loop = makeLoop();
    frameAfter(loop, 17);
    pushFinger(SDL_FINGERDOWN, 1, 200, 300);
    frameAfter(loop, 17);
    frameAfter(loop, 17);
    EXPECT_TRUE(observer.touches.empty()) << "the first down did not wait";
    fed.pass(60); // 94 ms since the first finger
    pushFinger(SDL_FINGERDOWN, 2, 400, 300);
    pushFinger(SDL_FINGERDOWN, 3, 600, 300); // a third: ignored
    const std::uint64_t both = frameAfter(loop, 0);
    ASSERT_EQ(observer.touches.size(), 1u) << "the first down reached the stage with the second";
    EXPECT_EQ(observer.touches[0], (RecordingObserver::TouchCall{TouchPhase::Down, {200, 468}}));
    EXPECT_EQ(listener->heard, "") << "the pinch's first finger was a tap";
    pushFinger(SDL_FINGERMOTION, 2, 500, 300); // apart by 300 from 200: x1.5
    pushFinger(SDL_FINGERMOTION, 3, 700, 300);
    pushFinger(SDL_FINGERMOTION, 1, 200, 250); // both move up by 50... the first
    const std::uint64_t moved = frameAfter(loop, 17);
    EXPECT_EQ(listener->heard, f(moved) + "zoom 1.5 at 300,468; " + f(moved) + "pan 50,0; " + f(moved) +
                                   "zoom 1.014 at 350,468; " + f(moved) + "pan 0,25; ")
        << "after both downs in " << both;
    listener->heard.clear();
    pushFinger(SDL_FINGERUP, 3, 700, 300);
    pushFinger(SDL_FINGERUP, 1, 200, 250);
    pushFinger(SDL_FINGERUP, 2, 500, 300);
    frameAfter(loop, 17);
    EXPECT_EQ(listener->heard, "") << "the gesture's ups are no touch";
    // Afterwards a finger on its own is a tap again (after its wait).
    pushFinger(SDL_FINGERDOWN, 4, 600, 300);
    pushFinger(SDL_FINGERUP, 4, 600, 300);
    const std::uint64_t tap = frameAfter(loop, 17);
    EXPECT_EQ(listener->heard, f(tap) + "down 600,468; " + f(tap) + "up 600,468; ");
}

// One finger on the play area: its down waits for a second finger, 100 ms
// of the loop's time at most, and goes at once when the finger moves or
// lifts first; outside the play area, and from the mouse, it goes at once.
TEST_F(SdlInputTest, OneFingersDownWaitsAtMost100MsAndOnlyOnThePlayArea) {
    struct Case {
        const char* what;
        float x;                // the play area waits left of 500
        std::vector<double> ms; // fed time before each frame; the first hears the down
        int then;               // after the frames: 0 nothing, 1 a move, 2 an up
        std::size_t heardAfter; // the frame (1-based) after which the down is heard
    };
    const Case cases[] = {
        {"the wait runs out at 100 ms", 200, {17, 17, 17, 17, 17, 17, 15}, 0, 7},
        {"not a moment before", 200, {17, 17, 17, 17, 17, 17, 14.9}, 0, 0},
        {"a lift ends the wait", 200, {17}, 2, 1},
        {"a move ends the wait", 200, {17}, 1, 1},
        {"outside the play area it goes at once", 700, {17}, 0, 1},
    };
    auto loop = makeLoop();
    frameAfter(loop, 17);
    SDL_FingerID finger = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        observer.touches.clear();
        ++finger;
        pushFinger(SDL_FINGERDOWN, finger, c.x, 300);
        std::size_t heardAfter = 0;
        for (std::size_t i = 0; i < c.ms.size(); ++i) {
            if (i + 1 == c.ms.size() && c.then == 1) pushFinger(SDL_FINGERMOTION, finger, c.x + 5, 300);
            if (i + 1 == c.ms.size() && c.then == 2) pushFinger(SDL_FINGERUP, finger, c.x, 300);
            frameAfter(loop, c.ms[i]);
            if (heardAfter == 0 && !observer.touches.empty()) heardAfter = i + 1;
        }
        EXPECT_EQ(heardAfter, c.heardAfter);
        if (c.heardAfter) {
            ASSERT_FALSE(observer.touches.empty());
            EXPECT_EQ(observer.touches[0], (RecordingObserver::TouchCall{TouchPhase::Down, {c.x, 468}}));
            if (c.then) {
                EXPECT_EQ(observer.touches.size(), 2u) << "its move or up in the same step";
            }
        }
        if (c.then != 2) pushFinger(SDL_FINGERUP, finger, c.x, 300);
        frameAfter(loop, 17);
    }
    // The mouse's press on the play area goes at once.
    observer.touches.clear();
    listener->heard.clear();
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 300);
    const std::uint64_t next = frameAfter(loop, 17);
    EXPECT_EQ(listener->heard, f(next) + "down 200,468; ");
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 200, 300);
    frameAfter(loop, 17);
}

// A page's hold for a file (LoopHooks::holdTouchDown) keeps back the view's
// input after the held touch too, and gives all of it to the step after
// the resume in the order it came.
TEST_F(SdlInputTest, AHoldKeepsTheViewsInputBackInOrder) {
    bool holdTouches = true;
    backend::sdl::LoopHooks hooks;
    hooks.holdTouchDown = [&](Point) { return holdTouches; };
    auto loop = makeLoop(std::move(hooks));
    frameAfter(loop, 17);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 700, 300);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 700, 300);
    pushMotion(600, 300, 0);
    pushWheel(1);
    pushKey(SDLK_MINUS);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 600, 300);
    pushMotion(610, 300, SDL_BUTTON_RMASK);
    const std::uint64_t heldAt = frameAfter(loop, 17);
    EXPECT_TRUE(loop->held());
    frameAfter(loop, 3000);
    EXPECT_EQ(stage->frameCount(), heldAt);
    EXPECT_EQ(listener->heard, "");
    holdTouches = false;
    loop->resume();
    const std::uint64_t next = frameAfter(loop, 17);
    EXPECT_EQ(listener->heard, f(next) + "down 700,468; " + f(next) + "up 700,468; " + f(next) +
                                   "zoom 1.25 at 600,468; " + f(next) + "key out; " + f(next) + "pan 10,0; ");
}

// --record hears the stage (the trace's listeners, as the window's run
// wires them): a finger's down that waited is recorded at the step it was
// delivered, not when the finger landed, and a pinch's two downs in one
// step, so that the replay gives the game what it had.
namespace {
struct WithTrace {
    TraceWriter trace;
};
class SdlRecordTest : public WithTrace, public SdlInputTest {
protected:
    SdlRecordTest() : SdlInputTest(&trace) {}
    ~SdlRecordTest() override { stage.reset(); }
};
} // namespace

TEST_F(SdlRecordTest, ARecordingStoresAWaitedTouchAtTheStepItWasDelivered) {
    Recorder recording;
    std::string error;
    const std::string path = dir.file("recorded.txt");
    ASSERT_TRUE(recording.open(path, &error)) << error;
    trace.attach(stage.get());
    const auto clock = [&] { return Recorder::Clock{stage->frameCount(), 0}; };
    trace.setTouchListener([&](TouchPhase phase, Point at) { recording.touch(clock(), phase, at); });
    trace.setViewInputListener([&](const ViewInput& input) { recording.viewInput(clock(), input); });
    recording.launch(1024, 768, 0, {});
    {
        auto loop = makeLoop();
        frameAfter(loop, 17);
        pushFinger(SDL_FINGERDOWN, 1, 200, 300);
        std::uint64_t delivered = 0;
        for (int i = 0; i < 10 && listener->heard.empty(); ++i)
            delivered = frameAfter(loop, 17);
        ASSERT_NE(listener->heard, "") << "the down never came";
        pushFinger(SDL_FINGERUP, 1, 200, 300);
        frameAfter(loop, 17);
        pushFinger(SDL_FINGERDOWN, 2, 200, 300);
        frameAfter(loop, 17);
        pushFinger(SDL_FINGERDOWN, 3, 400, 300);
        frameAfter(loop, 17);
        pushFinger(SDL_FINGERUP, 2, 200, 300);
        pushFinger(SDL_FINGERUP, 3, 400, 300);
        frameAfter(loop, 17);
        ASSERT_TRUE(recording.finish(clock()));
        trace.setTouchListener(nullptr);
        trace.setViewInputListener(nullptr);
        trace.attach(nullptr);
        stage.reset();

        // The script's lines after the launch: each wait as frames.
        std::ifstream in(path);
        std::string line, lines;
        std::uint64_t waited = 0, downAt = 0;
        while (std::getline(in, line)) {
            if (line.rfind("wait ", 0) == 0) {
                const long frames = std::lround(std::stod(line.substr(5)) * 60);
                waited += static_cast<std::uint64_t>(frames);
                lines += "wait " + std::to_string(frames) + "; ";
            } else if (line.rfind("down", 0) == 0 || line.rfind("up", 0) == 0) {
                if (downAt == 0) downAt = waited;
                lines += line + "; ";
            }
        }
        // A line is given to the game at the start of the frame after it.
        EXPECT_EQ(downAt + 1, delivered) << lines;
        EXPECT_NE(lines.find("down 200 468; wait 1; up 200 468; wait 2; down 200 468; down2 400 468; wait 1; "
                             "up 200 468; up2 400 468; "),
                  std::string::npos)
            << lines;
    }
}

// Other input while a first finger waits (a key, the wheel) lets the
// waiting down go first: the stage hears them in the order they came.
TEST_F(SdlInputTest, InputWhileAFingerWaitsComesAfterItsDown) {
    auto loop = makeLoop();
    frameAfter(loop, 17);
    pushFinger(SDL_FINGERDOWN, 1, 200, 300);
    frameAfter(loop, 17);
    EXPECT_EQ(listener->heard, "") << "the down did not wait";
    pushKey(SDLK_PLUS);
    const std::uint64_t next = frameAfter(loop, 17);
    EXPECT_EQ(listener->heard, f(next) + "down 200,468; " + f(next) + "key in; ");
    pushFinger(SDL_FINGERUP, 1, 200, 300);
    frameAfter(loop, 17);
}
