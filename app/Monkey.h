// --monkey N --seed S: N random touches over every screen, headless. Taps,
// drags, long presses and bursts, on buttons, on their edges, just beside
// them and between them, anywhere at all, during fades and under both
// popups, with the application sent to the background and back at random
// moments; and now and then a player's move (an object found, the hint and
// then at once the object it points at, the glass dragged, a next button),
// so that every screen comes round again and again. After every frame it
// checks what must always hold; the first broken invariant ends the run
// with status 1 and one line on standard error naming the seed, the frame
// and the invariant. The same seed gives the same touches, so the same
// trace.
#pragma once

#include "app/Gesture.h"
#include "app/PlayerMoves.h"
#include "engine/Time.h"
#include "game/LevelTable.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Application;
class Stage;
class Layer;
class Node;
class Scene;
} // namespace engine
class Stats;
class TraceWriter;

struct MonkeyConfig {
    std::int64_t touches = 0;
    std::uint64_t seed = 1;
};

// What the invariants are checked against, read after a frame.
struct GameReading {
    std::string_view screen; // the running screen's class; empty when none
    int level = 0;
    int music = 0;
    int hints = 0;
    int score = 0;
    // The play screen's own, counted from what the screen shows.
    int finds = 0;            // foundFlags set
    int chargedWrongTaps = 0; // "-5" labels made (they are never removed)
    int foundCount = 0;
    int scoredFinds = 0;
    // The first found object or panel icon still drawn though its shrink
    // to 0 has had time to end: its name (empty when none) and its scale.
    std::string standingFound;
    float standingScaleX = 0;
    float standingScaleY = 0;
    // The running screen's nodes, and the most its design can have made
    // by now from the nodes it was built with and the touches it was given.
    std::int64_t nodes = 0;
    std::int64_t nodeBound = 0;
};

// The first invariant the reading breaks, in words; nothing when all hold.
std::optional<std::string> brokenInvariant(const GameReading& reading);

// The screen's node budget, from the screens' table; nothing for a screen
// not among the six.
const NodeBudget* nodeBudgetOf(std::string_view screen);

// splitmix64: small, fast, and the same numbers on every machine.
class MonkeyRandom {
public:
    explicit MonkeyRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // 0 to n - 1 (n > 0).
    int below(int n);
    // lowest to highest, both included.
    int between(int lowest, int highest) { return lowest + below(highest - lowest + 1); }
    float uniform(float lowest, float highest);
    bool chance(int perMille) { return below(1000) < perMille; }

private:
    std::uint64_t state_;
};

class Monkey {
public:
    static constexpr int kPlayObjects = levels::kObjectCount;
    static constexpr int kPassed = 0;
    static constexpr int kBroken = 1;

    Monkey(const MonkeyConfig& config, engine::Application& app, engine::Stage& stage, TraceWriter& trace);

    // Runs the N touches, each frame timed into stats when given. Returns
    // kPassed, or kBroken after writing the one line. Either way the figures
    // are there afterwards.
    int run(Stats* stats = nullptr);
    // One line of figures: touches (and where they went), frames, screens
    // visited and the time the run took.
    std::string summary() const;

private:
    void chooseGesture();
    void sendToBackground();
    void countTouchesHandedOver(std::int64_t downsBefore);
    std::optional<std::string> checkAfterFrame();
    void readPlayScreen(engine::Layer& play, GameReading& r);

    engine::Point anywhere();
    engine::Point onOrNearButton(engine::Layer& layer);
    Gesture randomTap(engine::Point at);
    Gesture randomDrag(engine::Point from);
    Gesture longPress(engine::Point at);
    Gesture burst(engine::Layer* layer, std::int64_t most);

    MonkeyConfig config_;
    engine::Application& app_;
    engine::Stage& stage_;
    TraceWriter& trace_;
    MonkeyRandom random_;
    PlayerMoves moves_;
    GestureRunner finger_;
    MemberValues members_;

    // The running screen and its node budget.
    std::uint64_t scene_ = 0; // the running scene's serial
    std::int64_t builtNodes_ = 0;
    std::int64_t touchesOnScene_ = 0;
    const NodeBudget* budget_ = nullptr;

    // The play screen's objects and icons, as the last frame's walk over
    // the nodes found them, and the running time at which the monkey first
    // saw each object found (-1: not yet).
    std::array<const engine::Node*, kPlayObjects> objectNodes_{};
    std::array<const engine::Node*, kPlayObjects> iconNodes_{};
    std::array<engine::Ticks, kPlayObjects> foundAt_{};

    int framesToRest_ = 0;
    std::int64_t frames_ = 0;
    std::int64_t backgroundTouches_ = 0;
    std::int64_t touchesDuringFades_ = 0;
    std::int64_t touchesUnderPausePopup_ = 0;
    std::int64_t touchesUnderCompletePopup_ = 0;
    std::array<std::int64_t, kScreenCount> visits_{};
    double seconds_ = 0;
};
