// The loading screen: the first screen after launch and the one between two
// levels. A loading picture with three blinking dots, and a bar with its
// percentage that a timer fills in about ten seconds; then a fade to the
// home screen, or to the play screen when a level is set. Nothing is loaded
// meanwhile: the bar measures time, not work.
#pragma once

#include "engine/Layer.h"

#include <cstdint>
#include <memory>

namespace engine {
class Label;
class ProgressBar;
class Sprite;
} // namespace engine

class LoadingScreen : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> makeScene();

    ~LoadingScreen() override;
    bool build() override;
    bool touchDown(engine::Touch* touch) override;
    void touchMove(engine::Touch* touch) override;
    void touchUp(engine::Touch* touch) override;

    // Every 0.1 s: one more percent on the bar, until it is full.
    void loadingProcess(float dt);
    // Once, on the frame after the bar is full: on to the next screen.
    void replaceScreen(float dt);

    void dumpMembers(engine::MemberWriter& out) const override;

private:
    // Plain pointers into the scene graph, which owns the nodes.
    float scaleX = 1;
    float scaleY = 1;
    engine::Sprite* background = nullptr;
    engine::Sprite* loadingPicture = nullptr;
    engine::Sprite* dots[3] = {}; // dots[0] is the leftmost, "dots[1]" to the harness
    engine::Sprite* barFrame = nullptr;
    engine::ProgressBar* progressBar = nullptr;
    std::int32_t percent = 0; // the number last written to the label
    engine::Label* percentLabel = nullptr;
};
