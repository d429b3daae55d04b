#include "LoadingScreen.h"

#include "Action.h"
#include "AdBridge.h"
#include "Globals.h"
#include "Label.h"
#include "Log.h"
#include "ProgressBar.h"
#include "Screens.h"
#include "Sprite.h"
#include "Stage.h"

#include <cstdio>
#include <string>

namespace {

// Each dot blinks in a 1.5 s cycle: hidden for its first delay, then shown
// to the end of the cycle, so they appear one by one and vanish together.
struct DotBlink {
    float designX;
    float firstDelay;
    float shownFor;
};
constexpr DotBlink kDotBlinks[3] = {{675, 0.5f, 1.0f}, {695, 0.8f, 0.7f}, {715, 1.0f, 0.5f}};
constexpr float kDotDesignY = 440;

constexpr float kTickSeconds = 0.1f;
constexpr float kFadeSeconds = 1.0f;

} // namespace

std::unique_ptr<engine::Scene> LoadingScreen::makeScene() {
    return engine::Layer::makeScene<LoadingScreen>("LoadingScreen");
}

std::unique_ptr<engine::Scene> makeLoadingScene() { return LoadingScreen::makeScene(); }

LoadingScreen::~LoadingScreen() = default;

bool LoadingScreen::build() {
    if (!Layer::build()) return false;

    AdBridge::showBanner(0);
    percent = 0;

    const engine::Size visibleSize = engine::stage()->visibleSize();
    const float W = visibleSize.width;
    const float H = visibleSize.height;
    BW_LOG("%3.0f", W);
    scaleX = W / 1024;
    scaleY = H / 768;

    auto bg = engine::Sprite::create("mainscreen_bg.png");
    bg->setName("background");
    bg->setPosition(W / 2, H / 2);
    bg->setScale(scaleX, scaleY);
    background = addChild(std::move(bg), 0);

    auto picture = engine::Sprite::create("loading_landscape.png");
    picture->setName("loadingPicture");
    picture->setPosition(W / 2, H / 2);
    picture->setScale(scaleX, scaleY);
    loadingPicture = addChild(std::move(picture), 0);

    // The dots are added hidden and placed afterwards; they start blinking
    // at once, before the label exists.
    for (int i = 0; i < 3; ++i) {
        auto dot = engine::Sprite::create("Loadinddot.png");
        dot->setName("dots[" + std::to_string(i + 1) + "]");
        dot->setScale(scaleX, scaleY);
        dot->runAction(engine::Hide::create());
        dots[i] = addChild(std::move(dot), 0);
    }
    for (int i = 0; i < 3; ++i)
        dots[i]->setPosition(kDotBlinks[i].designX * scaleX, kDotDesignY * scaleY);
    for (int i = 0; i < 3; ++i) {
        dots[i]->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::Delay::create(kDotBlinks[i].firstDelay), engine::Show::create(),
                                     engine::Delay::create(kDotBlinks[i].shownFor), engine::Hide::create())));
    }

    // Two blanks before the percent sign here; the ticks write one.
    char text[32];
    std::snprintf(text, sizeof text, "%d  %%", percent);
    auto label = engine::Label::create(text, "fonts/arial.ttf", 30);
    label->setName("percentLabel");
    label->setPosition(513 * scaleX, 381 * scaleY);
    percentLabel = addChild(std::move(label), 0);

    auto frame = engine::Sprite::create("Loadindbar_1.png");
    frame->setName("barFrame");
    frame->setPosition(513 * scaleX, 300 * scaleY);
    frame->setScale(scaleX, scaleY);
    barFrame = addChild(std::move(frame), 0);

    // The filling stands 5 design units right of its frame.
    auto bar = engine::ProgressBar::create(engine::Sprite::create("Loadindbar_2.png"));
    bar->setName("progressBar");
    bar->setMidpoint({0, 0});
    bar->setChangeRate({1, 0});
    bar->setPercent(0);
    bar->setPosition(518 * scaleX, 300 * scaleY);
    bar->setScale(scaleX, scaleY);
    progressBar = addChild(std::move(bar), 0);

    startTimer(&LoadingScreen::loadingProcess, kTickSeconds);
    listenToTouches(true);
    return true;
}

void LoadingScreen::loadingProcess(float) {
    // The bar only ever holds whole numbers, so it reaches exactly 100 on
    // tick 100 and this hands over on tick 101; the label never shows 100.
    if (progressBar->percent() == 100) {
        cancelTimer(&LoadingScreen::loadingProcess);
        startOneShot(&LoadingScreen::replaceScreen, 0);
        return;
    }
    percent = static_cast<std::int32_t>(progressBar->percent());
    char text[32];
    std::snprintf(text, sizeof text, "%d %%", percent);
    percentLabel->setText(text);
    progressBar->setPercent(progressBar->percent() + 1);
}

void LoadingScreen::replaceScreen(float) {
    engine::stage()->changeScreen(LEVEL == 0 ? makeHomeScene() : makePlayScene(), kFadeSeconds);
}

bool LoadingScreen::touchDown(engine::Touch*) { return true; }

void LoadingScreen::touchMove(engine::Touch* touch) {
    const engine::Point location = touch->locationInView();
    BW_LOG("%3.0f %3.0f", location.x, location.y);
}

void LoadingScreen::touchUp(engine::Touch*) {}

void LoadingScreen::dumpMembers(engine::MemberWriter& out) const {
    out.add("percent", static_cast<int>(percent));
    out.add("scaleX", scaleX);
    out.add("scaleY", scaleY);
}
