// The two press animations of the game's buttons.
#pragma once

#include "engine/Action.h"

#include <memory>

// Home, level-select buttons: down to 0.9 of the screen scale and back,
// 0.1 s each way.
inline std::unique_ptr<engine::Action> pressAnimation(float scaleX, float scaleY) {
    using engine::ScaleTo;
    return engine::Sequence::create(
        ScaleTo::create(0.1f, static_cast<float>(0.9 * scaleX), static_cast<float>(0.9 * scaleY)),
        ScaleTo::create(0.1f, scaleX, scaleY));
}

// Popup buttons: a uniform swell to 1.2 of the mean screen scale and back,
// 0.2 s each way.
inline std::unique_ptr<engine::Action> popupPressAnimation(float scaleX, float scaleY) {
    using engine::ScaleTo;
    const float mean = scaleX + scaleY;
    return engine::Sequence::create(ScaleTo::create(0.2f, static_cast<float>(mean * 1.2 / 2)),
                                    ScaleTo::create(0.2f, mean / 2));
}
