// The sound switch shared by the home and play screens: `MUSIC` says whether
// sound is on, and each screen has its own music and button pictures.
#pragma once

#include <string>

namespace engine {
class Sprite;
}

struct SoundPictures {
    const char* on;
    const char* off;
    const char* music;
};

// At a build step: with sound on, resume the effects and the music and start
// the screen's music, looping; with sound off, stop them. Returns the
// picture the sound button starts with.
const char* bringMusicInLine(const SoundPictures& screen);

// A touch on the sound button: flips `MUSIC`, the button's picture and the
// sound. Switching on starts the music again from its beginning.
void flipSound(engine::Sprite* soundButton, const SoundPictures& screen);

// "Button Tap.wav", once.
void playTapSound();
