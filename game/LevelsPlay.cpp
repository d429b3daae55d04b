#include "game/LevelsPlay.h"

#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ParticleEffect.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "game/Globals.h"
#include "game/Layout.h"
#include "game/LevelTable.h"
#include "game/PlayArea.h"
#include "game/Screens.h"
#include "game/SoundSwitch.h"

#include <algorithm>
#include <cmath>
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

using play_area::kBottomBandTop;
using play_area::kTopBandBottom;

constexpr float kFindShrinkSeconds = 0.5f;
constexpr float kLabelRiseSeconds = 0.5f;
constexpr float kHintSwellSeconds = 0.5f;
constexpr float kClockTickSeconds = 1.0f;

constexpr int kIconZ = 10;
constexpr int kEffectZ = 2;
constexpr int kParkedEffectZ = 12;
constexpr const char* kHintEffectFile = "hideen_obj_hint_partical.plist";

using layout::Row;

// The layout, in the order the nodes are added. The level's picture, its
// ten panel icons (above the panel) and its ten objects come first, named
// and placed from the level table; the labels are white; the star stands
// in for the hint count when the player has very many.
enum PlayNode {
    Background,
    PanelIcon,
    Object,
    Panel,
    HintButton,
    PauseButton,
    TimerLabel,
    ScoreLabel,
    HintLabel,
    SoundButton,
    HintStar,
    ParkedEffect,
    NodeCount
};
constexpr Row kLayout[NodeCount] = {
    {"background", nullptr, {512, 384}},
    // Each icon and object takes its name, file and place as it is made.
    {.name = nullptr, .file = nullptr, .at = {}, .z = kIconZ, .scale = {0.9, 0.9}},
    {nullptr, nullptr, {}},
    {"panel", "pannel.png", {513, 689}},
    {"hintButton", "hint_btn.png", {795, 725}},
    {"pauseButton", "pause_btn.png", {885, 725}},
    {"timerLabel", nullptr, {672, 658}},
    {"scoreLabel", nullptr, {350, 658}},
    {"hintLabel", nullptr, {514, 653}},
    {"soundButton", nullptr, {974, 725}},
    {.name = "hintStar", .file = "star_lbl.png", .at = {514, 651}, .scale = {0.6, 0.6}},
    // Parked far outside the view.
    {.name = "parkedHintEffect",
     .file = kHintEffectFile,
     .at = {10000, 10000},
     .z = kParkedEffectZ,
     .scale = layout::kUnscaled},
};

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

