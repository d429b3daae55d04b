#include "LevelsPlay.h"

#include "Action.h"
#include "Globals.h"
#include "Label.h"
#include "LevelTable.h"
#include "Log.h"
#include "ParticleEffect.h"
#include "Screens.h"
#include "SoundSwitch.h"
#include "Sprite.h"
#include "Stage.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace {

constexpr const char* kFont = "fonts/arial.ttf";

constexpr int kFindPoints = 10;
constexpr int kWrongTapCost = 5;
// Reaching exactly this on a find earns the bonus hints.
constexpr int kBonusScore = 100;
constexpr int kBonusHints = 2;
// Above this many hints a star stands in place of the number.
constexpr int kStarHints = 10000;

// Taps on or beyond these lines reach the buttons only, never the objects.
constexpr float kBottomBandTop = 90;
constexpr float kTopBandBottom = 630;

constexpr float kFindShrinkSeconds = 0.5f;
constexpr float kLabelRiseSeconds = 0.5f;
constexpr float kHintSwellSeconds = 0.5f;
constexpr float kClockTickSeconds = 1.0f;

// Design positions of the screen's fixed furniture.
constexpr levels::DesignPoint kBackgroundAt{512, 384};
constexpr levels::DesignPoint kPanelAt{513, 689};
constexpr levels::DesignPoint kHintButtonAt{795, 725};
constexpr levels::DesignPoint kPauseButtonAt{885, 725};
constexpr levels::DesignPoint kTimerLabelAt{672, 658};
constexpr levels::DesignPoint kScoreLabelAt{350, 658};
constexpr levels::DesignPoint kHintLabelAt{514, 653};
constexpr levels::DesignPoint kSoundButtonAt{974, 725};
constexpr levels::DesignPoint kHintStarAt{514, 651};
// The hint effect made at the build is parked far outside the view.
constexpr levels::DesignPoint kParkedEffectAt{10000, 10000};

constexpr int kIconZ = 10;
constexpr int kEffectZ = 2;
constexpr int kParkedEffectZ = 12;
constexpr const char* kHintEffectFile = "hideen_obj_hint_partical.plist";

// Every change to the hint count saturates: it never goes below 0 and never
// wraps past the largest count an int holds, so the store always gets the
// count the player really has.
std::int32_t hintsAfter(std::int32_t hints, std::int32_t change) {
    const std::int64_t sum = std::int64_t{hints} + change;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(sum, 0, std::numeric_limits<std::int32_t>::max()));
}

std::string numbered(const char* format, int n) {
    char text[64];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

std::string levelFile(const char* format, int level, int k) {
    char text[64];
    std::snprintf(text, sizeof text, format, level, k);
    return text;
}

std::string memberName(const char* array, int k) {
    return std::string(array) + "[" + std::to_string(k) + "]";
}

engine::Audio& audio() { return engine::stage()->audio(); }
engine::SettingsStore& settings() { return engine::stage()->settings(); }

} // namespace

std::unique_ptr<engine::Scene> makePlayScene() { return LevelsPlay::makeScene(); }

LevelsPlay::~LevelsPlay() = default;

engine::Point LevelsPlay::at(levels::DesignPoint p) const { return {p.x * scaleX, p.y * scaleY}; }

