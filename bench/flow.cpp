// The whole game played through in this process on the null drawing device,
// timed frame by frame: the worst frame of every screen change (the build of
// the new screen included), the memory after each case, the speed of the
// whole run against real time, and the frame cost of a play screen before
// and after 10,000 wrong taps have left their dead "-5" labels on it.
// Prints one JSON object a line.
#include "app/FrameFigures.h"
#include "app/PlayerMoves.h"
#include "app/ScreenTable.h"
#include "backends/null/NullRenderDevice.h"
#include "game/Globals.h"
#include "game/Screens.h"
#include "rig/GameRig.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#ifndef BW_ASSETS
#define BW_ASSETS "assets"
#endif

namespace {

using namespace bwrig;
using Clock = std::chrono::steady_clock;

// Frames of a 1 s fade and a little, for the taps off the player's road.
constexpr int kFadeFrames = 66;

// Resident memory now and at its peak, in MB, as the kernel counts it.
double statusField(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size())) / 1024.0;
    return 0;
}

// Starts the kernel's count of the peak resident memory afresh, so that the
// next VmHWM is the peak since now.
void resetPeak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
}

std::string runningName(engine::Stage& d) {
    engine::Scene* scene = d.runningScene();
    return scene ? scene->screenName() : "none";
}

// Whether the running screen, its fade over, is one a player leaves that way.
bool waitingFor(engine::Stage& d, WayOn way) {
    const ScreenFacts* screen = screenNamed(runningScreenName(d));
    return screen && screen->wayOn == way && !d.isFading();
}

// Whether a line-up other than the one numbered `before` shows its
// level-complete popup.
bool popupShown(engine::Stage& d, std::uint64_t before) {
    const engine::Scene* scene = d.runningScene();
    engine::Layer* layer = d.runningLayer();
    return scene && layer && scene->serial() != before && runningScreenName(d) == kLineUpScreen &&
           layer->lastDescendantNamed("buttonMenu");
}

// Follows the fades: from the frame that starts one (the frame that builds
// the new screen) to the frame that ends it (and releases the old screen).
class ChangeWatch {
public:
    explicit ChangeWatch(GameRig& rig) : rig_(rig) {
        rig_.onFrame = [this](double ms) { frame(ms); };
    }
    ~ChangeWatch() { rig_.onFrame = nullptr; }

    void frame(double ms) {
        engine::Stage& d = rig_.stage();
        ++frames_;
        worstAny_ = std::max(worstAny_, ms);
        const bool fading = d.isFading();
        if (!open_ && fading) {
            open_ = true;
            inWindow_ = 0;
            from_ = lastName_;
            worst_ = 0;
            first_ = ms;
        }
        if (open_) {
            if (ms > worst_) worstAt_ = inWindow_;
            worst_ = std::max(worst_, ms);
            ++inWindow_;
        }
        if (open_ && !fading) {
            open_ = false;
            std::printf("{\"kind\":\"change\",\"from\":\"%s\",\"to\":\"%s\",\"first_frame_ms\":%.3f,"
                        "\"worst_frame_ms\":%.3f,\"worst_frame\":%d}\n",
                        from_.c_str(), runningName(d).c_str(), first_, worst_, worstAt_);
            worstChange_ = std::max(worstChange_, worst_);
        }
        lastName_ = runningName(d);
    }
    // A popup opened on the running screen: not a screen change.
    void note(const char* what, double ms) {
        std::printf("{\"kind\":\"popup\",\"on\":\"%s\",\"popup\":\"%s\",\"frame_ms\":%.3f}\n",
                    lastName_.c_str(), what, ms);
    }

    void setName(std::string name) { lastName_ = std::move(name); }
    double worstChange() const { return worstChange_; }
    double worstAny() const { return worstAny_; }
    std::uint64_t frames() const { return frames_; }

private:
    GameRig& rig_;
    bool open_ = false;
    std::string from_, lastName_ = "none";
    double first_ = 0, worst_ = 0, worstChange_ = 0, worstAny_ = 0;
    int inWindow_ = 0, worstAt_ = 0;
    std::uint64_t frames_ = 0;
};

// The worst of the frames that run inside fn.
template <class F> double worstFrameOf(GameRig& rig, ChangeWatch& watch, F fn) {
    double worst = 0;
    rig.onFrame = [&](double ms) {
        worst = std::max(worst, ms);
        watch.frame(ms);
    };
    fn();
    rig.onFrame = [&watch](double ms) { watch.frame(ms); };
    return worst;
}

