#include "game/Levels.h"

#include "ads/AdBridge.h"
#include "engine/Log.h"
#include "engine/ParticleEffect.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "game/Globals.h"
#include "game/Layout.h"
#include "game/Presses.h"
#include "game/Screens.h"
#include "game/SoundSwitch.h"

namespace {

using layout::Row;

// The layout, in the order the nodes are added. Every node is added at z 0,
// so each draws above the ones before it. The cases stand in three
// rows (four, two, four) in columns at x 190, 400, 615 and 830; home and
// "more" flank the middle row a little lower than it.
enum LevelsNode { Background, Smoke, Rain, Title, FirstLevel, Home = FirstLevel + 10, More, NodeCount };
constexpr Row kLayout[NodeCount] = {
    {"background", "bg level.png", {512, 384}},      {"smokeEffect", "Smoke.plist", {512, 384}},
    {"rainEffect", "Rain.plist", {512, 768}},        {"title", "level_label.png", {512, 680}},
    {"levelButtons[1]", "level_01.png", {190, 520}}, {"levelButtons[2]", "level_02.png", {400, 520}},
    {"levelButtons[3]", "level_03.png", {615, 520}}, {"levelButtons[4]", "level_04.png", {830, 520}},
    {"levelButtons[5]", "level_05.png", {400, 350}}, {"levelButtons[6]", "level_06.png", {615, 350}},
    {"levelButtons[7]", "level_07.png", {190, 185}}, {"levelButtons[8]", "level_08.png", {400, 185}},
    {"levelButtons[9]", "level_09.png", {615, 185}}, {"levelButtons[10]", "level_10.png", {830, 185}},
    {"homeButton", "level_home.png", {141, 335}},    {"moreButton", "main_screen_more.png", {830, 335}},
};

constexpr float kFadeSeconds = 1.0f;

} // namespace

std::unique_ptr<engine::Scene> Levels::makeScene() { return engine::Layer::makeScene<Levels>("Levels"); }

std::unique_ptr<engine::Scene> makeLevelSelectScene() { return Levels::makeScene(); }

Levels::~Levels() = default;

bool Levels::build() {
    if (!Layer::build()) return false;

    // Asked for before anything is on the screen.
    AdBridge::showInterstitial(AdNetwork::AdMob);

    visibleSize = engine::stage()->visibleSize();
    scaleX = visibleSize.width / layout::kDesignWidth;
    scaleY = visibleSize.height / layout::kDesignHeight;

    listenToTouches(false);

    const layout::Screen screen{visibleSize, scaleX, scaleY};
    auto sprite = [&](int row) { return layout::place(*this, kLayout[row], screen); };
    auto effect = [&](int row) {
        return layout::place(*this, engine::ParticleEffect::create(kLayout[row].file), kLayout[row], screen);
    };
    background = sprite(Background);
    smokeEffect = effect(Smoke);
    rainEffect = effect(Rain);
    title = sprite(Title);
    for (int i = 0; i < kLevelButtonCount; ++i)
        levelButtons[i] = sprite(FirstLevel + i);
    homeButton = sprite(Home);
    moreButton = sprite(More);
    return true;
}

void Levels::tap_Button_Sound() {
    if (MUSIC == 1) playTapSound();
}

bool Levels::touchDown(engine::Touch* touch) {
    touchLocation = worldToLocal(touch->location());

    // Each test stands on its own: a hit does not end the tests after it.
    // A button in the middle of its press is tested at its current size.
    if (moreButton->box().contains(touchLocation)) {
        tap_Button_Sound();
        moreButton->runAction(pressAnimation(scaleX, scaleY));
        AdBridge::showInterstitial(AdNetwork::Chartboost);
    }
    if (homeButton->box().contains(touchLocation)) {
        tap_Button_Sound();
        homeButton->runAction(pressAnimation(scaleX, scaleY));
        engine::stage()->changeScreen(makeHomeScene(), kFadeSeconds);
    }
    for (int i = 0; i < kLevelButtonCount; ++i) {
        if (!levelButtons[i]->box().contains(touchLocation)) continue;
        tap_Button_Sound();
        // The play screen reads the level while it is built.
        LEVEL = i + 1;
        levelButtons[i]->runAction(pressAnimation(scaleX, scaleY));
        engine::stage()->changeScreen(makePlayScene(), kFadeSeconds);
    }
    // Claimed always, so that the moves of this touch reach the screen.
    return true;
}

void Levels::touchMove(engine::Touch* touch) {
    touchLocation = worldToLocal(touch->location());
    BW_LOG("%3.0f %3.0f", touchLocation.x, touchLocation.y);
}

void Levels::touchUp(engine::Touch*) {}

void Levels::dumpMembers(engine::MemberWriter& out) const {
    out.add("touchLocation", touchLocation);
    out.add("scaleX", scaleX);
    out.add("scaleY", scaleY);
}