bool LevelsPlay::build() {
    if (!Layer::build()) return false;

    visibleSize = engine::stage()->visibleSize();
    scaleX = visibleSize.width / 1024;
    scaleY = visibleSize.height / 768;

    listenToTouches(false);

    foundCount = 0;
    penaltyGuard = 0;
    score = 0;
    scoredFinds = 0;
    for (int& flag : foundFlags)
        flag = 0;
    hintCount = HINTS;

    if (LEVEL >= 1 && LEVEL <= levels::kLevelCount) {
        const auto& positions = levels::kObjectPositions[LEVEL - 1];

        auto bg = engine::Sprite::create(numbered("Bg_%d.jpg", LEVEL));
        bg->setName("background");
        bg->setPosition(at(kBackgroundAt));
        bg->setScale(scaleX, scaleY);
        background = addChild(std::move(bg), 0);

        for (int k = 1; k <= kObjectCount; ++k) {
            auto icon = engine::Sprite::create(levelFile("level_%d_small_obj_%d.png", LEVEL, k));
            icon->setName(memberName("panelIcons", k));
            icon->setScale(static_cast<float>(0.9 * scaleX), static_cast<float>(0.9 * scaleY));
            panelIcons[k - 1] = addChild(std::move(icon), kIconZ);
        }
        for (int k = 1; k <= kObjectCount; ++k)
            panelIcons[k - 1]->setPosition(at(levels::kIconPositions[k - 1]));

        for (int k = 1; k <= kObjectCount; ++k) {
            auto object = engine::Sprite::create(levelFile("level_%d_big_obj_%d.png", LEVEL, k));
            object->setName(memberName("objects", k));
            object->setScale(scaleX, scaleY);
            objects[k - 1] = addChild(std::move(object), 0);
        }
        for (int k = 1; k <= kObjectCount; ++k)
            objects[k - 1]->setPosition(at(positions[k - 1]));
    }

    startTimer(&LevelsPlay::timer, kClockTickSeconds);

    auto panelSprite = engine::Sprite::create("pannel.png");
    panelSprite->setName("panel");
    panelSprite->setPosition(at(kPanelAt));
    panelSprite->setScale(scaleX, scaleY);
    panel = addChild(std::move(panelSprite), 0);

    auto hint = engine::Sprite::create("hint_btn.png");
    hint->setName("hintButton");
    hint->setPosition(at(kHintButtonAt));
    hint->setScale(scaleX, scaleY);
    hintButton = addChild(std::move(hint), 0);

    auto pause = engine::Sprite::create("pause_btn.png");
    pause->setName("pauseButton");
    pause->setPosition(at(kPauseButtonAt));
    pause->setScale(scaleX, scaleY);
    pauseButton = addChild(std::move(pause), 0);

    const auto makeLabel = [&](const char* name, const std::string& text, float size, levels::DesignPoint p) {
        auto label = engine::Label::create(text, kFont, size);
        label->setName(name);
        label->setPosition(at(p));
        label->setScale(scaleX, scaleY);
        label->setColor(engine::Color::WHITE);
        return addChild(std::move(label), 0);
    };
    char clock[32];
    std::snprintf(clock, sizeof clock, "%02d:%02d", minutes, seconds);
    timerLabel = makeLabel("timerLabel", clock, 30, kTimerLabelAt);
    scoreLabel = makeLabel("scoreLabel", "0", 35, kScoreLabelAt);
    hintLabel = makeLabel("hintLabel", " ", 35, kHintLabelAt);

    auto sound = engine::Sprite::create(bringMusicInLine(kPlaySound));
    sound->setName("soundButton");
    sound->setPosition(at(kSoundButtonAt));
    sound->setScale(scaleX, scaleY);
    soundButton = addChild(std::move(sound), 0);

    hintLabel->setText(numbered("%d", hintCount));

    if (HINTS > kStarHints) {
        auto star = engine::Sprite::create("star_lbl.png");
        star->setName("hintStar");
        star->setPosition(at(kHintStarAt));
        star->setScale(static_cast<float>(0.6 * scaleX), static_cast<float>(0.6 * scaleY));
        hintStar = addChild(std::move(star), 0);
        hintLabel->setVisible(false);
    }

    // Starting one hint effect here, where nobody sees it, has the effect
    // file parsed before the first hint is spent.
    auto parked = engine::ParticleEffect::create(kHintEffectFile);
    parked->setName("parkedHintEffect");
    parked->setPosition(at(kParkedEffectAt));
    addChild(std::move(parked), kParkedEffectZ);

    return true;
}

bool LevelsPlay::touchDown(engine::Touch* touch) {
    // The switch is off while the pause popup is open and once the level is
    // over: the touch is claimed and nothing else happens. The popup's own
    // buttons hear their touches first, through its menu.
    if (!isTouchEnabled()) return true;

    touchLocation = worldToLocal(touch->location());

    // Each button test is made whatever the ones before it found.
    if (pauseButton->box().contains(touchLocation)) openPausePopup();
    if (soundButton->box().contains(touchLocation)) isSound();
    if (hintButton->box().contains(touch->location())) showHint();

    if (!isInPlayArea(touchLocation)) return true;

    if (const int k = unfoundObjectAt(touch->location()); k != 0) {
        foundFlags[k - 1] = 1;
        add_score(touch);
        // A hint's swell may still be running on the object; left beside the
        // shrink, its way back to the screen scale would end last and stand
        // the found object up again.
        objects[k - 1]->stopAllActions();
        panelIcons[k - 1]->stopAllActions();
        objects[k - 1]->runAction(engine::ScaleTo::create(kFindShrinkSeconds, 0 * scaleX, 0 * scaleY));
        panelIcons[k - 1]->runAction(engine::ScaleTo::create(kFindShrinkSeconds, 0 * scaleX, 0 * scaleY));
    } else {
        chargeWrongTap();
    }

    if (foundCount == kObjectCount) BW_LOG("you win");
    return true;
}

void LevelsPlay::touchMove(engine::Touch* touch) { touchLocation = worldToLocal(touch->location()); }

void LevelsPlay::touchUp(engine::Touch*) {}

bool LevelsPlay::isInPlayArea(engine::Point location) const {
    if (location.x <= 0) return false;
    if (location.x >= visibleSize.width / 1024 * 1024) return false;
    if (location.y <= kBottomBandTop * scaleY) return false;
    if (location.y >= kTopBandBottom * scaleY) return false;
    return true;
}

