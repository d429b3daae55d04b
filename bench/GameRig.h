// The real game in this process on the null drawing device, for the
// benchmarks and the allocation test: any screen built fresh and warmed up,
// touches and named-node taps, and frames of the fixed 1/60 s step.
#pragma once

#include "Stage.h"
#include "Globals.h"
#include "Layer.h"
#include "Log.h"
#include "Screens.h"
#include "backend/headless/Platform.h"
#include "backend/null/Platform.h"
#include "backend/null/RenderDevice.h"

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace bwbench {

enum class Screen { Loading, Home, LevelSelect, Play, Pause, Evidence, LineUp };

// One screen as measured: how long it is warmed up (the home screen's smoke
// lives six seconds before its effect is full; the line-up shows its popup
// after four), and for how many frames it stays itself before it must be
// built again (the loading screen moves on after ten seconds).
struct ScreenCase {
    const char* name;
    Screen screen;
    int level;
    int warmUpFrames;
    int framesItLasts;
};

inline constexpr int kForever = 1 << 30;

inline constexpr std::array<ScreenCase, 16> kScreenCases{{
    {"loading", Screen::Loading, 0, 30, 560},
    {"home", Screen::Home, 0, 420, kForever},
    {"level_select", Screen::LevelSelect, 0, 60, kForever},
    {"play_1", Screen::Play, 1, 60, kForever},
    {"play_2", Screen::Play, 2, 60, kForever},
    {"play_3", Screen::Play, 3, 60, kForever},
    {"play_4", Screen::Play, 4, 60, kForever},
    {"play_5", Screen::Play, 5, 60, kForever},
    {"play_6", Screen::Play, 6, 60, kForever},
    {"play_7", Screen::Play, 7, 60, kForever},
    {"play_8", Screen::Play, 8, 60, kForever},
    {"play_9", Screen::Play, 9, 60, kForever},
    {"play_10", Screen::Play, 10, 60, kForever},
    {"pause_popup", Screen::Pause, 1, 60, kForever},
    {"evidence", Screen::Evidence, 1, 60, kForever},
    {"line_up", Screen::LineUp, 1, 300, kForever},
}};

// The headless drawing device under the game: the null device, or the
// software one that keeps every image's pixels for snapshots.
enum class Device { Null, Software };

class GameRig {
public:
    explicit GameRig(const std::string& assets, Device kind = Device::Null, engine::Size view = {1024, 768}) {
        if (kind == Device::Null)
            platform_ = std::make_unique<backend::null::Platform>(view);
        else
            platform_ = std::make_unique<backend::headless::Platform>(view);
        engine::Platform::install(platform_.get());
        engine::setLogToStderr(false);
        stage_ = std::make_unique<engine::Stage>(engine::StageConfig{assets, ""}, nullptr);
        stage_->setView(engine::View::create("Bramblewick"));
        MUSIC = 1;
        HINTS = 2;
        score = 0;
        LEVEL = 0;
    }
    ~GameRig() {
        stage_.reset();
        engine::setLogToStderr(true);
        engine::Platform::install(nullptr);
    }
    GameRig(const GameRig&) = delete;
    GameRig& operator=(const GameRig&) = delete;

    engine::Stage& stage() { return *stage_; }
    // The null device; nullptr over the software one.
    backend::null::RenderDevice* nullDevice() {
        return dynamic_cast<backend::null::RenderDevice*>(&stage_->view()->device());
    }

    // Told the wall time of every frame that runs, when set.
    std::function<void(double milliseconds)> onFrame;

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            if (!onFrame) {
                stage_->frame(engine::kTicksPerFrame);
                continue;
            }
            const auto started = std::chrono::steady_clock::now();
            stage_->frame(engine::kTicksPerFrame);
            onFrame(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                        .count());
        }
    }
    void tap(engine::Point at) {
        stage_->queueTouch(engine::TouchPhase::Down, at);
        frames(1);
        stage_->queueTouch(engine::TouchPhase::Up, at);
        frames(1);
    }
    // The last node of that name in drawing order, as the harness's tapnode.
    engine::Node* named(const std::string& name) const {
        engine::Node* found = nullptr;
        if (engine::Layer* layer = stage_->runningLayer())
            layer->forEachDescendant([&](engine::Node& node) {
                if (node.name() == name) found = &node;
            });
        return found;
    }
    bool tapNode(const std::string& name) {
        engine::Node* node = named(name);
        if (!node) return false;
        const engine::Rect box = node->boxIn(stage_->runningLayer());
        tap({box.midX(), box.midY()});
        return true;
    }

    // The screen built afresh in place of whatever ran, then warmed up.
    void show(const ScreenCase& c) {
        LEVEL = c.level;
        score = 0;
        stage_->start(build(c.screen));
        frames(c.warmUpFrames);
        if (c.screen == Screen::Pause) tapNode("pauseButton");
        shownAt_ = stage_->frameCount();
        shown_ = &c;
    }
    // Whether the screen last shown is still the one running, unchanged in kind.
    bool stillShowing() const {
        return shown_ && !stage_->isFading() &&
               stage_->frameCount() - shownAt_ + static_cast<std::uint64_t>(shown_->warmUpFrames) <
                   static_cast<std::uint64_t>(shown_->framesItLasts);
    }

    static std::unique_ptr<engine::Scene> build(Screen screen) {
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

private:
    std::unique_ptr<engine::Platform> platform_;
    std::unique_ptr<engine::Stage> stage_;
    const ScreenCase* shown_ = nullptr;
    std::uint64_t shownAt_ = 0;
};

} // namespace bwbench
