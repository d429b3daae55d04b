#include "app/PlayerMoves.h"

#include "engine/Stage.h"
#include "game/Globals.h"
#include "game/LevelTable.h"
#include "game/PlayArea.h"

#include <algorithm>

namespace {

constexpr int kObjectCount = levels::kObjectCount;
constexpr int kLastLevel = levels::kLevelCount;

// A finger needs a pixel at least: a thinner strip of free space is none.
constexpr float kNarrowestCell = 1.0f;

// The play screen's buttons; an object tap keeps clear of them.
constexpr std::string_view kPlayButtons[] = {"pauseButton", "soundButton", "hintButton"};

engine::Point middleOf(const engine::Rect& box) { return {box.midX(), box.midY()}; }

engine::Rect playAreaOf(engine::Size view) {
    const float scaleY = view.height / 768;
    return {0, play_area::kBottomBandTop * scaleY, view.width,
            (play_area::kTopBandBottom - play_area::kBottomBandTop) * scaleY};
}

std::vector<engine::Rect> buttonBoxes(engine::Layer& play) {
    std::vector<engine::Rect> buttons;
    for (const std::string_view name : kPlayButtons)
        if (const auto box = boxOf(play, name)) buttons.push_back(*box);
    return buttons;
}

} // namespace

std::string_view runningScreenName(const engine::Stage& stage) {
    const engine::Scene* scene = stage.runningScene();
    return scene ? std::string_view(scene->screenName()) : std::string_view();
}

std::optional<engine::Rect> boxOf(engine::Layer& layer, std::string_view name) {
    const engine::Node* node = layer.lastDescendantNamed(name);
    if (!node) return std::nullopt;
    return node->boxIn(&layer);
}

bool isShown(const engine::Node& node) {
    for (const engine::Node* n = &node; n; n = n->parent())
        if (!n->isVisible() || n->scaleX() == 0 || n->scaleY() == 0) return false;
    return true;
}

std::string elementName(std::string_view array, int k) {
    return std::string(array) + "[" + std::to_string(k) + "]";
}

// --- MemberValues ---

void MemberValues::readFrom(const engine::Layer& layer) {
    integers_.clear();
    arraysUsed_ = 0; // the arrays keep their storage from read to read
    layer.dumpMembers(*this);
}

std::optional<int> MemberValues::integer(std::string_view name) const {
    for (const auto& [key, value] : integers_)
        if (key == name) return value;
    return std::nullopt;
}

std::span<const int> MemberValues::array(std::string_view name) const {
    for (std::size_t i = 0; i < arraysUsed_; ++i)
        if (arrays_[i].first == name) return arrays_[i].second;
    return {};
}

void MemberValues::add(std::string_view name, int value) { integers_.emplace_back(name, value); }

void MemberValues::add(std::string_view name, bool value) { integers_.emplace_back(name, value ? 1 : 0); }

void MemberValues::add(std::string_view name, std::span<const int> values) {
    if (arraysUsed_ == arrays_.size()) arrays_.emplace_back();
    auto& [key, stored] = arrays_[arraysUsed_++];
    key = name;
    stored.assign(values.begin(), values.end());
}

// --- freePoint ---

std::optional<engine::Point> freePoint(const engine::Rect& target, const engine::Rect& area,
                                       const std::vector<engine::Rect>& avoid) {
    const float left = std::max(target.minX(), area.minX());
    const float right = std::min(target.maxX(), area.maxX());
    const float bottom = std::max(target.minY(), area.minY());
    const float top = std::min(target.maxY(), area.maxY());
    if (right - left < kNarrowestCell || top - bottom < kNarrowestCell) return std::nullopt;

    // Every edge of a box to avoid that crosses the region cuts it; each
    // cell between two cuts is then wholly inside or wholly outside each box.
    std::vector<float> xs{left, right};
    std::vector<float> ys{bottom, top};
    for (const engine::Rect& box : avoid) {
        for (const float x : {box.minX(), box.maxX()})
            if (x > left && x < right) xs.push_back(x);
        for (const float y : {box.minY(), box.maxY()})
            if (y > bottom && y < top) ys.push_back(y);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());

    std::optional<engine::Point> best;
    float widest = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
            const float width = std::min(xs[i + 1] - xs[i], ys[j + 1] - ys[j]);
            if (width < kNarrowestCell || width <= widest) continue;
            const engine::Point middle((xs[i] + xs[i + 1]) / 2, (ys[j] + ys[j + 1]) / 2);
            if (std::any_of(avoid.begin(), avoid.end(),
                            [&](const engine::Rect& box) { return box.contains(middle); }))
                continue;
            widest = width;
            best = middle;
        }
    return best;
}

