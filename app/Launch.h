// One run of the game, as the desktop's main and the browser page both make
// it: what it installs for the engine, each owned here once. The order is
// the order of the members below, and each step refuses to come before the
// one it needs: the log's route first (the platform's and the settings
// store's lines come before the stage), then the platform, then where the
// advertising requests are reported (the desktop's trace; the page has
// none), then the one GameApp, then the stage. The end of the launch,
// however the run ends, takes them down in the opposite order.
#pragma once

#include "ads/AdBridge.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Stage.h"
#include "game/GameApp.h"

#include <memory>
#include <optional>

class Launch {
public:
    // The exit status of a run whose window (or canvas) cannot open.
    static constexpr int kNoWindow = 1;

    // The log's route: to the observer (the trace), and to standard error
    // unless toStderr is false.
    explicit Launch(engine::Observer* log, bool toStderr = true);
    ~Launch();
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;

    // The platform, installed for the rest of the run; once.
    engine::Platform& installPlatform(std::unique_ptr<engine::Platform> platform);
    // Where the advertising requests are reported; after the platform, once.
    void reportAdsTo(AdSink& sink);
    // The game's application object; after the platform, once.
    GameApp& makeApp();
    // The stage; after the application, once.
    engine::Stage& makeStage(const engine::StageConfig& config, engine::Observer* observer);

    engine::Platform* platform() const { return platform_.get(); }
    GameApp* app() const { return app_.get(); }
    engine::Stage* stage() const { return stage_.get(); }

private:
    engine::LogRoute log_;
    std::unique_ptr<engine::Platform> platform_;
    std::optional<engine::Platform::Install> platformInstalled_;
    std::optional<AdBridge::Reporting> ads_;
    std::unique_ptr<GameApp> app_;
    std::unique_ptr<engine::Stage> stage_;
};
