#include "Level1_2.h"

#include "Action.h"
#include "AdBridge.h"
#include "ButtonMenu.h"
#include "Globals.h"
#include "LevelTable.h"
#include "Log.h"
#include "Presses.h"
#include "Random.h"
#include "Screens.h"
#include "Sprite.h"
#include "Stage.h"

#include <climits>
#include <cstdio>

namespace {

using levels::DesignPoint;

// The arrest scene.
constexpr DesignPoint kCriminalStart{-1000, 299}; // far beyond the left edge
constexpr DesignPoint kCriminalInCell{541, 299};
constexpr float kCriminalWalkSeconds = 1.0f;
constexpr DesignPoint kJailBgRest{512, 384};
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
constexpr DesignPoint kStarPositions[3] = {{393, 430}, {505, 495}, {617, 426}};
// Scores up to this one are logged as "NO SCORE".
constexpr int kNoScoreAtMost = 8;

constexpr DesignPoint kCompleteLabelAt{512, 700};
constexpr DesignPoint kHomeButtonAt{300, 300};
constexpr DesignPoint kRestartButtonAt{520, 272};
constexpr DesignPoint kNextButtonAt{740, 300};
constexpr int kPopupBackgroundZ = 10;
constexpr int kPopupZ = 15;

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
    scaleX = visibleSize.width / 1024;
    scaleY = visibleSize.height / 768;

    listenToTouches(false);

    // Only one candidate so far, so the draw always gives 0.
    criminalCount = 1;
    criminalIndex = static_cast<int>(arc4randomNumber() % static_cast<unsigned>(criminalCount));

    auto sprite = [this](const char* file, const char* name, engine::Point at) {
        auto s = engine::Sprite::create(file);
        s->setName(name);
        s->setPosition(at);
        s->setScale(scaleX, scaleY);
        return s;
    };
    auto design = [this](DesignPoint p) { return engine::Point(p.x * scaleX, p.y * scaleY); };

    // Each drawn above the one before: the jail front covers the criminal,
    // the criminal covers the cell.
    char file[32];
    std::snprintf(file, sizeof file, "jail0%d.png", criminalIndex);
    jailCell = addChild(sprite(file, "jailCell", {visibleSize.width / 2, visibleSize.height / 2}), 0);

    std::snprintf(file, sizeof file, "Criminal-%d.png", criminalIndex);
    criminal = addChild(sprite(file, "criminal", design(kCriminalStart)), 0);
    criminal->runAction(engine::MoveTo::create(kCriminalWalkSeconds, design(kCriminalInCell)));

    jailBg = addChild(sprite("Jail_Bg.png", "jailBg",
                             {kJailBgRest.x * scaleX, kJailBgStartHeights * (kJailBgRest.y * scaleY)}),
                      0);
    jailBg->runAction(engine::MoveTo::create(kJailBgDropSeconds, design(kJailBgRest)));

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

    auto sprite = [this](const char* file, const char* name, engine::Point at, int z) {
        auto s = engine::Sprite::create(file);
        s->setName(name);
        s->setPosition(at);
        s->setScale(scaleX, scaleY);
        return addChild(std::move(s), z);
    };
    auto design = [this](DesignPoint p) { return engine::Point(p.x * scaleX, p.y * scaleY); };

    completeBackground = sprite("complete_bg.png", "completeBackground",
                                {visibleSize.width / 2, visibleSize.height / 2}, kPopupBackgroundZ);
    completeLabel = sprite("complete_label.png", "completeLabel", design(kCompleteLabelAt), kPopupZ);

    engine::Sprite** stars[3] = {&star1, &star2, &star3};
    static constexpr const char* kStarNames[3] = {"star1", "star2", "star3"};
    const int earned = starsFor(score);
    for (int i = 0; i < earned; ++i)
        *stars[i] = sprite("complete_star.png", kStarNames[i], design(kStarPositions[i]), kPopupZ);
    if (score <= kNoScoreAtMost) BW_LOG("NO SCORE");

    auto button = [this, &design](const char* file, const char* name, DesignPoint at,
                                  void (Level1_2::*action)()) {
        auto b = engine::ImageButton::create(file, file, [this, action] { (this->*action)(); });
        b->setName(name);
        b->setScale(scaleX, scaleY);
        b->setPosition(design(at));
        return b;
    };
    auto home = button("complete_home.png", "homeButton", kHomeButtonAt, &Level1_2::gohomeLevelFinished);
    auto restart = button("complete_restart.png", "restartButton", kRestartButtonAt, &Level1_2::restartgame);
    auto next = button("complete_next.png", "nextButton", kNextButtonAt, &Level1_2::goNextLevel);
    homeButton = home.get();
    restartButton = restart.get();
    nextButton = next.get();

    auto menu = engine::ButtonMenu::create(std::move(home), std::move(restart), std::move(next));
    menu->setName("buttonMenu");
    menu->setPosition(0, 0);
    buttonMenu = addChild(std::move(menu), kPopupZ);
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
