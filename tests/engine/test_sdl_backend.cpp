// The window backend, on SDL's dummy video and audio drivers so that it runs
// without a display: the frame loop turns mouse events into touches in the
// view's coordinates and window events into background and foreground, and
// a snapshot reads back what the window draws.
#include "backends/sdl/MainLoop.h"
#include "backends/sdl/SdlPlatform.h"
#include "backends/sdl/SdlView.h"
#include "engine/Application.h"
#include "engine/Layer.h"
#include "engine/Limits.h"
#include "engine/Sprite.h"
#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace engine;
using enginetest::RecordingObserver;
using enginetest::TempDir;

namespace {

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
    SdlBackendTest() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        platform = backend::sdl::Platform::create(Size(1024, 768), &error);
        if (!platform) throw std::runtime_error(error);
        installed.emplace(*platform);
        logRoute.emplace(&observer, false);
        stage = std::make_unique<Stage>(StageConfig{dir.path(), "", {}}, &observer);
        stage->setView(View::create("Bramblewick"));
        view = dynamic_cast<backend::sdl::View*>(stage->view());
    }
    ~SdlBackendTest() override {
        stage.reset();
        installed.reset();
        platform.reset();
        logRoute.reset();
    }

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
    auto right = enginetest::pixelOf(png, 900, 300);
    EXPECT_EQ((std::array<int, 3>{right->r, right->g, right->b}), (std::array<int, 3>{0, 0, 0}));
}

TEST(SdlPlatform, WithoutADisplayCreateFailsWithSdlsReason) {
    setenv("SDL_VIDEODRIVER", "no-such-display", 1);
    std::string error;
    EXPECT_EQ(backend::sdl::Platform::create(Size(1024, 768), &error), nullptr);
    EXPECT_NE(error.find("cannot open the display: "), std::string::npos) << error;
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
