/*
 * Plays the game with random touches drawn from a seed and checks the game's state after each
 * frame. The loop in run picks a gesture when the finger is idle, hands over the touches that are
 * due, runs one frame and has checkAfterFrame fill a GameReading, which brokenInvariant judges.
 * The random numbers come from one sequence, so adding, dropping or reordering a draw changes what
 * a given seed plays. Touches given are the finger's downs plus those made in the background. The
 * node bound and the find times belong to one scene and start afresh with the next.
 */
#include "app/Monkey.h"

#include "app/Stats.h"
#include "app/TraceWriter.h"
#include "engine/Application.h"
#include "engine/Layer.h"
#include "engine/Stage.h"
#include "engine/Time.h"
#include "game/Globals.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <span>

namespace {

constexpr int kLastLevel = levels::kLevelCount;
constexpr int kFindPoints = 10;
constexpr int kWrongTapCost = 5;

// An unknown screen gives an empty span, which onOrNearButton turns into a point anywhere.
std::span<const std::string_view> targetsOf(std::string_view screen) {
    const ScreenFacts* facts = screenNamed(screen);
    return facts ? facts->targets : std::span<const std::string_view>();
}

// How often each kind of gesture comes, in thousandths.
struct GestureMix {
    // The eight shares add up to 1000. The last branch of chooseGesture gets whatever the others
    // leave, so raising one share without lowering another eats into the trips to the background.
    int playerMove = 280;
    int buttonTap = 260;
    int anywhereTap = 150;
    int drag = 90;
    int longPress = 40;
    int burst = 80;
    int rest = 85;
    int background = 15;
};
constexpr GestureMix kMix;

// Of the player's moves on the play screen, how many (in thousandths) press
// the hint button and then find the object it points at while it swells;
// the find comes 1 to this many frames after the press is let go, within
// the swell's first half second.
constexpr int kHintThenFind = 200;
// 25 frames at 60 a second are about 0.42 s.
constexpr int kMostFramesHintToFind = 25;

// A find shrinks the object and its icon to nothing over 0.5 s, first
// stepped in the frame after the find; a frame more is room to spare.
constexpr engine::Ticks kShrinkTicks = engine::kTicksPerSecond / 2 + engine::kTicksPerFrame;

// Frames between two gestures, and the longest rest.
constexpr int kMostFramesBetween = 4;
constexpr int kLongestRest = 120;
// A stay in the background, in frames the trace's clock moves on by.
constexpr int kLongestAway = 600;

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// %g keeps a tiny leftover scale visible: 1e-07 stays 1e-07, where std::to_string would show
// 0.000000.
std::string scaleText(float scale) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(scale));
    return text;
}

// k of "array[k]" for k from 1 to 10; 0 for any other name.
int elementIndex(std::string_view name, std::string_view array) {
    // The shortest match is the array's name, a bracket, one digit and a bracket, hence the 3. The
    // length is tested first, which keeps the index after it within the name.
    if (name.size() < array.size() + 3 || !name.starts_with(array) || name[array.size()] != '[' ||
        name.back() != ']')
        return 0;
    int k = 0;
    // For "objects[10]" and "objects" this is substr(8, 2), the "10".
    for (const char c : name.substr(array.size() + 1, name.size() - array.size() - 2)) {
        // Testing k before it grows keeps a long number from overflowing: with "999" k becomes 9,
        // then 99, and the third digit returns 0.
        if (c < '0' || c > '9' || k > Monkey::kPlayObjects) return 0;
        k = k * 10 + (c - '0');
    }
    return k >= 1 && k <= Monkey::kPlayObjects ? k : 0;
}

} // namespace

