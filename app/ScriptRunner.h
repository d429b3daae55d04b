// Carries out a script against the running game. Each command happens
// between frames; a wait runs frames of exactly kTicksPerFrame (none in the
// background, where the skipped frames only move the trace's clock on).
// Touches go to the stage's queue and reach the game at the start of the
// next frame.
#pragma once

#include "app/ScriptReader.h"
#include "engine/Touch.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Application;
class Stage;
} // namespace engine
class Stats;
class TraceWriter;

class ScriptRunner {
public:
    static constexpr int kFinished = 0;
    static constexpr int kNodeNotFound = 3;
    static constexpr int kSnapshotFailed = 1;

    // A file the run reads or writes, which no snapshot may write over:
    // what it is to the run ("trace"), and its name ("-": standard output).
    struct OwnFile {
        std::string what;
        std::string path;
    };

    ScriptRunner(const Script& script, engine::Application& app, engine::Stage& stage, TraceWriter& trace,
                 Stats* stats);

    // Headless: runs the whole script, frame after frame, as fast as the
    // machine allows. Returns the exit status.
    int run();

    // For a run loop of its own (the window): carries out commands up to the
    // next frame the script needs. Returns how many frames to run before
    // asking again; 0 once the script is over.
    std::int64_t framesDue();
    // The exit status once the script is over.
    int exitStatus() const { return exitStatus_; }
    // Whether the script ended the game (quit, or a failed line) rather than
    // just running out of lines.
    bool stopsTheGame() const { return stopsTheGame_; }
    // One frame of the fixed step, timed for --stats.
    void runFrame();
    // Told before the game hears of a background or foreground line.
    void setOwnFiles(std::vector<OwnFile> files) { ownFiles_ = std::move(files); }
    void setLifecycleListener(std::function<void(bool background)> listener) {
        lifecycle_ = std::move(listener);
    }

private:
    // What one command comes to: touches and frames, in order.
    struct Step {
        enum Kind { Touch, Frames, View } kind;
        engine::TouchPhase phase = engine::TouchPhase::Down;
        engine::Point point;
        std::int64_t frames = 0;
        engine::ViewInput input; // View
    };

    void start(const ScriptCommand& cmd);
    void tap(engine::Point point);
    void touch(engine::TouchPhase phase, engine::Point point);
    void viewInput(const engine::ViewInput& input);
    void tapNode(const std::string& name);
    void snapshot(const std::string& file);
    // Why a snapshot may not write this file; nothing when it may.
    std::optional<std::string> refusedSnapshot(const std::string& file) const;
    // An error record, and the same line on standard error.
    void report(const std::string& message);
    // report(), then the script ends with kNodeNotFound.
    void fail(const std::string& message);
    std::string where() const;

    const Script& script_;
    engine::Application& app_;
    engine::Stage& stage_;
    TraceWriter& trace_;
    Stats* stats_;

    std::size_t next_ = 0; // the next command to carry out
    const ScriptCommand* current_ = nullptr;
    std::deque<Step> steps_; // what is left of the current command
    bool inBackground_ = false;
    std::function<void(bool)> lifecycle_;
    std::vector<OwnFile> ownFiles_;
    bool touchDown_ = false;     // as far as the script's touches go
    bool secondDown_ = false;    // the second finger, likewise
    bool touchesQueued_ = false; // since the last frames the script asked for
    bool over_ = false;
    bool stopsTheGame_ = false;
    int exitStatus_ = kFinished;
};
