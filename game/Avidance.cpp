#include "game/Avidance.h"

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "game/Globals.h"
#include "game/Layout.h"
#include "game/Presses.h"
#include "game/Screens.h"

#include <string>
#include <vector>

namespace {

using layout::DesignPoint;

// The evidence item of each case.
struct EvidenceItem {
    int level;
    const char* file;
};
constexpr EvidenceItem kEvidenceItems[] = {
    {1, "Layer-2-copy-2_0009_Cross.png"}, {2, "Layer-2-copy-2_0008_Cup.png"},
    {3, "Layer-2-copy-2_0007_Tie.png"},   {4, "Layer-2-copy-2_0006_Wind-chime.png"},
    {5, "Layer-2-copy-2_0005_Dool.png"},  {6, "Layer-2-copy-2_0004_Knife.png"},
    {7, "Layer-2-copy-2_0003_Mask_.png"}, {8, "Layer-2-copy-2_0002_Button.png"},
    {9, "Layer-2-copy-2_0001_Key.png"},   {10, "Layer-2-copy-2_0000_Bat.png"},
};

using layout::Row;

// The layout, in the order the nodes are added, all at z 0: each is drawn
// above the ones before it. The evidence item's picture is the case's; the
// glass and its grip go back to their rows when the player lets go early.
enum EvidenceNode { Background, Popup, Item, EvidenceSpot, Magnifier, MagnifierSpot, NextButton, NodeCount };
constexpr Row kLayout[NodeCount] = {
    {"background", "level_bg.png", {512, 384}},
    {"popup", "level1pop_up.png", {512, 384}},
    {"evidenceItem", nullptr, {537, 394}},
    {"evidenceSpot", "star_lbl.png", {549, 421}},
    {"magnifier", "Magni.png", {713, 204}},
    {.name = "magnifierSpot", .file = "star_lbl.png", .at = {759, 164}, .scale = {1, 1.5}},
    {"nextButton", "complete_next.png", {927, 97}},
};
// Where the glass lands when it reaches the evidence.
constexpr DesignPoint kMagnifierOnEvidence{553, 388};
// Far outside the screen, in screen units: no touch or probe reaches the
// two spots there again.
constexpr engine::Point kOutOfReach{10000, 100000};

// One pass of the sweep over the evidence; the glass runs it five times
// (7.5 s) and rests at the last point.
struct SweepStep {
    float seconds;
    DesignPoint target;
};
constexpr SweepStep kSweepPass[] = {
    {0.1f, {441, 407}}, {0.2f, {465, 450}}, {0.3f, {612, 450}}, {0.4f, {612, 340}}, {0.5f, {493, 329}},
};
constexpr unsigned kSweepPasses = 5;
constexpr float kNextButtonDelay = 8.0f;
constexpr float kFadeSeconds = 1.0f;

} // namespace

std::unique_ptr<engine::Scene> Avidance::makeScene() {
    return engine::Layer::makeScene<Avidance>("Avidance");
}

std::unique_ptr<engine::Scene> makeEvidenceScene() { return Avidance::makeScene(); }

Avidance::~Avidance() = default;

bool Avidance::build() {
    if (!Layer::build()) return false;

    visibleSize = engine::stage()->visibleSize();
    scaleX = visibleSize.width / layout::kDesignWidth;
    scaleY = visibleSize.height / layout::kDesignHeight;

    listenToTouches(false);

    evidenceFound = false;
    magnifierHeld = false;
    setTouchEnabled(true);

    const layout::Screen screen{visibleSize, scaleX, scaleY};
    background = layout::place(*this, kLayout[Background], screen);
    popup = layout::place(*this, kLayout[Popup], screen);
    for (const EvidenceItem& item : kEvidenceItems)
        if (LEVEL == item.level)
            evidenceItem = layout::place(*this, engine::Sprite::create(item.file), kLayout[Item], screen);
    evidenceSpot = layout::place(*this, kLayout[EvidenceSpot], screen);
    evidenceSpot->setOpacity(0);
    magnifier = layout::place(*this, kLayout[Magnifier], screen);
    magnifierSpot = layout::place(*this, kLayout[MagnifierSpot], screen);
    magnifierSpot->setOpacity(0);
    nextButton = layout::place(*this, kLayout[NextButton], screen);
    nextButton->setOpacity(0);

    return true;
}

bool Avidance::touchDown(engine::Touch* touch) {
    touchLocation = worldToLocal(touch->location());

    // Only the grip picks the glass up, not the glass's own picture.
    if (magnifierSpot->box().contains(touchLocation)) {
        magnifierHeld = true;
    } else if (nextButton->box().contains(touchLocation) && nextButton->opacity() == 255) {
        nextButton->runAction(popupPressAnimation(scaleX, scaleY));
        // This tap sounds whatever the sound switch says.
        engine::stage()->audio().playEffect("Button Tap.wav");
        engine::stage()->changeScreen(makeLineUpScene(), kFadeSeconds);
    }
    return true;
}

void Avidance::touchMove(engine::Touch* touch) {
    touchLocation = worldToLocal(touch->location());
    BW_LOG("%3.0f %3.0f", touchLocation.x, touchLocation.y);
    if (!magnifierHeld || evidenceFound) return;

    // Grip and glass are both centred on the finger from the first move on.
    magnifierSpot->setPosition(touchLocation);
    magnifier->setPosition(touchLocation);

    // Only a move can bring the glass onto the evidence.
    if (magnifierSpot->box().intersects(evidenceSpot->box())) {
        magnifier->setPosition(layout::toView(kMagnifierOnEvidence, scaleX, scaleY));
        magnifierSpot->setPosition(kOutOfReach);
        evidenceSpot->setPosition(kOutOfReach);
        Avidance_Megnify_action();
        evidenceFound = true;
    }
}

void Avidance::touchUp(engine::Touch*) {
    if (!magnifierHeld || evidenceFound) return;
    magnifier->setPosition(layout::toView(kLayout[Magnifier].at, scaleX, scaleY));
    magnifierSpot->setPosition(layout::toView(kLayout[MagnifierSpot].at, scaleX, scaleY));
    magnifierHeld = false;
}

void Avidance::Avidance_Megnify_action() {
    std::vector<std::unique_ptr<engine::Action>> pass;
    for (const SweepStep& step : kSweepPass)
        pass.push_back(engine::MoveTo::create(step.seconds, layout::toView(step.target, scaleX, scaleY)));
    magnifier->runAction(
        engine::Repeat::create(std::make_unique<engine::Sequence>(std::move(pass)), kSweepPasses));
    startOneShot(&Avidance::Avidance_Next_action, kNextButtonDelay);
}

void Avidance::Avidance_Next_action(float) { nextButton->setOpacity(255); }

void Avidance::dumpMembers(engine::MemberWriter& out) const {
    out.add("touchLocation", touchLocation);
    out.add("scaleX", scaleX);
    out.add("scaleY", scaleY);
    out.add("magnifierHeld", magnifierHeld);
    out.add("evidenceFound", evidenceFound);
}
