// The pause popup of the play screen, its three buttons, and the sound button.
#include "game/LevelsPlay.h"

#include "engine/ButtonMenu.h"
#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "game/Layout.h"
#include "game/Presses.h"
#include "game/Screens.h"
#include "game/SoundSwitch.h"

namespace {

// The pause popup lies above everything, the panel icons included.
constexpr int kPopupBackgroundZ = 10;
// One value for the frame, the title and the menu, above kPopupBackgroundZ so that the background
// stays behind them.
constexpr int kPopupZ = 15;

using layout::Origin;
using layout::Row;

// The layout, in the order the nodes are added; the three items go into
// the menu in the order resume, restart, home.
enum PauseNode { Background, Frame, Title, ResumeItem, RestartItem, HomeItem, Menu, NodeCount };
constexpr Row kLayout[NodeCount] = {
    {.name = "pauseBackground",
     .file = "pause screen bg.png",
     .at = {512, 384},
     .z = kPopupBackgroundZ,
     .origin = Origin::ViewCentre},
    {"pauseFrame", "pause screen_frame.png", {512, 384}, kPopupZ},
    {"pauseTitle", "pause screen_label.png", {512, 545}, kPopupZ},
    {"resumeItem", "pause screen_play.png", {520, 380}},
    {"restartItem", "pause screen_restart.png", {290, 265}},
    {"homeItem", "pause screen_home.png", {745, 265}},
    {.name = "pauseMenu", .file = nullptr, .at = {0, 0}, .z = kPopupZ, .scale = layout::kUnscaled},
};

constexpr float kHomeFadeSeconds = 0.5f;

} // namespace

void LevelsPlay::preparePausePopup() {
    // The menu's row has a null file and is skipped, so six of the seven rows are prepared.
    for (const Row& row : kLayout)
        if (row.file) engine::stage()->images().prepare(row.file);
}

// Pauses the stage and places new popup nodes at every call; the member pointers then name the
// newest ones. clickedResumePopup undoes the pause, the guard and the touch lock set here.
void LevelsPlay::openPausePopup() {
    playTapSound();
    penaltyGuard = kPardon;
    engine::stage()->pause();

    const layout::Screen screen{visibleSize, scaleX, scaleY};
    pauseBackground = layout::place(*this, kLayout[Background], screen);
    pauseFrame = layout::place(*this, kLayout[Frame], screen);
    pauseTitle = layout::place(*this, kLayout[Title], screen);

    // The callback holds a bare this, so an item must not outlive the screen.
    const auto makeItem = [&](PauseNode row, void (LevelsPlay::*fn)()) {
        const char* file = kLayout[row].file;
        auto item = engine::ImageButton::create(file, file, [this, fn] { (this->*fn)(); });
        layout::arrange(*item, kLayout[row], screen);
        return item;
    };
    auto resume = makeItem(ResumeItem, &LevelsPlay::clickedResumePopup);
    auto restart = makeItem(RestartItem, &LevelsPlay::restartgame);
    auto home = makeItem(HomeItem, &LevelsPlay::clickedHomePopup);
    // The plain pointers are taken before the moves below hand the items over to the menu.
    resumeItem = resume.get();
    restartItem = restart.get();
    homeItem = home.get();
    pauseMenu = layout::place(
        *this, engine::ButtonMenu::create(std::move(resume), std::move(restart), std::move(home)),
        kLayout[Menu], screen);

    // Holds for the layer's own touches until clickedResumePopup turns them on again.
    setTouchEnabled(false);
}

void LevelsPlay::clickedResumePopup() {
    playTapSound();
    engine::stage()->resume();
    // Ends the pardon given at the opening, so the next wrong tap costs points again.
    penaltyGuard = 0;
    // The popup stays in the screen, unseen; its menu at scale 0 hears nothing.
    pauseMenu->setScale(0);
    pauseBackground->setScale(0);
    pauseTitle->setScale(0);
    pauseFrame->setScale(0);
    setTouchEnabled(true);
}

void LevelsPlay::restartgame() {
    playTapSound();
    // The stage is still paused from openPausePopup, so it resumes before the change of screen is
    // requested.
    engine::stage()->resume();
    engine::stage()->changeScreen(makePlayScene(), kFadeSeconds);
}

void LevelsPlay::clickedHomePopup() {
    penaltyGuard = 0;
    engine::stage()->resume();
    // Two steps of 0.2 s fit inside the 0.5 s fade. With scaleX 1 and scaleY 0.5 the button swells
    // to 1.5 * 1.2 / 2 = 0.9 and returns to 0.75.
    homeItem->runAction(popupPressAnimation(scaleX, scaleY));
    engine::stage()->changeScreen(makeHomeScene(), kHomeFadeSeconds);
}

// Despite the name it answers nothing: each call switches the sound over.
void LevelsPlay::isSound() { flipSound(soundButton, kPlaySound); }