bool LevelsPlay::build() {
    if (!Layer::build()) return false;

    visibleSize = engine::stage()->visibleSize();
    scaleX = visibleSize.width / layout::kDesignWidth;
    scaleY = visibleSize.height / layout::kDesignHeight;

    listenToTouches(false);

    foundCount = 0;
    penaltyGuard = 0;
    score = 0;
    scoredFinds = 0;
    for (int& flag : foundFlags)
        flag = 0;
    hintCount = HINTS;

    const layout::Screen screen{visibleSize, scaleX, scaleY};
    const auto makePicture = [&](const char* name) {
        auto node = engine::Node::create();
        node->setName(name);
        node->setAnchor({0, 0});
        node->setContentSize(visibleSize);
        return addChild(std::move(node), 0);
    };
    picture = makePicture("picture");
    if (LEVEL >= 1 && LEVEL <= levels::kLevelCount) {
        const auto& positions = levels::kObjectPositions[LEVEL - 1];
        // Picture k of a level, named after its member and placed from the
        // level table.
        const auto levelPicture = [&](PlayNode kind, const char* array, int k, layout::DesignPoint at,
                                      const char* format) {
            const std::string name = memberName(array, k);
            Row row = kLayout[kind];
            row.name = name.c_str();
            row.at = at;
            engine::Node& parent = kind == Object ? *picture : static_cast<engine::Node&>(*this);
            return layout::place(parent, engine::Sprite::create(levelFile(format, LEVEL, k)), row, screen);
        };

        background = layout::place(*picture, engine::Sprite::create(numbered("Bg_%d.jpg", LEVEL)),
                                   kLayout[Background], screen);
        for (int k = 1; k <= kObjectCount; ++k)
            panelIcons[k - 1] = levelPicture(PanelIcon, "panelIcons", k, levels::kIconPositions[k - 1],
                                             "level_%d_small_obj_%d.png");
        for (int k = 1; k <= kObjectCount; ++k)
            objects[k - 1] = levelPicture(Object, "objects", k, positions[k - 1], "level_%d_big_obj_%d.png");
    }

    startTimer(&LevelsPlay::timer, kClockTickSeconds);

    panel = layout::place(*this, kLayout[Panel], screen);
    hintButton = layout::place(*this, kLayout[HintButton], screen);
    pauseButton = layout::place(*this, kLayout[PauseButton], screen);

    const auto makeLabel = [&](PlayNode row, const std::string& text, float size) {
        auto label = engine::Label::create(text, kFont, size);
        label->setColor(engine::Color::WHITE);
        return layout::place(*this, std::move(label), kLayout[row], screen);
    };
    char clock[32];
    std::snprintf(clock, sizeof clock, "%02d:%02d", minutes, seconds);
    timerLabel = makeLabel(TimerLabel, clock, 30);
    scoreLabel = makeLabel(ScoreLabel, "0", 35);
    hintLabel = makeLabel(HintLabel, " ", 35);

    soundButton = layout::place(*this, engine::Sprite::create(bringMusicInLine(kPlaySound)),
                                kLayout[SoundButton], screen);

    hintLabel->setText(numbered("%d", hintCount));

    if (HINTS > kStarHints) {
        hintStar = layout::place(*this, kLayout[HintStar], screen);
        hintLabel->setVisible(false);
    }
    // Last of the nodes at z-order 0, so what it holds draws over the panel.
    pictureOver = makePicture("pictureOver");

    // Starting one hint effect here, where nobody sees it, has the effect
    // file parsed before the first hint is spent.
    layout::place(*this, engine::ParticleEffect::create(kHintEffectFile), kLayout[ParkedEffect], screen);
    preparePausePopup();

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

    // The bands and the buttons are where the finger is on the screen, the
    // objects where it is on the picture.
    if (const int k = unfoundObjectAt(picturePoint(touch->location())); k != 0) {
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
    const engine::Point at = picturePoint(touchLocation);
    label->setPosition(at);
    label->setSkewX(scaleX);
    label->setSkewY(scaleY);
    label->setColor(engine::Color::RED);
    penaltyLabel = pictureOver->addChild(std::move(label), 0);
    // This label rises by the view's height / 1024, the "+10" by scaleY.
    const engine::Point risen(at.x, at.y + (visibleSize.height / 1024 + 50));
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
    const engine::Point at = picturePoint(touchLocation);
    label->setPosition(at);
    label->setSkewX(scaleX);
    label->setSkewY(scaleY);
    label->setColor(engine::Color::YELLOW);
    rewardLabel = pictureOver->addChild(std::move(label), 0);
    const engine::Point risen(at.x, at.y + (scaleY + 50));
    rewardLabel->runAction(engine::Sequence::create(engine::MoveTo::create(kLabelRiseSeconds, risen),
                                                    engine::FadeOut::create(0)));

    scoreLabel->setText(numbered("%d", score));

    auto effect = engine::ParticleEffect::create("Right_click.plist");
    effect->setName("tapEffect");
    tapEffect = pictureOver->addChild(std::move(effect), kEffectZ);
    tapEffect->setPosition(at);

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
    bringIntoView(*object);
    auto effect = engine::ParticleEffect::create(kHintEffectFile);
    effect->setName("hintEffect");
    pictureOver->addChild(std::move(effect), kEffectZ)->setPosition(object->position());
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
    // Only while zoomed: at zoom 1 the record is the one it always was.
    if (view.zoom != 1) {
        out.add("zoom", view.zoom);
        out.add("pan", view.pan);
    }
}

engine::Point LevelsPlay::picturePoint(engine::Point screen) const {
    return {(screen.x - view.pan.x) / view.zoom, (screen.y - view.pan.y) / view.zoom};
}

void LevelsPlay::showView(engine::ZoomView wanted) {
    // Within a hair of 1 is 1, with the picture where the Parts put it.
    if (!(wanted.zoom > 1 + 1e-4f)) wanted = {};
    wanted.zoom = std::min(wanted.zoom, kLargestZoom);
    const float width = visibleSize.width, height = visibleSize.height;
    if (wanted.zoom != 1) {
        wanted.pan.x = std::clamp(wanted.pan.x, width * (1 - wanted.zoom), 0.0f);
        wanted.pan.y = std::clamp(wanted.pan.y, height * (1 - wanted.zoom), 0.0f);
    }
    if (wanted == view) return;
    view = wanted;
    for (engine::Node* node : {picture, pictureOver}) {
        node->setScale(view.zoom);
        node->setPosition(view.pan);
    }
}

void LevelsPlay::zoomBy(float factor, engine::Point at) {
    // Not behind the pause popup, nor once the level is over.
    if (!isTouchEnabled() || !std::isfinite(factor) || !(factor > 0)) return;
    const engine::Point under = picturePoint(at);
    const float zoom = std::clamp(view.zoom * factor, 1.0f, kLargestZoom);
    showView({zoom, {at.x - under.x * zoom, at.y - under.y * zoom}});
}

void LevelsPlay::panBy(engine::Point delta) {
    if (!isTouchEnabled() || !std::isfinite(delta.x) || !std::isfinite(delta.y)) return;
    showView({view.zoom, view.pan + delta});
}

void LevelsPlay::zoomKey(engine::ZoomKey key) {
    if (!isTouchEnabled()) return;
    // About the middle of the play area.
    const engine::Point middle(visibleSize.width / 2, (kBottomBandTop + kTopBandBottom) / 2 * scaleY);
    switch (key) {
    case engine::ZoomKey::In:
        zoomBy(kZoomKeyStep, middle);
        return;
    case engine::ZoomKey::Out:
        zoomBy(1 / kZoomKeyStep, middle);
        return;
    case engine::ZoomKey::Reset:
        showView({});
        return;
    }
}

bool LevelsPlay::waitsForSecondFinger(engine::Point screen) const {
    if (!isTouchEnabled() || !isInPlayArea(screen)) return false;
    for (const engine::Sprite* button : {pauseButton, soundButton, hintButton})
        if (button->box().contains(screen)) return false;
    return true;
}

void LevelsPlay::bringIntoView(const engine::Sprite& object) {
    const engine::Rect box = object.boxIn(this);
    const float bottom = kBottomBandTop * scaleY, top = kTopBandBottom * scaleY;
    if (box.minX() >= 0 && box.maxX() <= visibleSize.width && box.minY() >= bottom && box.maxY() <= top)
        return;
    const engine::Point middle(visibleSize.width / 2, (bottom + top) / 2);
    const engine::Point at = object.position();
    showView({view.zoom, {middle.x - at.x * view.zoom, middle.y - at.y * view.zoom}});
}
