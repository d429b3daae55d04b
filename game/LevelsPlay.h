// The play screen: the timed hidden-object search of one level. The level's
// picture with ten objects hidden in it, a panel along the top with a small
// icon of each, the score, an elapsed-time clock, the hint button with the
// hints left, the pause button and the sound button. A find scores +10 and
// shrinks the object and its icon away; a wrong tap costs 5; the tenth find
// stops the clock and fades to the evidence screen.
#pragma once

#include "engine/Layer.h"
#include "game/LevelTable.h"
#include "game/SoundSwitch.h"

#include <memory>

namespace engine {
class Label;
class ButtonMenu;
class ImageButton;
class ParticleEffect;
class Sprite;
} // namespace engine

class LevelsPlay : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> makeScene() {
        return engine::Layer::makeScene<LevelsPlay>("LevelsPlay");
    }

    ~LevelsPlay() override;
    bool build() override;
    bool touchDown(engine::Touch* touch) override;
    void touchMove(engine::Touch* touch) override;
    void touchUp(engine::Touch* touch) override;

    // One tick of the clock, every second from the build on.
    void timer(float dt);
    // Books one find; positions come from touchLocation, not from the touch.
    void add_score(engine::Touch* touch);
    // The end of the level: on to the evidence screen.
    void levelCompleted(float dt);
    // Spends a hint on the lowest-numbered object still hidden.
    void showHint();

    // The sound button.
    void isSound();
    // The pause popup's three buttons.
    void clickedResumePopup();
    void restartgame();
    void clickedHomePopup();

    // The picture's zoom and pan: two fingers, the wheel, a drag of the
    // right or middle button and the keys +, - and 0 (engine/ViewInput.h).
    void zoomBy(float factor, engine::Point at) override;
    void panBy(engine::Point delta) override;
    void zoomKey(engine::ZoomKey key) override;
    engine::ZoomView zoomView() const override { return view; }
    // On the play area, off the buttons, while the search runs.
    bool waitsForSecondFinger(engine::Point screen) const override;

    void dumpMembers(engine::MemberWriter& out) const override;

    static constexpr int kObjectCount = levels::kObjectCount;
    // The largest zoom of the picture, the same on every view. The objects'
    // pictures are at least 40 design pixels on their smaller side; a phone
    // of 844 x 390 CSS pixels shows the 4:3 game at 520 x 390, 390 / 768 of
    // the design, so an object there is 40 x 0.51 = 20 CSS pixels at zoom
    // 1, and a finger wants 44: at least 2.17 times. 2.5 gives 51 there and
    // still 47 on the narrower 740 x 360 phone (where 2.25 would give 42).
    static constexpr float kLargestZoom = 2.5f;
    // A zoom key's step, about the middle of the play area.
    static constexpr float kZoomKeyStep = 1.25f;

private:
    // penaltyGuard holds this after the hint or the pause button.
    static constexpr int kPardon = 1000;
    static constexpr float kFadeSeconds = 1.0f;
    static constexpr SoundPictures kPlaySound{"soundON.png", "soundOff.png", "Start.mp3"};

    void openPausePopup();
    // Has the popup's pictures decoded behind the screen's fade, so that the
    // frame the popup opens in does not decode them.
    void preparePausePopup();
    bool isInPlayArea(engine::Point location) const;
    // The point of the picture under a point of the screen.
    engine::Point picturePoint(engine::Point screen) const;
    // The view brought within its bounds (zoom 1 to kLargestZoom, the
    // picture covering the whole view) and given to the picture's nodes.
    void showView(engine::ZoomView wanted);
    // A hinted object that the view does not show whole: the view moves to
    // centre it on the play area.
    void bringIntoView(const engine::Sprite& object);
    // The lowest-numbered unfound object whose box holds the point, 1 to 10;
    // 0 when there is none.
    int unfoundObjectAt(engine::Point location) const;
    void chargeWrongTap();

    // Plain pointers into the scene graph, which owns the nodes; the screen
    // starts zero-filled.
    engine::Point touchLocation;
    engine::Size visibleSize;
    float scaleX = 0;
    float scaleY = 0;
    int foundCount = 0;   // raised at the start of each find
    int penaltyGuard = 0; // kPardon after the hint or pause button: the next wrong tap is free
    int seconds = 0;
    int minutes = 0;
    int hintCount = 0;   // HINTS as it was at the build
    int scoredFinds = 0; // raised at the end of each find
    int foundFlags[kObjectCount] = {};
    engine::Sprite* panelIcons[kObjectCount] = {};
    engine::Sprite* objects[kObjectCount] = {};
    engine::Label* scoreLabel = nullptr;
    engine::Label* timerLabel = nullptr;
    engine::Label* hintLabel = nullptr;
    engine::Label* penaltyLabel = nullptr; // the last floating "-5"
    engine::Label* rewardLabel = nullptr;  // the last floating "+10"
    engine::Sprite* background = nullptr;
    engine::Sprite* panel = nullptr;
    engine::Sprite* pauseButton = nullptr;
    engine::Sprite* soundButton = nullptr;
    engine::Sprite* hintButton = nullptr;
    engine::Sprite* pauseBackground = nullptr; // of the last pause popup, as are the five below
    engine::Sprite* pauseFrame = nullptr;
    engine::Sprite* pauseTitle = nullptr;
    engine::Sprite* hintStar = nullptr; // only when HINTS was above 10000 at the build
    engine::ButtonMenu* pauseMenu = nullptr;
    engine::ImageButton* homeItem = nullptr;
    engine::ImageButton* resumeItem = nullptr;
    engine::ImageButton* restartItem = nullptr;
    engine::ParticleEffect* tapEffect = nullptr; // the last find's effect

    // What zooms: the picture, in two nodes of one view. Under the panel the
    // background and the objects; over it (where they are drawn at zoom 1)
    // the floating scores and the effects. Neither is ever zoomed apart.
    engine::Node* picture = nullptr;
    engine::Node* pictureOver = nullptr;
    engine::ZoomView view;
};
