#include "game/Level1_2.h"

#include "ads/AdBridge.h"
#include "engine/Action.h"
#include "engine/ButtonMenu.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "game/Globals.h"
#include "game/Layout.h"
#include "game/LevelTable.h"
#include "game/Presses.h"
#include "game/Random.h"
#include "game/Screens.h"

#include <climits>
#include <cstdio>

namespace {

using layout::DesignPoint;
using layout::Origin;
using layout::Row;

// The arrest scene, each drawn above the one before: the jail front covers
// the criminal, the criminal covers the cell. The cell and the criminal
// are the candidate's pictures; the criminal starts far beyond the left
// edge and the jail front high above its resting place, its row.
enum ArrestNode { JailCell, Criminal, JailBg, ArrestNodeCount };
constexpr Row kArrest[ArrestNodeCount] = {
    {.name = "jailCell", .file = nullptr, .at = {512, 384}, .origin = Origin::ViewCentre},
    {"criminal", nullptr, {-1000, 299}},
    {"jailBg", "Jail_Bg.png", {512, 384}},
};
constexpr DesignPoint kCriminalInCell{541, 299};
constexpr float kCriminalWalkSeconds = 1.0f;
// The jail front starts two screen heights above its resting place.
constexpr float kJailBgStartHeights = 5;
constexpr float kJailBgDropSeconds = 2.0f;
constexpr float kPopupDelay = 4.0f;

// The rating of a case by its score; the stars come in the order star1,
// star2, star3.
struct StarRating {
    int lowestScore;
    int highestScore;
    int stars;
};
constexpr StarRating kStarRatings[] = {
    {INT_MIN, 9, 0}, {10, 39, 1}, {40, 79, 2}, {80, 100, 3}, {101, INT_MAX, 0},
};
// Scores up to this one are logged as "NO SCORE".
constexpr int kNoScoreAtMost = 8;

// The popup of a finished case, above the arrest; the stars are added in
// the order star1, star2, star3, as many as the case earned, and the
// buttons go into the menu in the order home, restart, next.
constexpr int kPopupBackgroundZ = 10;
constexpr int kPopupZ = 15;
enum PopupNode {
    Background,
    Label,
    FirstStar,
    HomeButton = FirstStar + 3,
    RestartButton,
    NextButton,
    Menu,
    PopupNodeCount
};
constexpr Row kPopup[PopupNodeCount] = {
    {.name = "completeBackground",
     .file = "complete_bg.png",
     .at = {512, 384},
     .z = kPopupBackgroundZ,
     .origin = Origin::ViewCentre},
    {"completeLabel", "complete_label.png", {512, 700}, kPopupZ},
    {"star1", "complete_star.png", {393, 430}, kPopupZ},
    {"star2", "complete_star.png", {505, 495}, kPopupZ},
    {"star3", "complete_star.png", {617, 426}, kPopupZ},
    {"homeButton", "complete_home.png", {300, 300}},
    {"restartButton", "complete_restart.png", {520, 272}},
    {"nextButton", "complete_next.png", {740, 300}},
    {.name = "buttonMenu", .file = nullptr, .at = {0, 0}, .z = kPopupZ, .scale = layout::kUnscaled},
};

constexpr int kLastLevel = levels::kLevelCount;
constexpr float kFadeSeconds = 1.0f;

int starsFor(int caseScore) {
    for (const StarRating& rating : kStarRatings)
        if (caseScore >= rating.lowestScore && caseScore <= rating.highestScore) return rating.stars;
    return 0;
}

} // namespace

std::unique_ptr<engine::Scene> Level1_2::makeScene() {
    return engine::Layer::makeScene<Level1_2>("Level1_2");
}

std::unique_ptr<engine::Scene> makeLineUpScene() { return Level1_2::makeScene(); }

Level1_2::~Level1_2() = default;

