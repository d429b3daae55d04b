/*
 * Sets up a game on a headless platform and drives it frame by frame: taps, gestures, warm-ups and
 * autoplay moves all advance the stage through frames(), one fixed tick at a time. show() puts a
 * new scene on the stage and notes the frame count, which stillShowing() later holds against the
 * case's lifetime. Part of the game's state lies in globals, so rigs in one process share it.
 */
#include "rig/GameRig.h"

#include "app/PlayerMoves.h"
#include "backends/headless/HeadlessPlatform.h"
#include "backends/null/NullPlatform.h"
#include "backends/null/NullRenderDevice.h"
#include "engine/Log.h"
#include "game/Globals.h"
#include "game/Screens.h"

#include <chrono>
#include <cstdio>

namespace bwrig {

GameRig::GameRig(const std::string& assets, Device kind, engine::Size view) {
    if (kind == Device::Null)
        platform_ = std::make_unique<backend::null::Platform>(view);
    else
        platform_ = std::make_unique<backend::headless::Platform>(view);
    // Must come before View::create(), which asks for the current platform and gives nullptr when
    // there is none.
    installed_.emplace(*platform_);
    quiet_.emplace(nullptr, false);
    stage_ = std::make_unique<engine::Stage>(engine::StageConfig{assets, "", {}}, nullptr);
    stage_->setView(engine::View::create("Bramblewick"));
    // These globals outlive a rig, so each new one sets them again rather than start from what the
    // last left.
    MUSIC = 1;
    HINTS = 2;
    score = 0;
    LEVEL = 0;
}

// Takes things down in the reverse order of the constructor. The platform itself goes last, as a
// member, after the installation that refers to it.
GameRig::~GameRig() {
    stage_.reset();
    quiet_.reset();
    installed_.reset();
}

backend::null::RenderDevice* GameRig::nullDevice() {
    return dynamic_cast<backend::null::RenderDevice*>(&stage_->view()->device());
}

void GameRig::frames(int n) {
    for (int i = 0; i < n; ++i) {
        if (!onFrame) {
            stage_->frame(engine::kTicksPerFrame);
            continue;
        }
        const auto started = std::chrono::steady_clock::now();
        stage_->frame(engine::kTicksPerFrame);
        onFrame(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    }
}

// Down and up each get a frame of their own, so a tap costs two frames.
void GameRig::tap(engine::Point at) {
    stage_->queueTouch(engine::TouchPhase::Down, at);
    frames(1);
    stage_->queueTouch(engine::TouchPhase::Up, at);
    frames(1);
}

engine::Node* GameRig::named(const std::string& name) const {
    engine::Layer* layer = stage_->runningLayer();
    return layer ? layer->lastDescendantNamed(name) : nullptr;
}

bool GameRig::tapNode(const std::string& name) {
    engine::Layer* layer = stage_->runningLayer();
    const std::optional<engine::Rect> box = layer ? boxOf(*layer, name) : std::nullopt;
    // No running layer or no box for the name: nothing is touched and no frame runs.
    if (!box) return false;
    tap({box->midX(), box->midY()});
    return true;
}

void GameRig::perform(const Gesture& gesture) {
    GestureRunner finger(*stage_);
    finger.start(gesture);
    while (!finger.idle()) {
        finger.beforeFrame();
        frames(1);
        finger.afterFrame();
    }
}

bool GameRig::playUntil(PlayerMoves& moves, const std::function<bool()>& done, int level) {
    // The longest a screen keeps a player waiting is the loading screen's
    // bar, about 11 s, as the autoplay knows.
    constexpr int kStallFrames = 60 * 60;
    int framesWithoutMove = 0;
    while (!done()) {
        if (const std::optional<Gesture> gesture = moves.next(*stage_, level)) {
            perform(*gesture);
            framesWithoutMove = 0;
            continue;
        }
        // Only idle frames in a row count, as a move resets the counter. With a limit of 3600,
        // that many idle frames run and the next refusal gives up.
        if (++framesWithoutMove > kStallFrames) {
            std::fprintf(stderr, "game rig: stuck on %s at frame %llu: a minute of game time with no move\n",
                         std::string(runningScreenName(*stage_)).c_str(),
                         static_cast<unsigned long long>(stage_->frameCount()));
            return false;
        }
        frames(1);
    }
    return true;
}

void GameRig::show(const ScreenCase& c) {
    // build() is told only the screen, so the level has to reach the scene through this global.
    LEVEL = c.level;
    score = 0;
    stage_->start(build(c.screen));
    frames(c.warmUpFrames);
    // Warm means decoded: a screen also has pictures decoded ahead of the
    // moment it shows them (the pause popup's), which a loaded machine's
    // decoding thread may still hold after the warm-up.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (stage_->images().pendingCount() > 0 && std::chrono::steady_clock::now() < giveUp)
        stage_->images().advanceDecoding(1); // each call waits a few milliseconds at most
    // Pause is built as the play scene; this tap opens its popup. Its two frames run before
    // shownAt_ is read, so they do not count.
    if (c.screen == Screen::Pause) tapNode("pauseButton");
    shownAt_ = stage_->frameCount();
    // Only the address is kept: the case must outlive its use by stillShowing(), as the entries of
    // kScreenCases do.
    shown_ = &c;
}

// False before the first show(). The warm-up counts towards the lifetime: loading warms up for 30
// frames of its 560, so it holds for fewer than 530 frames after show().
bool GameRig::stillShowing() const {
    return shown_ && !stage_->isFading() &&
           stage_->frameCount() - shownAt_ + static_cast<std::uint64_t>(shown_->warmUpFrames) <
               static_cast<std::uint64_t>(shown_->framesItLasts);
}

std::unique_ptr<engine::Scene> GameRig::build(Screen screen) {
    switch (screen) {
    case Screen::Loading:
        return makeLoadingScene();
    case Screen::Home:
        return makeHomeScene();
    case Screen::LevelSelect:
        return makeLevelSelectScene();
    case Screen::Play:
    case Screen::Pause:
        return makePlayScene();
    case Screen::Evidence:
        return makeEvidenceScene();
    case Screen::LineUp:
        return makeLineUpScene();
    }
    return nullptr;
}

} // namespace bwrig
