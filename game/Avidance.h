// The evidence screen, between the search and the line-up of every case.
// Inside a popup it shows the case's evidence item and a magnifying glass;
// the player drags the glass by its invisible grip onto the evidence. The
// glass then sweeps over the item by itself, and 8 s after it got there a
// next button appears that leads to the line-up.
#pragma once

#include "engine/Layer.h"

#include <memory>

namespace engine {
class Sprite;
}

class Avidance : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> makeScene();

    ~Avidance() override;
    bool build() override;
    bool touchDown(engine::Touch* touch) override;
    void touchMove(engine::Touch* touch) override;
    void touchUp(engine::Touch* touch) override;

    // Once, when the glass reaches the evidence: the sweep, and the timer of
    // the next button.
    void Avidance_Megnify_action();
    // 8 s later: the next button shows and starts to answer taps.
    void Avidance_Next_action(float dt);

    void dumpMembers(engine::MemberWriter& out) const override;

private:
    // Plain pointers into the scene graph, which owns the nodes.
    engine::Point touchLocation;
    engine::Size visibleSize;
    float scaleX = 0;
    float scaleY = 0;
    bool magnifierHeld = false;
    bool evidenceFound = false;
    engine::Sprite* background = nullptr;
    engine::Sprite* popup = nullptr;
    engine::Sprite* evidenceItem = nullptr; // none when LEVEL is not a case
    engine::Sprite* evidenceSpot = nullptr; // the invisible target over the item
    engine::Sprite* magnifier = nullptr;
    engine::Sprite* magnifierSpot = nullptr; // the invisible grip, and the probe
    engine::Sprite* nextButton = nullptr;
};
