#include "game/HelloWorld.h"

#include "ads/AdBridge.h"
#include "engine/Action.h"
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

// The gun pivots on the middle of its left edge, so the pulse pulls its
// muzzle towards the grip.
constexpr engine::Point kGunAnchor = {0, 0.5f};

// The layout, in the order the nodes are added: equal z-orders draw in that
// order, so the last smoke (z 5) is above everything and the light (z 1)
// above every node of z 0.
enum HomeNode { Background, Smoke, Smoke2, Rain, Title, Gangster, Bullet, Gun, Light, Play, More, NodeCount };
constexpr Row kLayout[NodeCount] = {
    {"background", "mainscreen_bg.png", {512, 384}},
    {"smokeEffect", "Smoke.plist", {512, 384}},
    {.name = "smoke2Effect", .file = "smoke2.plist", .at = {276, 182}, .z = 5},
    {"rainEffect", "Rain.plist", {512, 768}},
    {"title", "main_screen_label.png", {495, 575}},
    {"gangster", "Gangster.png", {211, 203}},
    {"bullet", "Bullet.png", {522, 512}},
    {.name = "gun", .file = "Gun.png", .at = {74, 487}, .anchor = kGunAnchor},
    {.name = "lightEffect", .file = "small_light.plist", .at = {504, 501}, .z = 1},
    {"playButton", "main_screen_play.png", {510, 305}},
    {"moreButton", "main_screen_more.png", {510, 190}},
};
// Added last of all, with the picture that matches `MUSIC`.
constexpr Row kSoundButton = {"soundButton", nullptr, {825, 190}};

constexpr SoundPictures kHomeSound = {"sound_on.png", "sound_off.png", "Lunch_Music.wav"};

constexpr float kGunPulseSeconds = 2.0f;
constexpr double kGunPulseWidth = 0.96;

// The bullet leaves the layout on the right and jumps straight back; only
// its first pass starts from where it was placed, one unit higher.
constexpr float kBulletFlightSeconds = 3.0f;
constexpr layout::DesignPoint kBulletFlightEnd = {1050, 511};
constexpr layout::DesignPoint kBulletFlightStart = {522, 511};

constexpr float kFadeSeconds = 1.0f;

} // namespace

std::unique_ptr<engine::Scene> HelloWorld::makeScene() {
    return engine::Layer::makeScene<HelloWorld>("HelloWorld");
}

std::unique_ptr<engine::Scene> makeHomeScene() { return HelloWorld::makeScene(); }

HelloWorld::~HelloWorld() = default;

bool HelloWorld::build() {
    if (!Layer::build()) return false;

    LEVEL = 0;

    visibleSize = engine::stage()->visibleSize();
    scaleX = visibleSize.width / layout::kDesignWidth;
    scaleY = visibleSize.height / layout::kDesignHeight;

    listenToTouches(false);

    const layout::Screen screen{visibleSize, scaleX, scaleY};
    auto sprite = [&](HomeNode row) { return layout::place(*this, kLayout[row], screen); };
    auto effect = [&](HomeNode row) {
        return layout::place(*this, engine::ParticleEffect::create(kLayout[row].file), kLayout[row], screen);
    };
    background = sprite(Background);
    smokeEffect = effect(Smoke);
    smoke2Effect = effect(Smoke2);
    rainEffect = effect(Rain);
    title = sprite(Title);
    gangster = sprite(Gangster);

    bullet = sprite(Bullet);
    bullet->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveTo::create(kBulletFlightSeconds, layout::toView(kBulletFlightEnd, screen)),
        engine::MoveTo::create(0, layout::toView(kBulletFlightStart, screen)))));

    gun = sprite(Gun);
    gun->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(kGunPulseSeconds, static_cast<float>(kGunPulseWidth * scaleX), scaleY),
        engine::ScaleTo::create(kGunPulseSeconds, scaleX, scaleY))));

    lightEffect = effect(Light);
    playButton = sprite(Play);
    moreButton = sprite(More);

    const char* soundPicture = bringMusicInLine(kHomeSound);
    soundButton = layout::place(*this, engine::Sprite::create(soundPicture), kSoundButton, screen);
    return true;
}

void HelloWorld::tap_Button_Sound() {
    if (MUSIC == 1) playTapSound();
}

void HelloWorld::isSound() { flipSound(soundButton, kHomeSound); }

bool HelloWorld::touchDown(engine::Touch* touch) {
    touchLocation = worldToLocal(touch->location());

    // Each test stands on its own: a hit does not end the tests after it.
    if (playButton->box().contains(touchLocation)) {
        tap_Button_Sound();
        playButton->runAction(pressAnimation(scaleX, scaleY));
        engine::stage()->changeScreen(makeLevelSelectScene(), kFadeSeconds);
    }
    if (soundButton->box().contains(touchLocation)) {
        isSound();
    }
    if (moreButton->box().contains(touchLocation)) {
        tap_Button_Sound();
        moreButton->runAction(pressAnimation(scaleX, scaleY));
        AdBridge::showInterstitial(AdNetwork::Chartboost);
    }
    // Claimed always, so that the moves of this touch reach the screen.
    return true;
}

void HelloWorld::touchMove(engine::Touch* touch) {
    touchLocation = worldToLocal(touch->location());
    BW_LOG("%3.0f %3.0f", touchLocation.x, touchLocation.y);
}

void HelloWorld::touchUp(engine::Touch*) {}

void HelloWorld::dumpMembers(engine::MemberWriter& out) const {
    out.add("touchLocation", touchLocation);
    out.add("scaleX", scaleX);
    out.add("scaleY", scaleY);
}
