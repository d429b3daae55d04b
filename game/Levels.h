// The level select: the ten cases as ten buttons in three rows, with a home
// button and a "more" button, over smoke and rain. Every case is open; a
// touch on one sets `LEVEL` and opens its play screen. Each build asks for
// an AdMob advertisement; the screen leaves the music as it finds it.
#pragma once

#include "engine/Layer.h"
#include "game/LevelTable.h"

#include <memory>

namespace engine {
class ParticleEffect;
class Sprite;
} // namespace engine

class Levels : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> makeScene();

    ~Levels() override;
    bool build() override;
    bool touchDown(engine::Touch* touch) override;
    void touchMove(engine::Touch* touch) override;
    void touchUp(engine::Touch* touch) override;

    // "Button Tap.wav", only while the sound is on.
    void tap_Button_Sound();

    void dumpMembers(engine::MemberWriter& out) const override;

private:
    static constexpr int kLevelButtonCount = levels::kLevelCount;

    // Plain pointers into the scene graph, which owns the nodes.
    engine::Point touchLocation;
    engine::Size visibleSize;
    float scaleX = 0;
    float scaleY = 0;
    engine::Sprite* background = nullptr;
    engine::Sprite* title = nullptr;
    // levelButtons[0] is level 1's button, "levelButtons[1]" to the harness.
    engine::Sprite* levelButtons[kLevelButtonCount] = {};
    engine::Sprite* homeButton = nullptr;
    engine::Sprite* moreButton = nullptr;
    engine::ParticleEffect* smokeEffect = nullptr;
    engine::ParticleEffect* rainEffect = nullptr;
};
