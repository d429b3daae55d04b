/*
 * Times a field of moving sprites and prints the figures as one JSON line. runSpriteBench() checks
 * the picture, sets up the stage and its view, starts a scene from spriteField(), then runs frames
 * until the run object that gathers the times says stop or the window is closed. windowClosed()
 * and rendererName() are used for the window only, and jsonText() makes the picture's name fit for
 * the output.
 */
#include "app/SpriteBench.h"

#include "app/FrameFigures.h"

#include "backends/sdl/SdlView.h"
#include "engine/Action.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <vector>

namespace {

// Each sprite goes back and forth between two points of the view for ever.
std::unique_ptr<engine::Scene> spriteField(int count, const std::string& image, engine::Size view) {
    auto scene = std::make_unique<engine::Scene>();
    auto* layer = scene->addChild(std::make_unique<engine::Layer>());
    layer->build();
    for (const figures::SpriteMove& m : figures::spriteField(count, view.width, view.height)) {
        const engine::Point from(m.fromX, m.fromY), to(m.toX, m.toY);
        auto* sprite = layer->addChild(engine::Sprite::create(image));
        sprite->setPosition(from);
        // Each round trip ends where it began, so the repeat shows no jump: with seconds at 2, a
        // sprite is back at its start after 4.
        sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::MoveTo::create(m.seconds, to), engine::MoveTo::create(m.seconds, from))));
    }
    return scene;
}

// Whether the window was closed.
bool windowClosed() {
    SDL_Event event;
    bool closed = false;
    // The queue is emptied on every call; events other than a quit are thrown away.
    while (SDL_PollEvent(&event))
        if (event.type == SDL_QUIT) closed = true;
    return closed;
}

std::string rendererName(engine::Stage& stage) {
    // A view of another kind, or one whose renderer cannot be asked, gives "none".
    auto* view = dynamic_cast<backend::sdl::View*>(stage.view());
    SDL_Renderer* renderer = view ? SDL_GetRenderer(view->window()) : nullptr;
    SDL_RendererInfo info{};
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0) return "none";
    return info.name;
}

// A file name as a JSON string: quotes, backslashes and control bytes escaped.
std::string jsonText(const std::string& text) {
    // The result carries its own quotes, so the format of the output line puts none round it.
    // Bytes that are not UTF-8 are replaced; by default dump() would throw.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

int runSpriteBench(int sprites, const std::string& image, const std::string& assetRoot,
                   const std::string& device) {
    // A missing picture would draw nothing and time an empty field.
    std::error_code error;
    // With an error code passed in, a failed check does not throw and counts as no picture.
    if (!std::filesystem::is_regular_file(std::filesystem::path(assetRoot) / image, error)) {
        std::fprintf(stderr, "bramblewick: --bench: no picture '%s' in the asset folder '%s'\n",
                     image.c_str(), assetRoot.c_str());
        return kNoPicture;
    }
    const bool inWindow = device == "window";
    engine::StageConfig config;
    config.assetRoot = assetRoot;
    engine::Stage stage(config, nullptr);
    stage.setView(engine::View::create("Bramblewick sprite bench"));
    if (!stage.view()) {
        std::fprintf(stderr, "bramblewick: --bench: no view to draw in\n");
        return 1;
    }
    stage.start(spriteField(sprites, image, stage.visibleSize()));

    using Clock = figures::SpriteBenchRun::Clock;
    figures::SpriteBenchRun run;
    for (int frame = 0;; ++frame) {
        // Taken before the events are polled, so in the window their handling counts towards the
        // frame's time.
        const Clock::time_point started = Clock::now();
        if (inWindow && windowClosed()) break;
        stage.frame(engine::kTicksPerFrame);
        if (run.frameRan(frame, started, Clock::now())) break;
    }
    // A window closed before any frame was counted leaves nothing to average, so no line is
    // printed and the status is still 0.
    if (run.frames() == 0) return 0;

    std::printf("{\"bench\":\"sprites\",\"sprites\":%d,\"image\":%s,\"device\":\"%s\",\"warmup_frames\":%d,"
                "\"frames\":%zu,\"mean_ms\":%.4f,\"median_ms\":%.4f,\"p99_ms\":%.4f,\"max_ms\":%.4f,"
                "\"faults_per_frame\":%.1f}\n",
                sprites, jsonText(image).c_str(), inWindow ? rendererName(stage).c_str() : device.c_str(),
                figures::SpriteBenchRun::kWarmUpFrames, run.frames(), run.meanMs(), run.medianMs(),
                run.p99Ms(), run.maxMs(), run.faultsPerFrame());
    return 0;
}
