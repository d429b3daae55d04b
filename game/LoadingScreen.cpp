#include "game/LoadingScreen.h"

#include "ads/AdBridge.h"
#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ProgressBar.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "game/Globals.h"
#include "game/Layout.h"
#include "game/Screens.h"

#include <algorithm>
#include <cstdio>

namespace {

// Each dot blinks in a 1.5 s cycle: hidden for its first delay, then shown
// to the end of the cycle, so they appear one by one and vanish together.
struct DotBlink {
    float firstDelay;
    float shownFor;
};
constexpr DotBlink kDotBlinks[3] = {{0.5f, 1.0f}, {0.8f, 0.7f}, {1.0f, 0.5f}};

using layout::Origin;
using layout::Row;

// The layout, in the order the nodes are added, all at z 0. The two
// pictures fill the view; the filling of the bar stands 5 units right of
// its frame.
enum LoadingNode { Background, Picture, FirstDot, PercentLabel = FirstDot + 3, BarFrame, Bar, NodeCount };
constexpr Row kLayout[NodeCount] = {
    {.name = "background", .file = "mainscreen_bg.png", .at = {512, 384}, .origin = Origin::ViewCentre},
    {.name = "loadingPicture",
     .file = "loading_landscape.png",
     .at = {512, 384},
     .origin = Origin::ViewCentre},
    {"dots[1]", "Loadinddot.png", {675, 440}},
    {"dots[2]", "Loadinddot.png", {695, 440}},
    {"dots[3]", "Loadinddot.png", {715, 440}},
    {.name = "percentLabel", .file = nullptr, .at = {513, 381}, .scale = layout::kUnscaled},
    {"barFrame", "Loadindbar_1.png", {513, 300}},
    {"progressBar", "Loadindbar_2.png", {518, 300}},
};

constexpr float kTickSeconds = 0.1f;
constexpr float kFadeSeconds = 1.0f;

} // namespace

std::unique_ptr<engine::Scene> LoadingScreen::makeScene() {
    return engine::Layer::makeScene<LoadingScreen>("LoadingScreen");
}

std::unique_ptr<engine::Scene> makeLoadingScene() { return LoadingScreen::makeScene(); }

std::vector<std::string> loadingScreenPictures() {
    std::vector<std::string> files;
    for (const Row& row : kLayout)
        if (row.file && std::find(files.begin(), files.end(), row.file) == files.end())
            files.emplace_back(row.file);
    return files;
}

LoadingScreen::~LoadingScreen() = default;

bool LoadingScreen::build() {
    if (!Layer::build()) return false;

    AdBridge::showBanner(0);
    percent = 0;

    const engine::Size visibleSize = engine::stage()->visibleSize();
    const float W = visibleSize.width;
    const float H = visibleSize.height;
    BW_LOG("%3.0f", W);
    scaleX = W / layout::kDesignWidth;
    scaleY = H / layout::kDesignHeight;
    const layout::Screen screen{visibleSize, scaleX, scaleY};

    background = layout::place(*this, kLayout[Background], screen);
    loadingPicture = layout::place(*this, kLayout[Picture], screen);

    // The dots start hidden and start blinking at once, before the label
    // exists.
    for (int i = 0; i < 3; ++i) {
        dots[i] = layout::place(*this, kLayout[FirstDot + i], screen);
        dots[i]->runAction(engine::Hide::create());
    }
    for (int i = 0; i < 3; ++i) {
        dots[i]->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::Delay::create(kDotBlinks[i].firstDelay), engine::Show::create(),
                                     engine::Delay::create(kDotBlinks[i].shownFor), engine::Hide::create())));
    }

    // Two blanks before the percent sign here; the ticks write one.
    char text[32];
    std::snprintf(text, sizeof text, "%d  %%", percent);
    percentLabel = layout::place(*this, engine::Label::create(text, "fonts/arial.ttf", 30),
                                 kLayout[PercentLabel], screen);

    barFrame = layout::place(*this, kLayout[BarFrame], screen);

    auto bar = engine::ProgressBar::create(engine::Sprite::create(kLayout[Bar].file));
    bar->setMidpoint({0, 0});
    bar->setChangeRate({1, 0});
    bar->setPercent(0);
    progressBar = layout::place(*this, std::move(bar), kLayout[Bar], screen);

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
