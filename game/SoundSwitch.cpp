/*
 * Keeps the audio, MUSIC and the sound button's picture in step: bringMusicInLine follows MUSIC as
 * it stands, while flipSound changes it and both others with it.
 */
#include "game/SoundSwitch.h"

#include "engine/Sprite.h"
#include "engine/Stage.h"
#include "game/Globals.h"

namespace {
engine::Audio& audio() { return engine::stage()->audio(); }
} // namespace

const char* bringMusicInLine(const SoundPictures& screen) {
    if (MUSIC == 1) {
        audio().resumeAllEffects();
        audio().resumeMusic();
        audio().playMusic(screen.music, true);
        return screen.on;
    }
    audio().stopAllEffects();
    audio().stopMusic();
    return screen.off;
}

void flipSound(engine::Sprite* soundButton, const SoundPictures& screen) {
    // Only 1 counts as on; any other value takes the lower path and becomes 1.
    if (MUSIC == 1) {
        soundButton->setImage(screen.off);
        MUSIC = 0;
        audio().stopAllEffects();
        audio().stopMusic();
        return;
    }
    soundButton->setImage(screen.on);
    MUSIC = 1;
    audio().resumeAllEffects();
    audio().resumeMusic();
    audio().playMusic(screen.music, true);
}

void playTapSound() { audio().playEffect("Button Tap.wav"); }
