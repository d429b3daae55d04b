/*
 * Plays a script by turning its commands into a queue of small steps and telling its caller how
 * many frames to run between them. framesDue() takes the next command when the queue is empty;
 * start() acts at once or queues steps, which framesDue() works off until one needs frames. run(),
 * or a run loop outside, asks, runs that many frames with runFrame() and asks again until it gets
 * 0. Touches and view inputs wait in the stage's queue, and touchesQueued_ records that they are
 * still owed a frame.
 */
#include "app/ScriptRunner.h"

#include "app/RunFiles.h"
#include "app/Stats.h"
#include "app/TraceWriter.h"
#include "engine/Application.h"
#include "engine/Layer.h"
#include "engine/Stage.h"

#include <chrono>
#include <cstdio>

#include <unistd.h>

// The script, application, stage and trace are held by reference and must outlive the runner;
// stats may be null, which turns the timing off.
ScriptRunner::ScriptRunner(const Script& script, engine::Application& app, engine::Stage& stage,
                           TraceWriter& trace, Stats* stats)
    : script_(script), app_(app), stage_(stage), trace_(trace), stats_(stats) {}

int ScriptRunner::run() {
    // A trace that cannot be written ends the run at the frame it failed in.
    while (const std::int64_t frames = framesDue())
        for (std::int64_t i = 0; i < frames && !trace_.failed(); ++i)
            runFrame();
    return exitStatus_;
}

void ScriptRunner::runFrame() {
    const auto started = std::chrono::steady_clock::now();
    stage_.frame(engine::kTicksPerFrame);
    if (stats_) stats_->add(std::chrono::steady_clock::now() - started);
}

std::int64_t ScriptRunner::framesDue() {
    // A failed trace is noticed before another step is taken: what is left of the current command
    // is thrown away and the script is over, so the loop below is skipped and 0 is returned.
    if (trace_.failed() && !over_) {
        steps_.clear();
        over_ = true;
        stopsTheGame_ = true;
        exitStatus_ = TraceWriter::kWriteFailed;
    }
    // Each pass starts one command or takes one step. A tap in the foreground, for example, spans
    // two calls: the first queues the down and returns 1, the second queues the up and returns 1.
    while (!over_) {
        if (steps_.empty()) {
            if (next_ == script_.commands.size()) {
                // Touches the last lines queued (a recording cut short just
                // after a click) get the frame that delivers them; in the
                // background no frame runs.
                if (!touchesQueued_ || inBackground_) break;
                // Cleared before returning, so the next call finds nothing owed and ends the
                // script instead of asking for one more frame for ever.
                touchesQueued_ = false;
                return 1;
            }
            current_ = &script_.commands[next_++];
            start(*current_);
            continue;
        }
        const Step step = steps_.front();
        steps_.pop_front();
        if (step.kind == Step::Touch) {
            touch(step.phase, step.point);
        } else if (step.kind == Step::View) {
            viewInput(step.input);
        } else if (step.frames > 0) {
            // A wait in the background runs no frame: only the clock moves.
            if (!inBackground_) {
                touchesQueued_ = false; // the first of these frames delivers them
                return step.frames;
            }
            // The trace adds these to the stage's own count: 60 frames skipped here move its time
            // on by one second and leave its frame number as it was.
            trace_.addSkippedFrames(step.frames);
        }
    }
    over_ = true;
    return 0;
}

// Called only with steps_ empty. Touches, view inputs and waits become steps; lifecycle changes,
// records, snapshots and quit take effect before this returns.
void ScriptRunner::start(const ScriptCommand& cmd) {
    switch (cmd.kind) {
    case CommandKind::Wait:
        steps_.push_back({Step::Frames, {}, {}, cmd.frames, {}});
        break;
    case CommandKind::Down:
        steps_.push_back({Step::Touch, engine::TouchPhase::Down, cmd.point, 0, {}});
        break;
    case CommandKind::Move:
        steps_.push_back({Step::Touch, engine::TouchPhase::Move, cmd.point, 0, {}});
        break;
    case CommandKind::Up:
        steps_.push_back({Step::Touch, engine::TouchPhase::Up, cmd.point, 0, {}});
        break;
    case CommandKind::Tap:
        tap(cmd.point);
        break;
    case CommandKind::Down2:
    case CommandKind::Move2:
    case CommandKind::Up2: {
        const engine::TouchPhase phase = cmd.kind == CommandKind::Down2   ? engine::TouchPhase::Down
                                         : cmd.kind == CommandKind::Move2 ? engine::TouchPhase::Move
                                                                          : engine::TouchPhase::Up;
        steps_.push_back({Step::View, {}, {}, 0, {engine::ViewInput::Kind::SecondTouch, phase, cmd.point}});
        break;
    }
    case CommandKind::Wheel:
        steps_.push_back({Step::View, {}, {}, 0, {engine::ViewInput::Kind::Zoom, {}, cmd.point, cmd.factor}});
        break;
    case CommandKind::Pan:
        steps_.push_back({Step::View, {}, {}, 0, {engine::ViewInput::Kind::Pan, {}, cmd.point}});
        break;
    case CommandKind::Key: {
        engine::ViewInput input;
        input.kind = engine::ViewInput::Kind::Key;
        input.key = cmd.key;
        steps_.push_back({Step::View, {}, {}, 0, input});
        break;
    }
    case CommandKind::TapNode:
        tapNode(script_.textOf(cmd));
        break;
    case CommandKind::Background:
        // The system never sends the same change twice in a row; neither do we.
        if (!inBackground_) {
            if (lifecycle_) lifecycle_(true);
            app_.onBackground();
            inBackground_ = true;
        }
        break;
    case CommandKind::Foreground:
        if (inBackground_) {
            if (lifecycle_) lifecycle_(false);
            app_.onForeground();
            inBackground_ = false;
        }
        break;
    case CommandKind::Dump:
        // Shows the game as the last frame left it: a touch queued since then has not reached it
        // yet.
        trace_.state(stage_);
        break;
    case CommandKind::Nodes:
        trace_.nodes(stage_);
        break;
    case CommandKind::Snapshot:
        snapshot(script_.textOf(cmd));
        break;
    case CommandKind::Quit:
        // Ends the loop in framesDue() at its next test, so later commands are not started and
        // touches still queued get no frame. The exit status stays as it was.
        over_ = true;
        stopsTheGame_ = true;
        break;
    }
}

