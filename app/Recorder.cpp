#include "app/Recorder.h"

#include "app/HarnessLimits.h"
#include "app/ScriptReader.h"
#include "engine/DecimalText.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The shortest number of the script's language that reads back as this
// one, in plain decimals (the script reader's fromChars never asks the
// locale, and the game sets none for printf).
std::string decimal(double value) {
    char text[400];
    for (int places = 0; places <= 20; ++places) {
        std::snprintf(text, sizeof text, "%.*f", places, value);
        double back = 0;
        const auto result = engine::fromChars(text, text + std::strlen(text), back);
        if (result.ec == std::errc() && back == value) return text;
    }
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string decimal(float value) { return decimal(engine::shortestDecimal(value)); }

// The fewest decimals of a wait that the reader rounds back to these
// frames: two always do, as a hundredth of a second is less than a frame.
std::string waitSeconds(std::int64_t frames) {
    char text[32];
    for (int places = 0; places <= 6; ++places) {
        std::snprintf(text, sizeof text, "%.*f", places, static_cast<double>(frames) / 60.0);
        double back = 0;
        const auto result = engine::fromChars(text, text + std::strlen(text), back);
        if (result.ec == std::errc() && ScriptReader::framesOf(back) == frames) return text;
    }
    return decimal(static_cast<double>(frames) / 60.0);
}

// The wheel's steps that the reader turns back into this very factor: the
// fewest digits of log(factor) / log(step) that do. A float's step is far
// coarser than a double's, so 17 significant digits always find it.
std::string wheelSteps(float factor) {
    const double steps = std::log(static_cast<double>(factor)) / std::log(engine::kWheelStepFactor);
    char text[64];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, steps);
        double back = 0;
        const auto result = engine::fromChars(text, text + std::strlen(text), back);
        if (result.ec == std::errc() && engine::wheelZoomFactor(back) == factor) return decimal(back);
    }
    return decimal(steps);
}

// A key or a text as a message shows it: short.
std::string shown(const std::string& text) {
    const std::size_t most = harness::kLongestWordShown;
    return "'" + (text.size() > most ? text.substr(0, most) + "..." : text) + "'";
}

// A key a setting line can hold: one word, printable.
bool writableKey(const std::string& key) {
    return !key.empty() && key.front() != '#' && std::none_of(key.begin(), key.end(), [](char c) {
        return static_cast<unsigned char>(c) <= ' ' || c == 0x7f;
    });
}

} // namespace

Recorder::~Recorder() {
    if (out_ && ownsOut_) std::fclose(out_);
}

