#include "SoundSwitch.h"

#include "Director.h"
#include "Globals.h"
#include "Sprite.h"

namespace {
engine::Audio& audio() { return engine::Director::getInstance()->getAudio(); }
} // namespace

const char* bringMusicInLine(const SoundPictures& screen) {
    if (MUSIC == 1) {
        audio().resumeAllEffects();
        audio().resumeBackgroundMusic();
        audio().playBackgroundMusic(screen.music, true);
        return screen.on;
    }
    audio().stopAllEffects();
    audio().stopBackgroundMusic();
    return screen.off;
}

void flipSound(engine::Sprite* soundButton, const SoundPictures& screen) {
    if (MUSIC == 1) {
        soundButton->setTexture(screen.off);
        MUSIC = 0;
        audio().stopAllEffects();
        audio().stopBackgroundMusic();
        return;
    }
    soundButton->setTexture(screen.on);
    MUSIC = 1;
    audio().resumeAllEffects();
    audio().resumeBackgroundMusic();
    audio().playBackgroundMusic(screen.music, true);
}

void playTapSound() { audio().playEffect("Button Tap.wav"); }
