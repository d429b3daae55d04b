// --record FILE: what the player did, written as a script of the harness's
// own language as it happens, so that `--headless --script FILE` plays the
// same game again, touch for touch. It begins with the launch lines (the
// view's size, LEVEL and the settings store's contents at launch), then
// every touch and the view's input (also a script's in the background, which the game never has
// but the trace tells) and every trip to the background and back, each
// after a wait that brings it to its moment, and ends with a wait to the
// run's last frame. The clock is the game's own: whole 1/60 s frames, in
// the window as headless. What the script reader would refuse is never
// written: a recording that would grow past what a script may hold (its
// size, a day of game time) stops before it, and a setting no line can
// hold is left out, each told at once on standard error; the run then
// fails, and what the file holds still plays.
#pragma once

#include "engine/Touch.h"
#include "engine/ViewInput.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

class Recorder {
public:
    Recorder() = default;
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // "-" writes to standard output. Returns false, with the reason in
    // *error, when the file cannot be made.
    bool open(const std::string& path, std::string* error);
    bool isOpen() const { return out_ != nullptr; }

    void launch(int viewWidth, int viewHeight, int level, const std::map<std::string, int>& settings);

    // Where a line goes on the script's clock: after `run` frames run and
    // `skipped` frames that waits in the background skipped (the trace's
    // clock, whose `t` is their sum over 60).
    struct Clock {
        std::uint64_t run = 0;
        std::int64_t skipped = 0;
    };
    // A touch as the trace tells it, at the clock's moment: one the game was
    // given at the start of frame `now.run`, or, in the background, one it
    // never had.
    void touch(Clock now, engine::TouchPhase phase, engine::Point point);
    // The view's input likewise: `down2`, `move2`, `up2`, `wheel` (its
    // steps written so that they read back as the very zoom factor), `pan`
    // and `key` lines.
    void viewInput(Clock now, const engine::ViewInput& input);
    // The application went to the background (true) or came back.
    void lifecycle(Clock at, bool background);
    // The run ended: the last wait, and the file closed. False when any of
    // the recording could not be written or was left out (told on standard
    // error when it happened).
    bool finish(Clock at);

private:
    // The waits that bring the script to that moment: skipped frames in the
    // background, frames run otherwise.
    void waitUntil(Clock at);
    void wait(std::int64_t frames);
    void line(const std::string& text);
    // Told once on standard error; nothing more is written.
    void stop(const std::string& why);

    std::FILE* out_ = nullptr;
    bool ownsOut_ = false; // not standard output
    std::string path_;     // as messages name it: 'FILE' or standard output
    Clock written_;        // where the script's waits have come to
    bool away_ = false;
    bool failed_ = false;
    bool incomplete_ = false;        // a setting was left out
    std::size_t bytes_ = 0;          // written so far
    std::int64_t framesWritten_ = 0; // the game time of the waits so far
};