// --- PlayerMoves ---

std::optional<Gesture> PlayerMoves::next(engine::Stage& stage, int level) {
    engine::Layer* layer = stage.runningLayer();
    // Touches are lost while a fade runs: a player waits for it.
    if (!layer || stage.isFading()) return std::nullopt;
    const ScreenFacts* screen = screenNamed(runningScreenName(stage));
    if (!screen) return std::nullopt;
    switch (screen->wayOn) {
    case WayOn::Wait:
        return std::nullopt;
    case WayOn::TapOnward:
        return tapNode(*layer, screen->onward);
    case WayOn::PickLevel:
        return tapNode(*layer, elementName(screen->onward, level));
    case WayOn::FindObjects:
        return onPlay(stage, *layer);
    case WayOn::DragGlass:
        return onEvidence(*layer, screen->onward);
    case WayOn::NextCase:
        return onLineUp(*layer, screen->onward);
    }
    return std::nullopt;
}

std::optional<Gesture> PlayerMoves::tapNode(engine::Layer& layer, std::string_view name) const {
    const engine::Node* node = layer.lastDescendantNamed(name);
    if (!node || !isShown(*node)) return std::nullopt;
    return tapAt(middleOf(node->boxIn(&layer)), pace_.holdFrames);
}

std::optional<Gesture> PlayerMoves::onPlay(engine::Stage& stage, engine::Layer& play) {
    // The pause popup (only the monkey opens it): back to the search.
    if (stage.isPaused()) return tapNode(play, "resumeItem");
    // Off once the tenth find has ended the search.
    if (!play.isTouchEnabled()) return std::nullopt;
    return findObject(play);
}

std::optional<Gesture> PlayerMoves::findObject(engine::Layer& play) {
    members_.readFrom(play);
    const std::span<const int> found = members_.array("foundFlags");
    if (found.size() < static_cast<std::size_t>(kObjectCount)) return std::nullopt;

    const engine::Rect playArea = playAreaOf(engine::stage()->visibleSize());
    const std::vector<engine::Rect> buttons = buttonBoxes(play);
    std::optional<engine::Rect> unfound[kObjectCount];
    for (int k = 1; k <= kObjectCount; ++k)
        if (found[k - 1] == 0) unfound[k - 1] = boxOf(play, elementName("objects", k));

    // Each object on its own: a point of its box that no other unfound
    // object's box holds, so the tap finds that object and no other.
    std::vector<engine::Rect> avoid;
    for (int k = 1; k <= kObjectCount; ++k) {
        if (!unfound[k - 1]) continue;
        avoid = buttons;
        for (int other = 1; other <= kObjectCount; ++other)
            if (other != k && unfound[other - 1]) avoid.push_back(*unfound[other - 1]);
        if (const auto point = freePoint(*unfound[k - 1], playArea, avoid))
            return tapAt(*point, pace_.holdFrames);
    }
    // Every one partly under another: the game tests the lowest-numbered
    // first, so any point of that one's box finds it.
    for (int k = 1; k <= kObjectCount; ++k)
        if (unfound[k - 1]) {
            const auto point = freePoint(*unfound[k - 1], playArea, buttons);
            return point ? std::optional(tapAt(*point, pace_.holdFrames)) : std::nullopt;
        }
    return std::nullopt;
}

