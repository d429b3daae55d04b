/*
 * Builds the objects of a run step by step and owns them until its end; a step taken before the
 * one it needs throws std::logic_error and changes nothing.
 */
#include "app/Launch.h"

#include <stdexcept>

namespace {
void require(bool done, const char* what) {
    if (!done) throw std::logic_error(what);
}
} // namespace

Launch::Launch(engine::Observer* log, bool toStderr) : log_(log, toStderr) {}

Launch::~Launch() {
    // The members' own order, spelled out where it matters: the stage's
    // nodes and sounds go while the application, the platform and the log
    // are still there.
    stage_.reset();
    app_.reset();
    ads_.reset();
    platformInstalled_.reset();
    platform_.reset();
}

engine::Platform& Launch::installPlatform(std::unique_ptr<engine::Platform> platform) {
    require(platform != nullptr, "the launch needs a platform");
    require(!platform_, "the launch has its platform already");
    // The reference stays good after the move below, since moving a unique_ptr leaves the object
    // where it is. Should the install throw, platform_ is still empty.
    platformInstalled_.emplace(*platform);
    platform_ = std::move(platform);
    return *platform_;
}

// No copy of the sink is made, so it has to outlive ads_.
void Launch::reportAdsTo(AdSink& sink) {
    require(platform_ != nullptr, "the launch installs the platform before the advertising sink");
    require(!app_, "the launch installs the advertising sink before the application");
    ads_.emplace(sink);
}

GameApp& Launch::makeApp() {
    require(platform_ != nullptr, "the launch installs the platform before the application");
    require(!app_, "the launch has its application already");
    app_ = std::make_unique<GameApp>();
    return *app_;
}

engine::Stage& Launch::makeStage(const engine::StageConfig& config, engine::Observer* observer) {
    require(app_ != nullptr, "the launch makes the application before the stage");
    require(!stage_, "the launch has its stage already");
    // The launch keeps ownership; the returned reference ends with it.
    stage_ = std::make_unique<engine::Stage>(config, observer);
    return *stage_;
}
