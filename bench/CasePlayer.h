// Plays cases of the game in this process the way a player would: taps on
// the objects of the play screen, the glass dragged onto the evidence, the
// next buttons; the same moves as the harness's play-through scripts.
#pragma once

#include "rig/GameRig.h"

#include <algorithm>
#include <optional>

namespace bwbench {

// A point in view coordinates of a 1024 x 768 design point.
inline engine::Point designPoint(bwrig::GameRig& rig, float x, float y) {
    const engine::Size view = rig.stage().visibleSize();
    return {x * view.width / 1024, y * view.height / 768};
}

// Taps on or beyond these design lines never reach the play screen's objects.
inline constexpr float kPlayAreaBottom = 90;
inline constexpr float kPlayAreaTop = 630;

inline engine::Rect boxOf(bwrig::GameRig& rig, const std::string& name) {
    engine::Node* node = rig.named(name);
    return node ? node->boxIn(rig.stage().runningLayer()) : engine::Rect();
}

// The middle of the part of object k's box that lies in the play area.
inline engine::Point findPoint(bwrig::GameRig& rig, int k) {
    const engine::Size view = rig.stage().visibleSize();
    const engine::Rect box = boxOf(rig, "objects[" + std::to_string(k) + "]");
    const float bottom = kPlayAreaBottom * view.height / 768 + 1, top = kPlayAreaTop * view.height / 768 - 1;
    const float x0 = std::max(box.minX(), 1.0f), x1 = std::min(box.maxX(), view.width - 1);
    const float y0 = std::max(box.minY(), bottom), y1 = std::min(box.maxY(), top);
    return {(x0 + x1) / 2, (y0 + y1) / 2};
}

// A point of the play area on no object and no button: a tap there is wrong.
inline std::optional<engine::Point> wrongTapPoint(bwrig::GameRig& rig) {
    const engine::Size view = rig.stage().visibleSize();
    std::vector<engine::Rect> taken;
    for (int k = 1; k <= 10; ++k)
        taken.push_back(boxOf(rig, "objects[" + std::to_string(k) + "]"));
    for (const char* button : {"hintButton", "pauseButton", "soundButton"})
        taken.push_back(boxOf(rig, button));
    const float bottom = kPlayAreaBottom * view.height / 768, top = kPlayAreaTop * view.height / 768;
    for (float y = bottom + 10; y < top - 10; y += 7)
        for (float x = 10; x < view.width - 10; x += 7) {
            const bool free = std::none_of(taken.begin(), taken.end(), [&](const engine::Rect& r) {
                return engine::Rect(r.origin.x - 2, r.origin.y - 2, r.size.width + 4, r.size.height + 4)
                    .contains({x, y});
            });
            if (free) return engine::Point(x, y);
        }
    return std::nullopt;
}

// On a play screen that answers taps: the ten objects in their order, 4
// frames apart; the tenth starts the fade to the evidence screen.
inline void finishSearch(bwrig::GameRig& rig) {
    for (int k = 1; k <= 10; ++k) {
        rig.tap(findPoint(rig, k));
        rig.frames(4);
    }
}

// On an evidence screen that answers touches: the glass from its grip onto
// the evidence, the wait for the next button, and the tap on it.
inline void solveEvidence(bwrig::GameRig& rig) {
    engine::Stage& d = rig.stage();
    d.queueTouch(engine::TouchPhase::Down, designPoint(rig, 759, 164));
    rig.frames(1);
    d.queueTouch(engine::TouchPhase::Move, designPoint(rig, 650, 300));
    rig.frames(1);
    d.queueTouch(engine::TouchPhase::Move, designPoint(rig, 549, 421));
    rig.frames(1);
    d.queueTouch(engine::TouchPhase::Up, designPoint(rig, 549, 421));
    rig.frames(1);
    rig.frames(482);
    rig.tapNode("nextButton");
}

// Frames of a 1 s fade and a little; the line-up's popup after 4 s; from the
// line-up's next button through the loading screen to the next play screen.
inline constexpr int kFadeFrames = 66;
inline constexpr int kPopupFrames = 242;
inline constexpr int kLoadingFrames = 672;

// From a play screen that answers taps to the line-up's popup.
inline void playCaseToPopup(bwrig::GameRig& rig) {
    finishSearch(rig);
    rig.frames(kFadeFrames);
    solveEvidence(rig);
    rig.frames(kPopupFrames);
}

} // namespace bwbench