bool playThrough(Device device) {
    GameRig rig(BW_ASSETS, device);
    ChangeWatch watch(rig);
    const Clock::time_point started = Clock::now();

    LEVEL = 0;
    const Clock::time_point buildStart = Clock::now();
    rig.stage().start(makeLoadingScene());
    const double buildMs = std::chrono::duration<double, std::milli>(Clock::now() - buildStart).count();
    rig.frames(1);
    std::printf("{\"kind\":\"launch\",\"build_ms\":%.3f}\n", buildMs);

    // The autoplay's player from the loading screen on: through the home
    // screen to the level select, where it picks case 1.
    engine::Stage& d = rig.stage();
    PlayerMoves player;
    if (!rig.playUntil(player, [&] { return waitingFor(d, WayOn::PickLevel); })) return false;
    // A case runs from the tap that leaves the screen before its play screen
    // (the level select, or the last case's line-up) to its own line-up's
    // popup; peak_mb is the highest resident memory in between.
    double runPeak = statusField("VmHWM:");
    std::uint64_t lineUp = 0;
    for (int level = 1; level <= 10; ++level) {
        resetPeak();
        if (!rig.playUntil(player, [&] { return popupShown(d, lineUp); })) return false;
        lineUp = d.runningScene()->serial();
        runPeak = std::max(runPeak, statusField("VmHWM:"));
        std::printf("{\"kind\":\"case\",\"case\":%d,\"rss_mb\":%.2f,\"peak_mb\":%.2f,\"textures\":%zu,"
                    "\"texture_mb\":%.2f}\n",
                    level, statusField("VmRSS:"), statusField("VmHWM:"), rig.stage().images().textureCount(),
                    static_cast<double>(rig.stage().images().pixelCount()) * 4 / (1 << 20));
    }
    rig.tapNode("restartButton");
    rig.frames(kFadeFrames);
    watch.note("pause popup", worstFrameOf(rig, watch, [&] { rig.tapNode("pauseButton"); }));
    rig.frames(2);
    rig.tapNode("restartItem");
    rig.frames(kFadeFrames);
    rig.tapNode("pauseButton");
    rig.frames(2);
    rig.tapNode("homeItem");
    rig.frames(kFadeFrames);

    const double wall = std::chrono::duration<double>(Clock::now() - started).count();
    const double game = static_cast<double>(rig.stage().frameCount()) / 60.0;
    std::printf("{\"kind\":\"run\",\"peak_mb\":%.2f,\"frames\":%llu,\"game_s\":%.2f,\"wall_s\":%.4f,\"times_"
                "real_time\":%.0f,"
                "\"worst_change_frame_ms\":%.3f,\"worst_frame_ms\":%.3f}\n",
                runPeak, static_cast<unsigned long long>(rig.stage().frameCount()), game, wall, game / wall,
                watch.worstChange(), watch.worstAny());
    return true;
}

struct FrameStats {
    double mean = 0, p50 = 0, p99 = 0;
    std::size_t quads = 0, batches = 0;
};

FrameStats measure(GameRig& rig, int frames) {
    std::vector<double> micros;
    rig.onFrame = [&](double ms) { micros.push_back(ms * 1000); };
    rig.frames(frames);
    rig.onFrame = nullptr;
    FrameStats s;
    s.mean = std::accumulate(micros.begin(), micros.end(), 0.0) / static_cast<double>(micros.size());
    s.p50 = figures::nearestRank(micros, 50);
    s.p99 = figures::nearestRank(micros, 99);
    s.quads = rig.nullDevice()->lastQuadCount();
    s.batches = rig.nullDevice()->lastBatchCount();
    return s;
}

bool deadLabels(int taps) {
    GameRig rig(BW_ASSETS);
    constexpr int kMeasured = 1200;
    rig.show(kScreenCases[3]); // play_1
    const auto miss = PlayerMoves().wrongTap(rig.stage());
    if (!miss) {
        std::fprintf(stderr, "bw_flow: no free spot for a wrong tap on the play screen\n");
        return false;
    }
    // A minute in, so that the clock has drawn every digit once before.
    rig.frames(60 * 60);
    const FrameStats fresh = measure(rig, kMeasured);
    for (int i = 0; i < taps; ++i)
        rig.perform(*miss);
    rig.frames(60);
    const FrameStats dead = measure(rig, kMeasured);
    std::size_t nodes = 0;
    rig.stage().runningLayer()->forEachDescendant([&](engine::Node&) { ++nodes; });
    auto print = [](const char* name, const FrameStats& s) {
        std::printf("\"%s\":{\"mean_us\":%.3f,\"p50_us\":%.3f,\"p99_us\":%.3f,\"quads\":%zu,\"batches\":%zu}",
                    name, s.mean, s.p50, s.p99, s.quads, s.batches);
    };
    std::printf("{\"kind\":\"dead_labels\",\"taps\":%d,\"nodes\":%zu,", taps, nodes);
    print("fresh", fresh);
    std::printf(",");
    print("dead", dead);
    std::printf(",\"p99_ratio\":%.3f}\n", dead.p99 / fresh.p99);
    return true;
}

} // namespace

// bw_flow [play [software] | dead [TAPS]]
int main(int argc, char** argv) {
    const std::string part = argc > 1 ? argv[1] : "all";
    const std::string option = argc > 2 ? argv[2] : "";
    bool ok = true;
    if (part == "all" || part == "play")
        ok = playThrough(option == "software" ? Device::Software : Device::Null);
    if (ok && (part == "all" || part == "dead")) ok = deadLabels(option.empty() ? 10000 : std::stoi(option));
    std::fflush(stdout);
    return ok ? 0 : 1;
}