bool Level1_2::build() {
    if (!Layer::build()) return false;

    visibleSize = engine::stage()->visibleSize();
    scaleX = visibleSize.width / layout::kDesignWidth;
    scaleY = visibleSize.height / layout::kDesignHeight;

    listenToTouches(false);

    // Only one candidate so far, so the draw always gives 0.
    criminalCount = 1;
    criminalIndex = static_cast<int>(arc4randomNumber() % static_cast<unsigned>(criminalCount));

    const layout::Screen screen{visibleSize, scaleX, scaleY};
    char file[32];
    std::snprintf(file, sizeof file, "jail0%d.png", criminalIndex);
    jailCell = layout::place(*this, engine::Sprite::create(file), kArrest[JailCell], screen);

    std::snprintf(file, sizeof file, "Criminal-%d.png", criminalIndex);
    criminal = layout::place(*this, engine::Sprite::create(file), kArrest[Criminal], screen);
    criminal->runAction(
        engine::MoveTo::create(kCriminalWalkSeconds, layout::toView(kCriminalInCell, screen)));

    const DesignPoint rest = kArrest[JailBg].at;
    jailBg = layout::place(*this, kArrest[JailBg], screen);
    jailBg->setPosition(rest.x * scaleX, kJailBgStartHeights * (rest.y * scaleY));
    jailBg->runAction(engine::MoveTo::create(kJailBgDropSeconds, layout::toView(rest, screen)));

    startOneShot(&Level1_2::levelCompleted, kPopupDelay);
    return true;
}

// The screen's own handlers only follow the finger; the popup's buttons are
// the only things that answer.
bool Level1_2::touchDown(engine::Touch* touch) {
    touchLocation = worldToLocal(touch->location());
    return true;
}

void Level1_2::touchMove(engine::Touch* touch) { touchLocation = worldToLocal(touch->location()); }

void Level1_2::touchUp(engine::Touch*) {}

void Level1_2::levelCompleted(float) {
    if (MUSIC == 1) engine::stage()->audio().playEffect("level_end.wav");
    setTouchEnabled(false);

    const layout::Screen screen{visibleSize, scaleX, scaleY};
    completeBackground = layout::place(*this, kPopup[Background], screen);
    completeLabel = layout::place(*this, kPopup[Label], screen);

    engine::Sprite** stars[3] = {&star1, &star2, &star3};
    const int earned = starsFor(score);
    for (int i = 0; i < earned; ++i)
        *stars[i] = layout::place(*this, kPopup[FirstStar + i], screen);
    if (score <= kNoScoreAtMost) BW_LOG("NO SCORE");

    auto button = [&](PopupNode row, void (Level1_2::*action)()) {
        const char* file = kPopup[row].file;
        auto b = engine::ImageButton::create(file, file, [this, action] { (this->*action)(); });
        layout::arrange(*b, kPopup[row], screen);
        return b;
    };
    auto home = button(HomeButton, &Level1_2::gohomeLevelFinished);
    auto restart = button(RestartButton, &Level1_2::restartgame);
    auto next = button(NextButton, &Level1_2::goNextLevel);
    homeButton = home.get();
    restartButton = restart.get();
    nextButton = next.get();

    buttonMenu =
        layout::place(*this, engine::ButtonMenu::create(std::move(home), std::move(restart), std::move(next)),
                      kPopup[Menu], screen);
}

void Level1_2::gohomeLevelFinished() {
    homeButton->runAction(popupPressAnimation(scaleX, scaleY));
    engine::stage()->changeScreen(makeHomeScene(), kFadeSeconds);
}

void Level1_2::restartgame() {
    // This tap sounds whatever the sound switch says.
    engine::stage()->audio().playEffect("Button Tap.wav");
    engine::stage()->resume();
    engine::stage()->changeScreen(makePlayScene(), kFadeSeconds);
}

void Level1_2::goNextLevel() {
    nextButton->runAction(popupPressAnimation(scaleX, scaleY));
    // After the last case the button only animates.
    if (LEVEL < 1 || LEVEL >= kLastLevel) return;
    LEVEL = LEVEL + 1;
    AdBridge::showInterstitial(AdNetwork::AdMob);
    engine::stage()->changeScreen(makeLoadingScene(), kFadeSeconds);
}

void Level1_2::dumpMembers(engine::MemberWriter& out) const {
    out.add("touchLocation", touchLocation);
    out.add("scaleX", scaleX);
    out.add("scaleY", scaleY);
    out.add("criminalCount", criminalCount);
    out.add("criminalIndex", criminalIndex);
}
