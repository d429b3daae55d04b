#include "app/Autoplay.h"

#include "app/Stats.h"
#include "app/TraceWriter.h"
#include "engine/Layer.h"
#include "engine/Stage.h"
#include "engine/Time.h"
#include "game/Globals.h"
#include "game/LevelTable.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

constexpr int kLastLevel = levels::kLevelCount;

// The longest a screen keeps a player waiting is the loading screen's bar,
// about 11 s; a minute with nothing to do means the road is blocked.
constexpr std::int64_t kStallFrames = 60 * 60;

// The demo's fingers: slow enough to follow, a pause between two moves.
constexpr PlayerPace kDemoPace{.holdFrames = 6, .dragMoves = 45, .framesPerMove = 1};
constexpr int kDemoRestFrames = 24;

} // namespace

Autoplay::Autoplay(engine::Stage& stage, TraceWriter& trace, std::string snapshotDir, bool realTime)
    : stage_(stage), trace_(trace), snapshotDir_(std::move(snapshotDir)), realTime_(realTime),
      moves_(realTime ? kDemoPace : PlayerPace{}), finger_(stage) {}

int Autoplay::run(Stats* stats) {
    for (;;) {
        betweenFrames();
        if (finished_) return exitStatus_;
        if (trace_.failed()) return TraceWriter::kWriteFailed;
        if (++framesWithoutMove_ > kStallFrames) {
            fail("autoplay: stuck on " + std::string(runningScreenName(stage_)) + " at frame " +
                 std::to_string(stage_.frameCount()) + ": a minute of game time with no way on");
            return exitStatus_;
        }
        const auto started = std::chrono::steady_clock::now();
        stage_.frame(engine::kTicksPerFrame);
        if (stats) stats->add(std::chrono::steady_clock::now() - started);
    }
}

void Autoplay::betweenFrames() {
    finger_.afterFrame();
    if (finished_) return;
    look();
    if (finished_) return;

    if (finger_.idle()) {
        if (framesToRest_ > 0) {
            --framesToRest_;
        } else if (auto gesture = moves_.next(stage_, 1)) {
            finger_.start(*gesture);
            framesWithoutMove_ = 0;
            if (realTime_) framesToRest_ = kDemoRestFrames;
        }
    }
    finger_.beforeFrame();
}

void Autoplay::look() {
    const engine::Scene* scene = stage_.runningScene();
    const std::uint64_t serial = scene ? scene->serial() : 0;
    if (serial != seenScene_) {
        seenScene_ = serial;
        framesWithoutMove_ = 0;
    }
    if (!scene || stage_.isFading()) return;
    if (serial != passedScene_) {
        passedScene_ = serial;
        passScreen();
        if (finished_) return;
    }
    engine::Layer* layer = stage_.runningLayer();
    if (runningScreenName(stage_) != kLineUpScreen || !layer || !layer->lastDescendantNamed("buttonMenu"))
        return;
    // The level-complete popup is up: its rating goes into the trace once.
    if (serial != popupScene_) {
        popupScene_ = serial;
        trace_.nodes(stage_);
    }
    // The last case's popup is the end of the road; the window's player
    // may go on from there.
    if (LEVEL >= kLastLevel && !finger_.fingerDown()) {
        trace_.state(stage_);
        finished_ = true;
    }
}

void Autoplay::passScreen() {
    trace_.state(stage_);
    if (snapshotDir_.empty()) return;
    char name[64];
    std::snprintf(name, sizeof name, "%03d-", ++snapshots_);
    const std::string file =
        (std::filesystem::path(snapshotDir_) / (name + std::string(runningScreenName(stage_)) + ".png"))
            .string();
    if (!stage_.snapshot(file)) fail("autoplay: --snapshot-dir: could not write " + file);
}

void Autoplay::fail(const std::string& message) {
    std::fprintf(stderr, "bramblewick: %s\n", message.c_str());
    trace_.error(message);
    finger_.abandon();
    finished_ = true;
    exitStatus_ = kStuck;
}