int LevelsPlay::unfoundObjectAt(engine::Point location) const {
    // No level content (a level outside 1 to 10): nothing to find.
    for (int k = 1; k <= kObjectCount; ++k) {
        const engine::Sprite* object = objects[k - 1];
        if (object && foundFlags[k - 1] == 0 && object->box().contains(location)) return k;
    }
    return 0;
}

void LevelsPlay::chargeWrongTap() {
    if (penaltyGuard == kPardon) {
        penaltyGuard = 0;
        return;
    }
    if (MUSIC == 1) audio().playEffect("Wrong_tap.wav");

    auto label = engine::Label::create("-5", kFont, 30);
    label->setName("penaltyLabel");
    label->setPosition(touchLocation);
    label->setSkewX(scaleX);
    label->setSkewY(scaleY);
    label->setColor(engine::Color::RED);
    penaltyLabel = addChild(std::move(label), 0);
    // This label rises by the view's height / 1024, the "+10" by scaleY.
    const engine::Point risen(touchLocation.x, touchLocation.y + (visibleSize.height / 1024 + 50));
    penaltyLabel->runAction(engine::Sequence::create(engine::MoveTo::create(kLabelRiseSeconds, risen),
                                                     engine::FadeOut::create(0)));

    score -= kWrongTapCost;
    scoreLabel->setText(numbered("%d", score));
}

void LevelsPlay::add_score(engine::Touch*) {
    ++foundCount;

    score += kFindPoints;
    if (score == kBonusScore) {
        HINTS = hintsAfter(HINTS, kBonusHints);
        settings().setIntValue(kHintsKey, HINTS);
        HINTS = settings().intValue(kHintsKey);
    }

    if (MUSIC == 1) audio().playEffect("Correct_tap.wav");

    auto label = engine::Label::create("+10", kFont, 30);
    label->setName("rewardLabel");
    label->setPosition(touchLocation);
    label->setSkewX(scaleX);
    label->setSkewY(scaleY);
    label->setColor(engine::Color::YELLOW);
    rewardLabel = addChild(std::move(label), 0);
    const engine::Point risen(touchLocation.x, touchLocation.y + (scaleY + 50));
    rewardLabel->runAction(engine::Sequence::create(engine::MoveTo::create(kLabelRiseSeconds, risen),
                                                    engine::FadeOut::create(0)));

    scoreLabel->setText(numbered("%d", score));

    auto effect = engine::ParticleEffect::create("Right_click.plist");
    effect->setName("tapEffect");
    tapEffect = addChild(std::move(effect), kEffectZ);
    tapEffect->setPosition(touchLocation);

    ++scoredFinds;
    if (scoredFinds == kObjectCount) {
        cancelTimer(&LevelsPlay::timer);
        // The one end of the level; the touch handler only logs the win.
        levelCompleted(0);
    }
}

void LevelsPlay::timer(float) {
    ++seconds;
    if (seconds == 60) {
        seconds = 0;
        ++minutes;
    }
    char clock[32];
    std::snprintf(clock, sizeof clock, "%02d:%02d", minutes, seconds);
    timerLabel->setText(clock);
}

void LevelsPlay::levelCompleted(float) {
    if (MUSIC == 1) audio().playEffect("level_end.wav");
    engine::stage()->changeScreen(makeEvidenceScene(), kFadeSeconds);
    setTouchEnabled(false);
}

void LevelsPlay::showHint() {
    // Pressed with or without hints left, the button pardons the next wrong
    // tap: the press itself must not cost the player.
    penaltyGuard = kPardon;
    audio().playEffect("Hints.wav");
    if (HINTS <= 0) return;

    HINTS = hintsAfter(HINTS, -1);
    settings().setIntValue(kHintsKey, HINTS);
    settings().flush();
    hintLabel->setText(numbered("%d", HINTS));

    // Always the lowest-numbered object still hidden; with every object
    // found (or none laid out) the hint is spent all the same.
    int k = 1;
    while (k <= kObjectCount && (foundFlags[k - 1] != 0 || !objects[k - 1]))
        ++k;
    if (k > kObjectCount) return;

    engine::Sprite* object = objects[k - 1];
    auto effect = engine::ParticleEffect::create(kHintEffectFile);
    effect->setName("hintEffect");
    addChild(std::move(effect), kEffectZ)->setPosition(object->position());
    object->runAction(
        engine::Sequence::create(engine::ScaleTo::create(kHintSwellSeconds, scaleX + scaleX, scaleY + scaleY),
                                 engine::ScaleTo::create(kHintSwellSeconds, scaleX, scaleY)));
}

void LevelsPlay::dumpMembers(engine::MemberWriter& out) const {
    out.add("foundCount", foundCount);
    out.add("penaltyGuard", penaltyGuard);
    out.add("seconds", seconds);
    out.add("minutes", minutes);
    out.add("hintCount", hintCount);
    out.add("scoredFinds", scoredFinds);
    out.add("foundFlags", std::span<const int>(foundFlags));
    out.add("touchLocation", touchLocation);
    out.add("scaleX", scaleX);
    out.add("scaleY", scaleY);
}
