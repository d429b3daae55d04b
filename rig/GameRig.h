// The real game in this process on a headless drawing device, for the
// benchmarks and the tests that measure it: any screen built fresh and
// warmed up, touches and named-node taps, and frames of the fixed 1/60 s
// step; and the autoplay's player, move after move, as far as the caller
// asks. The game itself knows nothing of it.
#pragma once

#include "app/Gesture.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Stage.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace backend::null {
class RenderDevice;
}
class PlayerMoves;

namespace bwrig {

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
    explicit GameRig(const std::string& assets, Device kind = Device::Null, engine::Size view = {1024, 768});
    ~GameRig();
    GameRig(const GameRig&) = delete;
    GameRig& operator=(const GameRig&) = delete;

    engine::Stage& stage() { return *stage_; }
    // The null device; nullptr over the software one.
    backend::null::RenderDevice* nullDevice();

    // Told the wall time of every frame that runs, when set.
    std::function<void(double milliseconds)> onFrame;

    void frames(int n);
    void tap(engine::Point at);
    // The last node of that name in drawing order, as the harness's tapnode.
    engine::Node* named(const std::string& name) const;
    bool tapNode(const std::string& name);
    // A gesture's touches, each followed by its frames.
    void perform(const Gesture& gesture);

    // The autoplay's player at work: between two frames, once the last
    // move is done, it stops if done() holds, else makes the next move
    // moves offers (level is the case picked in the level select). False,
    // with a line on standard error, when a minute of game time passes
    // with no move offered and done() still false.
    bool playUntil(PlayerMoves& moves, const std::function<bool()>& done, int level = 1);

    // The screen built afresh in place of whatever ran, then warmed up.
    void show(const ScreenCase& c);
    // Whether the screen last shown is still the one running, unchanged in kind.
    bool stillShowing() const;

    static std::unique_ptr<engine::Scene> build(Screen screen);

private:
    std::unique_ptr<engine::Platform> platform_;
    std::optional<engine::Platform::Install> installed_;
    std::optional<engine::LogRoute> quiet_;
    std::unique_ptr<engine::Stage> stage_;
    const ScreenCase* shown_ = nullptr;
    std::uint64_t shownAt_ = 0;
};

} // namespace bwrig
