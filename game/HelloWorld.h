// The home screen: the title over a rainy street, a gangster whose gun
// pulses, a bullet that crosses the screen again and again, smoke, rain and a
// small light, and three buttons: play (on to the level select), "more" (a
// Chartboost advertisement) and the sound switch. Building it forgets the
// chosen level and brings the music in line with `MUSIC`.
#pragma once

#include "engine/Layer.h"

#include <memory>

namespace engine {
class ParticleEffect;
class Sprite;
} // namespace engine

class HelloWorld : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> makeScene();

    ~HelloWorld() override;
    bool build() override;
    bool touchDown(engine::Touch* touch) override;
    void touchMove(engine::Touch* touch) override;
    void touchUp(engine::Touch* touch) override;

    // "Button Tap.wav", only while the sound is on.
    void tap_Button_Sound();
    // The sound button: sound off, or on again with the music from its start.
    void isSound();

    void dumpMembers(engine::MemberWriter& out) const override;

private:
    // Plain pointers into the scene graph, which owns the nodes.
    engine::Point touchLocation;
    engine::Size visibleSize;
    float scaleX = 0;
    float scaleY = 0;
    engine::Sprite* background = nullptr;
    engine::Sprite* title = nullptr;
    engine::Sprite* playButton = nullptr;
    engine::Sprite* soundButton = nullptr;
    engine::Sprite* moreButton = nullptr;
    engine::Sprite* gangster = nullptr;
    engine::Sprite* gun = nullptr;
    engine::Sprite* bullet = nullptr;
    engine::ParticleEffect* smokeEffect = nullptr;
    engine::ParticleEffect* lightEffect = nullptr;
    engine::ParticleEffect* rainEffect = nullptr;
    engine::ParticleEffect* smoke2Effect = nullptr;
};