// The frame in between keeps down and up in different frames; the last one delivers the up before
// the next command starts. In the background the touches are only recorded and the clock moves on
// by 2/60 of a second.
void ScriptRunner::tap(engine::Point point) {
    steps_.push_back({Step::Touch, engine::TouchPhase::Down, point, 0, {}});
    steps_.push_back({Step::Frames, {}, {}, 1, {}});
    steps_.push_back({Step::Touch, engine::TouchPhase::Up, point, 0, {}});
    steps_.push_back({Step::Frames, {}, {}, 1, {}});
}

void ScriptRunner::touch(engine::TouchPhase phase, engine::Point point) {
    // Returning before the flags change keeps touchDown_ in step with what the stage was given.
    if (inBackground_) {
        // The game does not see it; the trace says so.
        trace_.touch(phase, point, false, "background");
        return;
    }
    if (phase == engine::TouchPhase::Down && touchDown_) {
        report(where() + "down while a touch is already down: dropped");
        return;
    }
    if (phase == engine::TouchPhase::Down) touchDown_ = true;
    if (phase == engine::TouchPhase::Up) touchDown_ = false;
    stage_.queueTouch(phase, point);
    touchesQueued_ = true;
}

void ScriptRunner::viewInput(const engine::ViewInput& input) {
    if (inBackground_) {
        trace_.viewInput(input, "background");
        return;
    }
    using Kind = engine::ViewInput::Kind;
    switch (input.kind) {
    case Kind::SecondTouch:
        if (input.phase == engine::TouchPhase::Down && secondDown_) {
            report(where() + "down2 while the second finger is already down: dropped");
            return;
        }
        if (input.phase == engine::TouchPhase::Down) secondDown_ = true;
        if (input.phase == engine::TouchPhase::Up) secondDown_ = false;
        stage_.queueSecondTouch(input.phase, input.point);
        break;
    case Kind::Zoom:
        stage_.queueZoom(input.factor, input.point);
        break;
    case Kind::Pan:
        stage_.queuePan(input.point);
        break;
    case Kind::Key:
        stage_.queueZoomKey(input.key);
        break;
    }
    // Zooms, pans and keys are queued like touches, so a script that ends on one still gets its
    // closing frame.
    touchesQueued_ = true;
}

void ScriptRunner::tapNode(const std::string& name) {
    engine::Layer* layer = stage_.runningLayer();
    engine::Node* found = layer ? layer->lastDescendantNamed(name) : nullptr;
    if (!found) {
        fail(where() + "tapnode: no node called '" + name + "' on the running screen");
        return;
    }
    // The point is worked out once, so the up lands where the down did even if the node moves in
    // between. A box at (100, 40), 60 wide and 20 high, is tapped at (130, 50).
    const engine::Rect box = found->boxIn(layer);
    tap({box.midX(), box.midY()});
}

void ScriptRunner::snapshot(const std::string& file) {
    std::optional<std::string> refused = refusedSnapshot(file);
    if (!refused && !stage_.snapshot(file)) refused = "cannot write '" + file + "'";
    if (!refused) return;
    // Told, and the run fails; the rest of the script still plays, so the
    // trace and the recording keep all of it.
    report(where() + "snapshot: " + *refused);
    // An earlier failure keeps its status, while a later fail() still replaces this one.
    if (exitStatus_ == kFinished) exitStatus_ = kSnapshotFailed;
}

// Compares the files the names lead to, not their spelling, so a second name for the trace file is
// refused as well.
std::optional<std::string> ScriptRunner::refusedSnapshot(const std::string& file) const {
    const std::optional<FileIdentity> target = fileIdentity(file);
    if (!target) return std::nullopt; // a new file
    std::vector<std::pair<std::string, std::optional<FileIdentity>>> own;
    for (const OwnFile& f : ownFiles_)
        own.emplace_back(f.what, fileIdentity(f.path));
    // Covers output sent to a file by the shell, whose name is not known here.
    own.emplace_back("standard output", fileIdentity(STDOUT_FILENO));
    own.emplace_back("standard error", fileIdentity(STDERR_FILENO));
    // Comes before the test for a regular file, so that a terminal serving as the run's own output
    // is named as such.
    for (const auto& [what, id] : own)
        if (id && *id == *target) return "'" + file + "' is the run's own " + what + "; not written";
    // A FIFO would wait for a reader for ever, a device take any bytes.
    if (!target->regular) return "'" + file + "' is not a regular file; not written";
    return std::nullopt;
}

void ScriptRunner::report(const std::string& message) {
    std::fprintf(stderr, "bramblewick: %s\n", message.c_str());
    trace_.error(message);
}

void ScriptRunner::fail(const std::string& message) {
    report(message);
    // Nothing still queued may run after the failure; framesDue() sees over_ and returns 0.
    steps_.clear();
    over_ = true;
    stopsTheGame_ = true;
    exitStatus_ = kNodeNotFound;
}

std::string ScriptRunner::where() const {
    return script_.file + ":" + std::to_string(current_ ? current_->line : 0) + ": ";
}