// Judges the reading alone and does not look at the stage. The first rule found broken is the one
// returned, so the order of the tests decides the message when several fail at once.
std::optional<std::string> brokenInvariant(const GameReading& r) {
    if (r.screen.empty()) return "no screen is running";
    if (!screenIndex(r.screen)) return "the running screen is " + quoted(r.screen) + ", not one of the six";
    if (r.level < 0 || r.level > kLastLevel)
        return "LEVEL is " + std::to_string(r.level) + ", outside 0.." + std::to_string(kLastLevel);
    if (r.music != 0 && r.music != 1) return "MUSIC is " + std::to_string(r.music) + ", neither 0 nor 1";
    if (r.hints < 0) return "HINTS is " + std::to_string(r.hints) + ", below 0";
    if (r.screen == kPlayScreen) {
        // Three finds and two charged wrong taps must give exactly 30 - 10 = 20. There is no floor
        // at 0: one charged tap before the first find expects -5.
        const int expected = kFindPoints * r.finds - kWrongTapCost * r.chargedWrongTaps;
        if (r.score != expected)
            return "score is " + std::to_string(r.score) + " on LevelsPlay, but 10 x " +
                   std::to_string(r.finds) + " finds - 5 x " + std::to_string(r.chargedWrongTaps) +
                   " charged wrong taps is " + std::to_string(expected);
        if (r.foundCount != r.scoredFinds)
            return "foundCount is " + std::to_string(r.foundCount) + " but scoredFinds is " +
                   std::to_string(r.scoredFinds) + " on LevelsPlay";
        if (!r.standingFound.empty())
            return r.standingFound + " is found but stands at scale " + scaleText(r.standingScaleX) + " x " +
                   scaleText(r.standingScaleY) + " on LevelsPlay, after its shrink to 0 has had time to end";
    }
    // On a screen without a budget checkAfterFrame sets the bound to the node count itself, so
    // this rule cannot fail there.
    if (r.nodes > r.nodeBound)
        return std::string(r.screen) + " has " + std::to_string(r.nodes) + " nodes, more than the " +
               std::to_string(r.nodeBound) + " its design makes from its build and its touches";
    return std::nullopt;
}

// The pointer leads into the screen's facts, not to a copy; nullptr for an unknown name.
const NodeBudget* nodeBudgetOf(std::string_view screen) {
    const ScreenFacts* facts = screenNamed(screen);
    return facts ? &facts->nodes : nullptr;
}

// --- MonkeyRandom ---

