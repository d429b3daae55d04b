// The engine's own cost of one frame on each screen: touches, timers,
// actions, particles, the walk of the scene graph and the building of the
// draw list, handed to the null drawing device. Beside it, the bare loop
// that builds the same quads, timed in the same run; the ratio of the two is
// what the scene graph, the actions and the effects cost above the quads.
//
// Counters: p50_us, p99_us and max_us of the engine's frames (the benchmark's
// own time is their mean); bare_us, the bare loop's median round (and
// bare_mean_us its mean), and ratio, the engine's median frame over it;
// bare_moving_us, bare_moving_mean_us and ratio_moving, the same with the bare
// loop also moving the screen's particles as the effects do; quads, batches
// and particles of the frame.
// Run with --benchmark_format=json for the report.
#include "app/FrameFigures.h"
#include "backends/null/NullRenderDevice.h"
#include "bench/BareLoop.h"
#include "engine/ParticleEffect.h"
#include "rig/GameRig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

#ifndef BW_ASSETS
#define BW_ASSETS "assets"
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBareRounds = 2000;

bwrig::GameRig& rig() {
    static bwrig::GameRig instance(BW_ASSETS);
    return instance;
}

void frameOf(benchmark::State& state, const bwrig::ScreenCase& screen) {
    bwrig::GameRig& game = rig();
    game.show(screen);
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        if (!game.stillShowing()) game.show(screen); // untimed: the time is taken by hand
        const Clock::time_point started = Clock::now();
        game.stage().frame(engine::kTicksPerFrame);
        const Clock::time_point ended = Clock::now();
        const double seconds = std::chrono::duration<double>(ended - started).count();
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
    }

    // The yardsticks, on the frame the screen shows now: its quads alone, and
    // its quads with its particles moved.
    bwbench::BareLoop bare(game.stage().buildDrawList());
    game.stage().runningScene()->forEachDescendant([&bare](engine::Node& node) {
        if (auto* effect = dynamic_cast<engine::ParticleEffect*>(&node)) bare.addMotion(*effect);
    });
    // Each round timed on its own, as the engine's frames are, so that the
    // ratios are of medians: a scheduler stall or the play clock's label
    // once a second moves a mean, not a median.
    std::size_t sink = 0;
    float moved = 0;
    std::vector<double> bareMicros, movingMicros;
    bareMicros.reserve(kBareRounds);
    movingMicros.reserve(kBareRounds);
    for (int i = 0; i < kBareRounds; ++i) {
        const Clock::time_point started = Clock::now();
        sink += bare.build();
        benchmark::ClobberMemory();
        bareMicros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - started).count());
    }
    for (int i = 0; i < kBareRounds; ++i) {
        const Clock::time_point started = Clock::now();
        moved += bare.move();
        sink += bare.build();
        benchmark::ClobberMemory();
        movingMicros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - started).count());
    }
    benchmark::DoNotOptimize(sink);
    benchmark::DoNotOptimize(moved);
    const double median = figures::nearestRank(micros, 50);
    const double bareMedian = figures::nearestRank(bareMicros, 50);
    const double movingMedian = figures::nearestRank(movingMicros, 50);
    auto meanOf = [](const std::vector<double>& values) {
        return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
    };

    state.counters["p50_us"] = median;
    state.counters["p99_us"] = figures::nearestRank(micros, 99);
    state.counters["max_us"] = *std::max_element(micros.begin(), micros.end());
    state.counters["bare_us"] = bareMedian;
    state.counters["bare_mean_us"] = meanOf(bareMicros);
    state.counters["ratio"] = bareMedian > 0 ? median / bareMedian : 0;
    state.counters["bare_moving_us"] = movingMedian;
    state.counters["bare_moving_mean_us"] = meanOf(movingMicros);
    state.counters["ratio_moving"] = movingMedian > 0 ? median / movingMedian : 0;
    state.counters["quads"] = static_cast<double>(bare.quadCount());
    state.counters["particles"] = static_cast<double>(bare.movingCount());
    state.counters["batches"] = static_cast<double>(game.nullDevice()->lastBatchCount());
}

const bool registered = [] {
    for (const bwrig::ScreenCase& screen : bwrig::kScreenCases)
        benchmark::RegisterBenchmark((std::string("frame/") + screen.name).c_str(), frameOf, screen)
            ->UseManualTime()
            ->Iterations(3000)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