bool Recorder::open(const std::string& path, std::string* error) {
    if (path == "-") {
        // A closed standard output would be handed to the next file the
        // game opens, and the recording would land in it.
        if (fcntl(STDOUT_FILENO, F_GETFD) == -1) {
            *error = "cannot write to standard output: " + std::string(std::strerror(errno));
            return false;
        }
        out_ = stdout;
        ownsOut_ = false;
        path_ = "standard output";
        return true;
    }
    out_ = std::fopen(path.c_str(), "w");
    if (!out_) {
        *error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    ownsOut_ = true;
    path_ = "'" + path + "'";
    return true;
}

void Recorder::stop(const std::string& why) {
    failed_ = true;
    std::fprintf(stderr, "bramblewick: --record: %s; the recording stops here\n", why.c_str());
}

void Recorder::line(const std::string& text) {
    if (!out_ || failed_) return;
    // What the reader would refuse is never written: the recording stops
    // whole before it, and what it holds plays.
    if (bytes_ + text.size() + 1 > harness::kLargestScriptBytes) {
        stop("it has reached the " + std::to_string(harness::kLargestScriptBytes >> 20) +
             " MiB a script may hold");
        return;
    }
    bytes_ += text.size() + 1;
    // Each line reaches the file at once: a game that goes down still
    // leaves what led there.
    if (std::fputs(text.c_str(), out_) < 0 || std::fputc('\n', out_) == EOF || std::fflush(out_) != 0) {
        failed_ = true;
        std::fprintf(stderr, "bramblewick: --record: cannot write %s: %s; the recording stops here\n",
                     path_.c_str(), std::strerror(errno));
    }
}

void Recorder::launch(int viewWidth, int viewHeight, int level, const std::map<std::string, int>& settings) {
    line("# Bramblewick: a recording of a game. Play it again with");
    line("#   bramblewick --headless --script THIS_FILE --trace -");
    line("view " + std::to_string(viewWidth) + " " + std::to_string(viewHeight));
    line("level " + std::to_string(level));
    line("settings");
    for (const auto& [key, value] : settings) {
        const std::string setting = "setting " + key + " " + std::to_string(value);
        const char* unfit = !writableKey(key)                              ? "is not one printable word"
                            : setting.size() > harness::kLongestScriptLine ? "is too long for a script's line"
                                                                           : nullptr;
        if (!unfit) {
            line(setting);
            continue;
        }
        // The replay starts without it: said now, and the run fails.
        line("# a setting whose key " + std::string(unfit) + " is left out");
        std::fprintf(stderr,
                     "bramblewick: --record: the setting %s has a key that %s; the recording leaves it out\n",
                     shown(key).c_str(), unfit);
        incomplete_ = true;
    }
}

void Recorder::wait(std::int64_t frames) {
    if (frames <= 0 || failed_) return;
    // A whole script runs at most a day, the time away included.
    if (frames > harness::kMostScriptFrames - framesWritten_) {
        stop("the game has run longer than the " + std::to_string(harness::kMostScriptFrames / 60) +
             " s of game time a script may hold");
        return;
    }
    framesWritten_ += frames;
    line("wait " + waitSeconds(frames));
}

void Recorder::waitUntil(Clock at) {
    if (away_) {
        // Waits in the background run nothing; they keep the trace's clock.
        // A long trip away is cut to harness::kMostRecordedFramesAway.
        std::int64_t frames = at.skipped - written_.skipped;
        if (frames > harness::kMostRecordedFramesAway) {
            line("# away for " + decimal(static_cast<double>(frames) / 60.0) + " s, cut to " +
                 std::to_string(harness::kMostRecordedFramesAway / 60) + " s");
            frames = harness::kMostRecordedFramesAway;
        }
        wait(frames);
        written_.skipped = std::max(written_.skipped, at.skipped);
        return;
    }
    if (at.run <= written_.run) return;
    wait(static_cast<std::int64_t>(at.run - written_.run));
    written_.run = at.run;
}

void Recorder::touch(Clock now, engine::TouchPhase phase, engine::Point point) {
    // The game was given it at the start of this frame, and a touch line
    // is delivered at the start of the next one: the line goes a frame
    // before. In the background it is dropped where it stands.
    if (!away_ && now.run > 0) --now.run;
    waitUntil(now);
    line(std::string(phaseWord(phase)) + " " + decimal(point.x) + " " + decimal(point.y));
}

void Recorder::viewInput(Clock now, const engine::ViewInput& input) {
    if (!away_ && now.run > 0) --now.run;
    waitUntil(now);
    using Kind = engine::ViewInput::Kind;
    switch (input.kind) {
    case Kind::SecondTouch:
        line(std::string(phaseWord(input.phase)) + "2 " + decimal(input.point.x) + " " +
             decimal(input.point.y));
        return;
    case Kind::Zoom:
        line("wheel " + decimal(input.point.x) + " " + decimal(input.point.y) + " " +
             wheelSteps(input.factor));
        return;
    case Kind::Pan:
        line("pan " + decimal(input.point.x) + " " + decimal(input.point.y));
        return;
    case Kind::Key:
        line("key " + std::string(zoomKeyWord(input.key)));
        return;
    }
}

void Recorder::lifecycle(Clock at, bool background) {
    if (background == away_) return;
    waitUntil(at);
    line(background ? "background" : "foreground");
    away_ = background;
}

bool Recorder::finish(Clock at) {
    if (!out_) return true;
    waitUntil(at);
    const bool closed = ownsOut_ ? std::fclose(out_) == 0 : std::fflush(out_) == 0;
    out_ = nullptr;
    if (!closed && !failed_) {
        failed_ = true;
        std::fprintf(stderr, "bramblewick: --record: cannot write %s: %s\n", path_.c_str(),
                     std::strerror(errno));
    }
    return !failed_ && !incomplete_;
}
