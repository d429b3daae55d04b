// A screen of N sprites, each running a repeated action, released by a
// screen change: the time from the change to the frame after the release.
//   build/bw_teardown [N]   (default 80000)
#include "backends/headless/HeadlessPlatform.h"
#include "engine/Action.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
// Fills a running layer on the headless platform with sprites, lets one frame pass, then times the
// swap to an empty scene by wall clock.
int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 80000;
    // Locals are destroyed in reverse order, so the stage goes before the log route, the observer
    // and the platform it was given.
    backend::headless::Platform platform{engine::Size(1024, 768)};
    engine::Platform::Install installed(platform);
    engine::Observer quiet;
    engine::LogRoute route(&quiet, false);
    engine::Stage stage(engine::StageConfig{BW_ASSETS, "", {}}, &quiet);
    stage.setView(platform.createView("B", {}));
    stage.start(engine::Layer::makeScene<engine::Layer>("Many"));
    engine::Layer* layer = stage.runningLayer();
    for (int i = 0; i < n; ++i) {
        auto sprite = engine::Sprite::create("Bullet.png");
        // The endless repeat keeps an action from finishing by itself before the change.
        sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::MoveTo::create(1.0f, {100, 100}), engine::MoveTo::create(1.0f, {0, 0}))));
        layer->addChild(std::move(sprite));
    }
    // Run before the clock starts, so the first frame with the new sprites stays out of the
    // figure.
    stage.frame(engine::kTicksPerFrame);
    auto t0 = std::chrono::steady_clock::now();
    // Building the empty scene falls inside the timed span too.
    stage.changeScreen(engine::Layer::makeScene<engine::Layer>("Empty"), 0.0f);
    stage.frame(engine::kTicksPerFrame);
    stage.frame(engine::kTicksPerFrame);
    auto t1 = std::chrono::steady_clock::now();
    // The figure is the total for all n sprites, both frames included, not a cost per sprite.
    std::printf("%d sprites released in %.1f ms\n", n,
                std::chrono::duration<double, std::milli>(t1 - t0).count());
}
