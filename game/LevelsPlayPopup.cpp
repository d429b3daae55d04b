// The pause popup of the play screen, its three buttons, and the sound button.
#include "LevelsPlay.h"

#include "ButtonMenu.h"
#include "Presses.h"
#include "Screens.h"
#include "SoundSwitch.h"
#include "Sprite.h"
#include "Stage.h"

namespace {

// The pause popup lies above everything, the panel icons included.
constexpr int kPopupBackgroundZ = 10;
constexpr int kPopupZ = 15;
constexpr levels::DesignPoint kPauseFrameAt{512, 384};
constexpr levels::DesignPoint kPauseTitleAt{512, 545};
constexpr levels::DesignPoint kResumeItemAt{520, 380};
constexpr levels::DesignPoint kRestartItemAt{290, 265};
constexpr levels::DesignPoint kHomeItemAt{745, 265};

constexpr float kHomeFadeSeconds = 0.5f;

} // namespace

void LevelsPlay::openPausePopup() {
    playTapSound();
    penaltyGuard = kPardon;
    engine::stage()->pause();

    auto dim = engine::Sprite::create("pause screen bg.png");
    dim->setName("pauseBackground");
    dim->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    dim->setScale(scaleX, scaleY);
    pauseBackground = addChild(std::move(dim), kPopupBackgroundZ);

    auto frame = engine::Sprite::create("pause screen_frame.png");
    frame->setName("pauseFrame");
    frame->setPosition(at(kPauseFrameAt));
    frame->setScale(scaleX, scaleY);
    pauseFrame = addChild(std::move(frame), kPopupZ);

    auto title = engine::Sprite::create("pause screen_label.png");
    title->setName("pauseTitle");
    title->setPosition(at(kPauseTitleAt));
    title->setScale(scaleX, scaleY);
    pauseTitle = addChild(std::move(title), kPopupZ);

    const auto makeItem = [this](const char* name, const char* file, levels::DesignPoint p,
                                 void (LevelsPlay::*fn)()) {
        auto item = engine::ImageButton::create(file, file, [this, fn] { (this->*fn)(); });
        item->setName(name);
        item->setPosition(at(p));
        item->setScale(scaleX, scaleY);
        return item;
    };
    auto resume =
        makeItem("resumeItem", "pause screen_play.png", kResumeItemAt, &LevelsPlay::clickedResumePopup);
    auto restart =
        makeItem("restartItem", "pause screen_restart.png", kRestartItemAt, &LevelsPlay::restartgame);
    auto home = makeItem("homeItem", "pause screen_home.png", kHomeItemAt, &LevelsPlay::clickedHomePopup);
    resumeItem = resume.get();
    restartItem = restart.get();
    homeItem = home.get();
    auto menu = engine::ButtonMenu::create(std::move(resume), std::move(restart), std::move(home));
    menu->setName("pauseMenu");
    menu->setPosition(0, 0);
    pauseMenu = addChild(std::move(menu), kPopupZ);

    setTouchEnabled(false);
}

void LevelsPlay::clickedResumePopup() {
    playTapSound();
    engine::stage()->resume();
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
    engine::stage()->resume();
    engine::stage()->changeScreen(makePlayScene(), kFadeSeconds);
}

void LevelsPlay::clickedHomePopup() {
    penaltyGuard = 0;
    engine::stage()->resume();
    homeItem->runAction(popupPressAnimation(scaleX, scaleY));
    engine::stage()->changeScreen(makeHomeScene(), kHomeFadeSeconds);
}

void LevelsPlay::isSound() { flipSound(soundButton, kPlaySound); }