std::uint64_t MonkeyRandom::next() {
    // This is the SplitMix64 generator: the state moves on by a fixed step and the lines below mix
    // a copy of it. Unsigned arithmetic wraps by definition, so a seed gives the same sequence on
    // every machine.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Gives 0 to n - 1. n has to be at least 1, since 0 would divide by zero.
int MonkeyRandom::below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

float MonkeyRandom::uniform(float lowest, float highest) {
    // 24 random bits: every float step of [0, 1) equally likely.
    const float f = static_cast<float>(next() >> 40) / static_cast<float>(1 << 24);
    // f stops at 1 - 2^-24, yet the float sum can still round up to highest itself.
    return lowest + (highest - lowest) * f;
}

// --- Monkey ---

Monkey::Monkey(const MonkeyConfig& config, engine::Application& app, engine::Stage& stage, TraceWriter& trace)
    : config_(config), app_(app), stage_(stage), trace_(trace), random_(config.seed), finger_(stage) {}

// Returns kPassed, kBroken or TraceWriter::kWriteFailed; a broken rule goes before a failed trace.
// With no touches asked for, the first screen is still checked but no frame runs.
int Monkey::run(Stats* stats) {
    const auto started = std::chrono::steady_clock::now();
    int status = kPassed;
    auto broken = checkAfterFrame(); // the first screen, as launched
    // A trace that can no longer be written ends the run: its file already
    // holds its one line on standard error, and the touches left would
    // record nothing.
    while (!broken && !trace_.failed()) {
        // Counts the wait down for the frame run at the end of the previous round. In the first
        // round nothing is waiting and it does nothing.
        finger_.afterFrame();
        const std::int64_t touched = finger_.downs() + backgroundTouches_;
        if (finger_.idle()) {
            // The total is looked at between gestures only, so the last gesture is played out
            // whole before the run ends.
            if (touched >= config_.touches) break;
            if (framesToRest_ > 0)
                --framesToRest_;
            else
                chooseGesture();
        }
        // beforeFrame may hand over no touch or several, and a down refused while the finger is
        // down does not count, so the touches are taken as a difference.
        const std::int64_t downsBefore = finger_.downs();
        finger_.beforeFrame();
        // Comes before the frame because it reads the fade and the popups the touches will meet,
        // and because the node bound checked after the frame must already include them.
        countTouchesHandedOver(downsBefore);
        const auto frameStarted = std::chrono::steady_clock::now();
        stage_.frame(engine::kTicksPerFrame);
        if (stats) stats->add(std::chrono::steady_clock::now() - frameStarted);
        ++frames_;
        broken = checkAfterFrame();
    }
    if (broken) {
        std::fprintf(stderr, "bramblewick: monkey: seed %llu, frame %lld: %s\n",
                     static_cast<unsigned long long>(config_.seed),
                     static_cast<long long>(stage_.frameCount()), broken->c_str());
        trace_.error("monkey: " + *broken);
        finger_.abandon();
        status = kBroken;
    } else if (trace_.failed()) {
        status = TraceWriter::kWriteFailed;
    }
    seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return status;
}

void Monkey::countTouchesHandedOver(std::int64_t downsBefore) {
    const std::int64_t handed = finger_.downs() - downsBefore;
    if (handed == 0) return;
    // Counted ahead of the return for fades: touches during a fade raise the node bound as well.
    touchesOnScene_ += handed;
    // These reach the game at the start of the next frame, in the state the
    // last one left.
    if (stage_.isFading()) {
        touchesDuringFades_ += handed;
        return;
    }
    engine::Layer* layer = stage_.runningLayer();
    const std::string_view screen = runningScreenName(stage_);
    if (screen == kPlayScreen && stage_.isPaused()) touchesUnderPausePopup_ += handed;
    // On the line-up screen a node named buttonMenu is the sign that the level-complete popup is
    // up.
    if (screen == kLineUpScreen && layer && layer->lastDescendantNamed("buttonMenu"))
        touchesUnderCompletePopup_ += handed;
}

void Monkey::chooseGesture() {
    // Set before the gesture is chosen, so that the rest branch below can replace it with a longer
    // pause. run counts it down only once the gesture has been played out.
    framesToRest_ = random_.between(0, kMostFramesBetween);
    engine::Layer* layer = stage_.runningLayer();
    const std::int64_t left = config_.touches - finger_.downs() - backgroundTouches_;
    // Six times in ten a point at or near a button, otherwise anywhere; without a layer always
    // anywhere.
    const auto aimed = [&] { return layer && random_.chance(600) ? onOrNearButton(*layer) : anywhere(); };

    int roll = random_.below(1000);
    // Each test takes its share off the roll until it falls below 0. A roll of 600 leaves 320
    // after playerMove, 60 after buttonTap and -90 after anywhereTap, so it becomes a tap
    // anywhere.
    if ((roll -= kMix.playerMove) < 0) {
        // Two touches: only while two are left to give.
        if (left >= 2 && runningScreenName(stage_) == kPlayScreen && random_.chance(kHintThenFind))
            if (auto move = moves_.hintThenFind(stage_, random_.between(1, kMostFramesHintToFind))) {
                finger_.start(*move);
                return;
            }
        if (auto move = moves_.next(stage_, random_.between(1, kLastLevel))) {
            finger_.start(*move);
            return;
        }
        // When the screen offers no player's move, the share still yields a touch.
        finger_.start(randomTap(aimed()));
    } else if ((roll -= kMix.buttonTap) < 0) {
        finger_.start(randomTap(layer ? onOrNearButton(*layer) : anywhere()));
    } else if ((roll -= kMix.anywhereTap) < 0) {
        finger_.start(randomTap(anywhere()));
    } else if ((roll -= kMix.drag) < 0) {
        finger_.start(randomDrag(aimed()));
    } else if ((roll -= kMix.longPress) < 0) {
        finger_.start(longPress(aimed()));
    } else if ((roll -= kMix.burst) < 0) {
        finger_.start(burst(layer, left));
    } else if ((roll -= kMix.rest) < 0) {
        framesToRest_ = random_.between(1, kLongestRest);
    } else {
        sendToBackground();
    }
}

// The whole stay happens within one round of the loop: no frame runs between onBackground and
// onForeground, and only the trace's clock moves on.
void Monkey::sendToBackground() {
    app_.onBackground();
    // Touches while away never reach the game; the trace says so, as it
    // does for a script's.
    const std::int64_t left = config_.touches - finger_.downs() - backgroundTouches_;
    // Capped by what is left, so a trip cannot go past the touches asked for.
    const int touches = static_cast<int>(std::min<std::int64_t>(random_.between(0, 2), left));
    for (int i = 0; i < touches; ++i) {
        const engine::Point at = anywhere();
        trace_.touch(engine::TouchPhase::Down, at, false, "background");
        trace_.touch(engine::TouchPhase::Up, at, false, "background");
    }
    // These do not pass through the finger, so downs() misses them and they need a count of their
    // own. They do not raise the node bound either.
    backgroundTouches_ += touches;
    trace_.addSkippedFrames(random_.between(1, kLongestAway));
    app_.onForeground();
}

engine::Point Monkey::anywhere() {
    // A little beyond the view as well: the edges must hold.
    const engine::Size view = stage_.visibleSize();
    // On a view 1000 wide x runs from -20 to 1020.
    return {random_.uniform(-0.02f * view.width, 1.02f * view.width),
            random_.uniform(-0.02f * view.height, 1.02f * view.height)};
}

engine::Point Monkey::onOrNearButton(engine::Layer& layer) {
    const std::span<const std::string_view> names = targetsOf(runningScreenName(stage_));
    if (names.empty()) return anywhere();
    // A name drawn from the list may have no box on the screen just now; the touch then lands
    // anywhere.
    const auto box =
        boxOf(layer, names[static_cast<std::size_t>(random_.below(static_cast<int>(names.size())))]);
    if (!box) return anywhere();
    const float x0 = box->minX(), x1 = box->maxX(), y0 = box->minY(), y1 = box->maxY();
    // Of ten touches two go to the middle, four inside, two onto the border, one just outside and
    // one between two targets.
    switch (random_.below(10)) {
    case 0:
    case 1: // the middle
        return {box->midX(), box->midY()};
    case 2:
    case 3:
    case 4:
    case 5: // somewhere inside
        return {random_.uniform(x0, x1), random_.uniform(y0, y1)};
    case 6:
    case 7: { // exactly on an edge or a corner, which counts as inside
        const float x = random_.chance(500) ? (random_.chance(500) ? x0 : x1) : random_.uniform(x0, x1);
        // With x on a side, y may run along it; otherwise y has to be the bottom or the top to
        // stay on the border. Comparing floats exactly works because x was copied from x0 or x1.
        const float y = x == x0 || x == x1 ? random_.uniform(y0, y1) : (random_.chance(500) ? y0 : y1);
        return {x, y};
    }
    case 8: { // just outside
        // Never 0, since a point on the edge itself would count as inside.
        const float gap = random_.uniform(0.01f, 4.0f);
        switch (random_.below(4)) {
        case 0:
            return {x0 - gap, random_.uniform(y0, y1)};
        case 1:
            return {x1 + gap, random_.uniform(y0, y1)};
        case 2:
            return {random_.uniform(x0, x1), y0 - gap};
        default:
            return {random_.uniform(x0, x1), y1 + gap};
        }
    }
    default: { // between this one and another
        const auto other =
            boxOf(layer, names[static_cast<std::size_t>(random_.below(static_cast<int>(names.size())))]);
        // The second draw may pick the same name, and halfway is then its own middle. Middles at
        // (100, 50) and (300, 50) give (200, 50).
        if (!other) return {box->midX(), box->midY()};
        return {(box->midX() + other->midX()) / 2, (box->midY() + other->midY()) / 2};
    }
    }
}

// A hold of 0 frames puts the down and the up into the same frame.
Gesture Monkey::randomTap(engine::Point at) { return tapAt(at, random_.between(0, 3)); }

Gesture Monkey::randomDrag(engine::Point from) {
    Gesture gesture{{engine::TouchPhase::Down, from, random_.between(0, 2)}};
    // Half the drags have their start as their end point, so they only tremble around it.
    const engine::Point to = random_.chance(500) ? anywhere() : from;
    const int moves = random_.between(1, 25);
    engine::Point at = from;
    for (int i = 1; i <= moves; ++i) {
        // On the way to the end point, with a shaky hand.
        const float f = static_cast<float>(i) / static_cast<float>(moves);
        // The shake is added to the straight line and not to the previous point, so it does not
        // pile up: at the last move f is 1 and the point lies within 30 of the end point each way.
        at = {from.x + (to.x - from.x) * f + random_.uniform(-30, 30),
              from.y + (to.y - from.y) * f + random_.uniform(-30, 30)};
        gesture.push_back({engine::TouchPhase::Move, at, random_.between(0, 2)});
    }
    // Lifts where the last move left the finger, so the up itself adds no jump.
    gesture.push_back({engine::TouchPhase::Up, at, 1});
    return gesture;
}

Gesture Monkey::longPress(engine::Point at) {
    // 30 to 60 frames are half a second to a second of holding still before the first small move.
    Gesture gesture{{engine::TouchPhase::Down, at, random_.between(30, 60)}};
    for (int i = random_.between(0, 3); i > 0; --i)
        gesture.push_back({engine::TouchPhase::Move,
                           {at.x + random_.uniform(-2, 2), at.y + random_.uniform(-2, 2)},
                           random_.between(5, 20)});
    gesture.push_back({engine::TouchPhase::Up, at, 1});
    return gesture;
}

Gesture Monkey::burst(engine::Layer* layer, std::int64_t most) {
    Gesture gesture;
    // Capped because each tap counts as a touch. run looks at the total only between gestures and
    // would not stop a burst halfway.
    const int taps = static_cast<int>(std::min<std::int64_t>(random_.between(2, 8), most));
    for (int i = 0; i < taps; ++i) {
        const engine::Point at = layer && random_.chance(500) ? onOrNearButton(*layer) : anywhere();
        // Waits of 0 here and after the up can pack several taps into one frame. Each up still
        // precedes the next down, which the finger would otherwise refuse.
        gesture.push_back({engine::TouchPhase::Down, at, random_.between(0, 1)});
        gesture.push_back({engine::TouchPhase::Up, at, random_.between(0, 2)});
    }
    return gesture;
}

// The order matters: the walk over the nodes collects the objects and icons, a new scene then
// resets its base and find times, and only after that can the bound be worked out and the play
// screen read.
std::optional<std::string> Monkey::checkAfterFrame() {
    GameReading r;
    r.screen = runningScreenName(stage_);
    r.level = LEVEL;
    r.music = MUSIC;
    r.hints = HINTS;
    r.score = score;

    const engine::Scene* scene = stage_.runningScene();
    engine::Layer* layer = stage_.runningLayer();
    const bool onPlay = r.screen == kPlayScreen && layer;
    std::int64_t nodes = 0;
    int penaltyLabels = 0;
    // The pointers serve this one check. They are cleared and collected again each time, because
    // the next frame may remove nodes.
    objectNodes_.fill(nullptr);
    iconNodes_.fill(nullptr);
    if (layer)
        layer->forEachDescendant([&](engine::Node& node) {
            ++nodes;
            const std::string& name = node.name();
            if (name == "penaltyLabel") ++penaltyLabels;
            if (!onPlay) return;
            if (const int k = elementIndex(name, "objects"))
                objectNodes_[static_cast<std::size_t>(k - 1)] = &node;
            else if (const int icon = elementIndex(name, "panelIcons"))
                iconNodes_[static_cast<std::size_t>(icon - 1)] = &node;
        });

    const std::uint64_t serial = scene ? scene->serial() : 0;
    if (serial != scene_) {
        // A new screen: what it was built with is its base.
        scene_ = serial;
        // Taken from the first check that sees the scene, so nodes already added by then belong to
        // the base.
        builtNodes_ = nodes;
        touchesOnScene_ = 0;
        budget_ = nodeBudgetOf(r.screen);
        // -1 stands for not found yet, as 0 is a possible time.
        foundAt_.fill(-1);
        if (const auto i = screenIndex(r.screen)) ++visits_[*i];
    }
    r.nodes = nodes;
    // With 40 nodes built, 5 allowed for timers, 2 a touch and 3 touches so far, the bound is 40 +
    // 5 + 6 = 51.
    r.nodeBound = budget_ ? builtNodes_ + budget_->byTimers + budget_->perTouch * touchesOnScene_ : nodes;

    if (onPlay) {
        // Charged wrong taps are told by their penaltyLabel nodes, so the score rule depends on
        // those labels staying in the tree while the scene lasts.
        r.chargedWrongTaps = penaltyLabels;
        readPlayScreen(*layer, r);
    }
    return brokenInvariant(r);
}

// Relies on checkAfterFrame having filled objectNodes_ and iconNodes_ in this same check.
void Monkey::readPlayScreen(engine::Layer& play, GameReading& r) {
    members_.readFrom(play);
    r.foundCount = members_.integer("foundCount").value_or(0);
    r.scoredFinds = members_.integer("scoredFinds").value_or(0);
    const std::span<const int> flags = members_.array("foundFlags");
    // Time stands still while the engine is paused, and so does the shrink.
    const engine::Ticks now = stage_.runningTime();
    for (std::size_t i = 0; i < flags.size() && i < foundAt_.size(); ++i) {
        if (flags[i] == 0) continue;
        ++r.finds;
        // Only the first check that sees the flag sets the time; later ones measure the shrink
        // from it.
        if (foundAt_[i] < 0) foundAt_[i] = now;
        // Once one node is found standing the others are not examined, but the loop goes on so
        // that finds is complete for the score rule.
        if (now - foundAt_[i] < kShrinkTicks || !r.standingFound.empty()) continue;
        // A node that is gone passes, and so does one with both scales at exactly 0; either scale
        // left over counts as standing.
        for (const engine::Node* node : {objectNodes_[i], iconNodes_[i]})
            if (node && (node->scaleX() != 0 || node->scaleY() != 0)) {
                r.standingFound = node->name();
                r.standingScaleX = node->scaleX();
                r.standingScaleY = node->scaleY();
                break;
            }
    }
}

std::string Monkey::summary() const {
    std::string visits;
    // Screens the run did not reach are listed too, with 0.
    for (std::size_t i = 0; i < kScreenCount; ++i)
        visits += (i ? ", " : "") + std::string(kScreens[i].name) + " " + std::to_string(visits_[i]);
    char line[512];
    // snprintf cuts a longer text at 511 characters. The first number includes the background
    // touches.
    std::snprintf(
        line, sizeof line,
        "monkey: seed %llu: %lld touches (%lld during fades, %lld under the pause popup, %lld under "
        "the level-complete popup, %lld in the background), %lld frames, screens visited: %s; %.1f s",
        static_cast<unsigned long long>(config_.seed),
        static_cast<long long>(finger_.downs() + backgroundTouches_),
        static_cast<long long>(touchesDuringFades_), static_cast<long long>(touchesUnderPausePopup_),
        static_cast<long long>(touchesUnderCompletePopup_), static_cast<long long>(backgroundTouches_),
        static_cast<long long>(frames_), visits.c_str(), seconds_);
    return line;
}
