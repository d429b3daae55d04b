#include "HelloWorld.h"

#include "Action.h"
#include "AdBridge.h"
#include "Globals.h"
#include "Log.h"
#include "ParticleEffect.h"
#include "Presses.h"
#include "Screens.h"
#include "SoundSwitch.h"
#include "Sprite.h"
#include "Stage.h"

namespace {

// Where a node of the 1024 x 768 layout goes, and how high it is drawn.
struct Placement {
    const char* name;
    const char* file;
    engine::Point design;
    int z;
};

// The layout, in the order the nodes are added: equal z-orders draw in that
// order, so the last smoke (z 5) is above everything and the light (z 1)
// above every node of z 0.
enum HomeNode { Background, Smoke, Smoke2, Rain, Title, Gangster, Bullet, Gun, Light, Play, More, NodeCount };
constexpr Placement kLayout[NodeCount] = {
    {"background", "mainscreen_bg.png", {512, 384}, 0},
    {"smokeEffect", "Smoke.plist", {512, 384}, 0},
    {"smoke2Effect", "smoke2.plist", {276, 182}, 5},
    {"rainEffect", "Rain.plist", {512, 768}, 0},
    {"title", "main_screen_label.png", {495, 575}, 0},
    {"gangster", "Gangster.png", {211, 203}, 0},
    {"bullet", "Bullet.png", {522, 512}, 0},
    {"gun", "Gun.png", {74, 487}, 0},
    {"lightEffect", "small_light.plist", {504, 501}, 1},
    {"playButton", "main_screen_play.png", {510, 305}, 0},
    {"moreButton", "main_screen_more.png", {510, 190}, 0},
};
// Added last of all, with the picture that matches `MUSIC`.
constexpr Placement kSoundButton = {"soundButton", nullptr, {825, 190}, 0};

constexpr SoundPictures kHomeSound = {"sound_on.png", "sound_off.png", "Lunch_Music.wav"};

// The gun pivots on the middle of its left edge, so the pulse pulls its
// muzzle towards the grip.
constexpr engine::Point kGunAnchor = {0, 0.5f};
constexpr float kGunPulseSeconds = 2.0f;
constexpr double kGunPulseWidth = 0.96;

// The bullet leaves the layout on the right and jumps straight back; only
// its first pass starts from where it was placed, one unit higher.
constexpr float kBulletFlightSeconds = 3.0f;
constexpr engine::Point kBulletFlightEnd = {1050, 511};
constexpr engine::Point kBulletFlightStart = {522, 511};

constexpr float kFadeSeconds = 1.0f;

template <class N>
N* place(engine::Layer& layer, std::unique_ptr<N> node, const Placement& where, float scaleX, float scaleY) {
    node->setName(where.name);
    node->setPosition(where.design.x * scaleX, where.design.y * scaleY);
    node->setScale(scaleX, scaleY);
    return layer.addChild(std::move(node), where.z);
}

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
    scaleX = visibleSize.width / 1024;
    scaleY = visibleSize.height / 768;

    listenToTouches(false);

    auto sprite = [this](HomeNode row) {
        return place(*this, engine::Sprite::create(kLayout[row].file), kLayout[row], scaleX, scaleY);
    };
    auto effect = [this](HomeNode row) {
        return place(*this, engine::ParticleEffect::create(kLayout[row].file), kLayout[row], scaleX, scaleY);
    };
    background = sprite(Background);
    smokeEffect = effect(Smoke);
    smoke2Effect = effect(Smoke2);
    rainEffect = effect(Rain);
    title = sprite(Title);
    gangster = sprite(Gangster);

    bullet = sprite(Bullet);
    bullet->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveTo::create(kBulletFlightSeconds,
                               {kBulletFlightEnd.x * scaleX, kBulletFlightEnd.y * scaleY}),
        engine::MoveTo::create(0, {kBulletFlightStart.x * scaleX, kBulletFlightStart.y * scaleY}))));

    gun = sprite(Gun);
    gun->setAnchor(kGunAnchor);
    gun->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(kGunPulseSeconds, static_cast<float>(kGunPulseWidth * scaleX), scaleY),
        engine::ScaleTo::create(kGunPulseSeconds, scaleX, scaleY))));

    lightEffect = effect(Light);
    playButton = sprite(Play);
    moreButton = sprite(More);

    const char* soundPicture = bringMusicInLine(kHomeSound);
    soundButton = place(*this, engine::Sprite::create(soundPicture), kSoundButton, scaleX, scaleY);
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
