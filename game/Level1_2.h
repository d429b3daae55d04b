// The line-up that ends every case: the criminal slides into a jail cell
// from the left and a jail front descends over both. Four seconds after the
// build the level-complete popup rates the case with up to three stars from
// the score and offers home, restart and next. Next moves on to the
// following case through the loading screen; after the last case it only
// animates.
#pragma once

#include "engine/Layer.h"

#include <memory>

namespace engine {
class ButtonMenu;
class ImageButton;
class Sprite;
} // namespace engine

class Level1_2 : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> makeScene();

    ~Level1_2() override;
    bool build() override;
    bool touchDown(engine::Touch* touch) override;
    void touchMove(engine::Touch* touch) override;
    void touchUp(engine::Touch* touch) override;

    // 4 s after the build: the popup with the rating and its three buttons.
    void levelCompleted(float dt);
    // The popup's buttons.
    void goNextLevel();
    void gohomeLevelFinished();
    void restartgame();

    void dumpMembers(engine::MemberWriter& out) const override;

private:
    // Plain pointers into the scene graph, which owns the nodes. The popup's
    // are null until levelCompleted; a star's stays null when it is not earned.
    engine::Point touchLocation;
    engine::Size visibleSize;
    float scaleX = 0;
    float scaleY = 0;
    engine::Sprite* completeBackground = nullptr;
    engine::Sprite* completeLabel = nullptr;
    engine::Sprite* star1 = nullptr;
    engine::Sprite* star2 = nullptr;
    engine::Sprite* star3 = nullptr;
    engine::Sprite* jailCell = nullptr;
    engine::Sprite* criminal = nullptr;
    engine::Sprite* jailBg = nullptr;
    int criminalCount = 0;
    int criminalIndex = 0;
    engine::ButtonMenu* buttonMenu = nullptr;
    engine::ImageButton* homeButton = nullptr;
    engine::ImageButton* restartButton = nullptr;
    engine::ImageButton* nextButton = nullptr;
};
