#include "SpriteBench.h"

#include "FrameFigures.h"

#include "Action.h"
#include "Layer.h"
#include "Sprite.h"
#include "Stage.h"
#include "backend/sdl/View.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

constexpr const char* kImage = "Bullet.png";
constexpr int kWarmUpFrames = 60;
// Measured until both are reached, or until kMaxSeconds with at least
// kMinFrames, so that a huge N still ends in reasonable time.
constexpr int kFrames = 300;
constexpr double kMinSeconds = 2.0;
constexpr double kMaxSeconds = 10.0;
constexpr int kMinFrames = 30;

// Each sprite goes back and forth between two points of the view for ever.
std::unique_ptr<engine::Scene> spriteField(int count, engine::Size view) {
    auto scene = std::make_unique<engine::Scene>();
    auto* layer = scene->addChild(std::make_unique<engine::Layer>());
    layer->build();
    figures::SpriteRandom random;
    for (int i = 0; i < count; ++i) {
        const engine::Point from(random.unit() * view.width, random.unit() * view.height);
        const engine::Point to(random.unit() * view.width, random.unit() * view.height);
        const float seconds = 1.0f + 2.0f * random.unit();
        auto* sprite = layer->addChild(engine::Sprite::create(kImage));
        sprite->setPosition(from);
        sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::MoveTo::create(seconds, to), engine::MoveTo::create(seconds, from))));
    }
    return scene;
}

// Whether the window was closed.
bool windowClosed() {
    SDL_Event event;
    bool closed = false;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_QUIT) closed = true;
    return closed;
}

std::string rendererName(engine::Stage& stage) {
    auto* view = dynamic_cast<backend::sdl::View*>(stage.view());
    SDL_Renderer* renderer = view ? SDL_GetRenderer(view->window()) : nullptr;
    SDL_RendererInfo info{};
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0) return "none";
    return info.name;
}

} // namespace

int runSpriteBench(int sprites, const std::string& assetRoot, const std::string& device) {
    const bool inWindow = device == "window";
    engine::StageConfig config;
    config.assetRoot = assetRoot;
    engine::Stage stage(config, nullptr);
    stage.setView(engine::View::create("Bramblewick sprite bench"));
    if (!stage.view()) {
        std::fprintf(stderr, "bramblewick: --bench: no view to draw in\n");
        return 1;
    }
    stage.start(spriteField(sprites, stage.visibleSize()));

    using Clock = std::chrono::steady_clock;
    std::vector<double> milliseconds;
    milliseconds.reserve(kFrames);
    const Clock::time_point measuring = Clock::now();
    for (int frame = 0;; ++frame) {
        const Clock::time_point started = Clock::now();
        if (inWindow && windowClosed()) break;
        stage.frame(engine::kTicksPerFrame);
        if (frame < kWarmUpFrames) continue;
        const Clock::time_point ended = Clock::now();
        milliseconds.push_back(std::chrono::duration<double, std::milli>(ended - started).count());
        const double seconds = std::chrono::duration<double>(ended - measuring).count();
        const auto measured = static_cast<int>(milliseconds.size());
        if ((measured >= kFrames && seconds >= kMinSeconds) ||
            (measured >= kMinFrames && seconds >= kMaxSeconds))
            break;
    }
    if (milliseconds.empty()) return 0;

    const double mean = std::accumulate(milliseconds.begin(), milliseconds.end(), 0.0) /
                        static_cast<double>(milliseconds.size());
    const double p99 = figures::nearestRank(milliseconds, 99);
    const double max = *std::max_element(milliseconds.begin(), milliseconds.end());
    std::printf(
        "{\"bench\":\"sprites\",\"sprites\":%d,\"image\":\"%s\",\"device\":\"%s\",\"warmup_frames\":%d,"
        "\"frames\":%zu,\"mean_ms\":%.4f,\"p99_ms\":%.4f,\"max_ms\":%.4f}\n",
        sprites, kImage, inWindow ? rendererName(stage).c_str() : device.c_str(), kWarmUpFrames,
        milliseconds.size(), mean, p99, max);
    return 0;
}