std::optional<Gesture> PlayerMoves::hintThenFind(engine::Stage& stage, int framesBetween) {
    engine::Layer* play = stage.runningLayer();
    if (!play || stage.isFading() || stage.isPaused() || runningScreenName(stage) != kPlayScreen ||
        !play->isTouchEnabled())
        return std::nullopt;
    const engine::Node* hint = play->lastDescendantNamed("hintButton");
    if (!hint || !isShown(*hint)) return std::nullopt;
    members_.readFrom(*play);
    const std::span<const int> found = members_.array("foundFlags");
    if (found.size() < static_cast<std::size_t>(kObjectCount)) return std::nullopt;

    int k = 1;
    while (k <= kObjectCount && found[k - 1] != 0)
        ++k;
    if (k > kObjectCount) return std::nullopt;
    const auto box = boxOf(*play, elementName("objects", k));
    if (!box) return std::nullopt;
    // The lowest-numbered object not found wins every tap on its box, and
    // the swell only widens the box around the point.
    const auto point = freePoint(*box, playAreaOf(stage.visibleSize()), buttonBoxes(*play));
    if (!point) return std::nullopt;

    const engine::Point press = middleOf(hint->boxIn(play));
    Gesture gesture{{engine::TouchPhase::Down, press, pace_.holdFrames},
                    {engine::TouchPhase::Up, press, std::max(1, framesBetween)}};
    const Gesture find = tapAt(*point, pace_.holdFrames);
    gesture.insert(gesture.end(), find.begin(), find.end());
    return gesture;
}

std::optional<Gesture> PlayerMoves::wrongTap(engine::Stage& stage) {
    engine::Layer* play = stage.runningLayer();
    if (!play || stage.isFading() || stage.isPaused() || runningScreenName(stage) != kPlayScreen ||
        !play->isTouchEnabled())
        return std::nullopt;
    // Clear of every object's box, found or not.
    std::vector<engine::Rect> avoid = buttonBoxes(*play);
    for (int k = 1; k <= kObjectCount; ++k)
        if (const auto box = boxOf(*play, elementName("objects", k))) avoid.push_back(*box);
    const engine::Rect playArea = playAreaOf(stage.visibleSize());
    const auto point = freePoint(playArea, playArea, avoid);
    if (!point) return std::nullopt;
    return tapAt(*point, pace_.holdFrames);
}

std::optional<Gesture> PlayerMoves::onEvidence(engine::Layer& evidence, std::string_view onward) {
    members_.readFrom(evidence);
    if (members_.integer("evidenceFound").value_or(0) == 0) {
        // Picked up by the invisible grip, let go on the invisible target.
        const auto grip = boxOf(evidence, "magnifierSpot");
        const auto target = boxOf(evidence, "evidenceSpot");
        if (!grip || !target) return std::nullopt;
        return drag(middleOf(*grip), middleOf(*target));
    }
    // The glass sweeps; the next button answers once it is opaque.
    const engine::Node* next = evidence.lastDescendantNamed(onward);
    if (!next || next->opacity() != 255) return std::nullopt;
    return tapNode(evidence, onward);
}

std::optional<Gesture> PlayerMoves::onLineUp(engine::Layer& lineUp, std::string_view onward) {
    // After the last case the next button leads nowhere.
    if (LEVEL < 1 || LEVEL >= kLastLevel) return std::nullopt;
    // Null until the popup is built, 4 s into the screen.
    return tapNode(lineUp, onward);
}

Gesture PlayerMoves::drag(engine::Point from, engine::Point to) const {
    Gesture gesture{{engine::TouchPhase::Down, from, pace_.framesPerMove}};
    const int moves = std::max(1, pace_.dragMoves);
    for (int i = 1; i <= moves; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(moves);
        gesture.push_back({engine::TouchPhase::Move,
                           {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f},
                           pace_.framesPerMove});
    }
    gesture.push_back({engine::TouchPhase::Up, to, 1});
    return gesture;
}
