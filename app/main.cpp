// The game's entry point. On the desktop it plays the part of the library
// load: one line under the tag "main", then the one GameApp, which the
// engine then launches. The command line chooses the window or the headless
// backend, the script, the trace and the data folder.
#include "app/AssetFolder.h"
#include "app/Autoplay.h"
#include "app/DataFolder.h"
#include "app/Launch.h"
#include "app/Monkey.h"
#include "app/Options.h"
#include "app/Recorder.h"
#include "app/RunFiles.h"
#include "app/ScriptReader.h"
#include "app/ScriptRunner.h"
#include "app/SpriteBench.h"
#include "app/Stats.h"
#include "app/TraceWriter.h"
#include "backends/headless/HeadlessPlatform.h"
#include "backends/null/NullPlatform.h"
#include "backends/sdl/MainLoop.h"
#include "backends/sdl/SdlPlatform.h"
#include "engine/AudioDevice.h"
#include "engine/Log.h"
#include "engine/Stage.h"
#include "game/GameApp.h"
#include "game/Globals.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr int kNoAssets = 1;

// Without a display SDL falls back to a window nobody can see; unless that
// was asked for (SDL_VIDEODRIVER), the game would play to no one, forever.
// The environment tells first, before SDL's sound set-up adds its noise.
bool noDisplay() {
    return !std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
}

bool landedOffscreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::getenv("SDL_VIDEODRIVER")) return false;
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

int windowCannotOpen(const std::string& why) {
    std::fprintf(stderr,
                 "bramblewick: the window cannot open (%s); without a display, play headless: "
                 "bramblewick --headless --script FILE\n",
                 why.c_str());
    return Launch::kNoWindow;
}

// A script's launch lines set how the game starts; a command line that
// says otherwise is refused rather than one of them silently losing.
std::optional<std::string> applyLaunchLines(const Script& script, Options& options) {
    const ScriptLaunch& launch = script.launch;
    const std::string at = script.file + ":" + std::to_string(launch.line) + ": ";
    if (launch.view) {
        const auto [width, height] = *launch.view;
        if (options.sizeGiven && (options.width != width || options.height != height))
            return at + "the script's view " + std::to_string(width) + "x" + std::to_string(height) +
                   " differs from --size " + std::to_string(options.width) + "x" +
                   std::to_string(options.height);
        options.width = width;
        options.height = height;
    }
    if (launch.level) {
        if (options.levelGiven && options.level != *launch.level)
            return at + "the script's level " + std::to_string(*launch.level) + " differs from --level " +
                   std::to_string(options.level);
        options.level = *launch.level;
    }
    if (launch.settings && !options.dataDir.empty())
        return at + "the script gives its own settings, which live in memory: leave out --data-dir";
    return std::nullopt;
}

// A recording holds touches, not pictures: a file a player sends may not
// write anywhere on this machine unless the command line lets it.
std::optional<std::string> snapshotsOfARecording(const Script& script, const Options& options) {
    if (script.launch.line == 0 || options.allowSnapshots) return std::nullopt;
    for (const ScriptCommand& cmd : script.commands)
        if (cmd.kind == CommandKind::Snapshot)
            return script.file + ":" + std::to_string(cmd.line) +
                   ": snapshot: a script that begins with a recording's launch lines writes no picture "
                   "unless the command line says --allow-snapshots";
    return std::nullopt;
}

// What the window's loops share: the statistics of its displayed frames,
// the trace's clock over the time away, and the recording's lifecycle.
backend::sdl::LoopHooks windowHooks(TraceWriter& trace, Stats* stats, Recorder* recorder,
                                    engine::Stage& stage) {
    backend::sdl::LoopHooks hooks;
    if (stats) {
        // In the window a frame's time includes waiting for the display.
        hooks.afterFrame = [stats, last = std::chrono::steady_clock::now()]() mutable {
            const auto now = std::chrono::steady_clock::now();
            stats->add(now - last);
            last = now;
        };
    }
    hooks.lifecycle = [&trace, recorder, &stage](bool background, std::int64_t stepsAway) {
        // The steps away move the trace's clock on, as a script's wait in
        // the background does, before the game hears it is back.
        trace.addSkippedFrames(stepsAway);
        if (recorder) recorder->lifecycle({stage.frameCount(), trace.skippedFrames()}, background);
    };
    return hooks;
}

// The window's frame loop, with the script (if any) carried out between
// its steps. The script's frames are the steps of the window's clock; its
// end leaves the game running for the player, unless it says quit. A trace
// that cannot be written closes the window.
int runWindow(engine::Stage& stage, ScriptRunner* runner, TraceWriter& trace, Stats* stats,
              Recorder* recorder) {
    std::int64_t due = runner ? runner->framesDue() : 0;
    bool scriptOver = !runner || due == 0;
    if (runner && scriptOver && runner->stopsTheGame()) return runner->exitStatus();
    backend::sdl::LoopHooks hooks = windowHooks(trace, stats, recorder, stage);
    hooks.afterStep = [&] {
        if (trace.failed()) return false;
        if (scriptOver || --due > 0) return true;
        due = runner->framesDue();
        scriptOver = due == 0;
        return !(scriptOver && runner->stopsTheGame());
    };
    const int status = backend::sdl::runMainLoop(stage, std::move(hooks));
    return runner && scriptOver ? runner->exitStatus() : status;
}

// The autoplay's demo in the window: its touches are handed over between
// the window's steps, at a pace a person can follow. When it has played
// the last case the game stays open for the player.
int runWindowAutoplay(engine::Stage& stage, Autoplay& autoplay, TraceWriter& trace, Stats* stats,
                      Recorder* recorder) {
    autoplay.betweenFrames();
    backend::sdl::LoopHooks hooks = windowHooks(trace, stats, recorder, stage);
    hooks.afterStep = [&] {
        autoplay.betweenFrames();
        return !trace.failed();
    };
    return backend::sdl::runMainLoop(stage, std::move(hooks));
}

// What a run is given once the command line has been read.
struct Run {
    const Options& options;
    const std::optional<Script>& script;
    const std::string& assets;
    std::string settingsFolder;
    bool settingsOfTheScript;
    TraceWriter& trace;
    Recorder* recording;
};

struct RunEnd {
    int status = 0;
    bool windowFailed = false; // its status stands, whatever the trace
};

RunEnd windowFailed(const std::string& why) { return {windowCannotOpen(why), true}; }

// The trace hears of the stage, and of every touch for the recording, while
// the stage lives: both end before the launch takes the stage down.
class TraceOfTheStage {
public:
    TraceOfTheStage(TraceWriter& trace, engine::Stage& stage) : trace_(trace) { trace_.attach(&stage); }
    ~TraceOfTheStage() {
        trace_.setTouchListener(nullptr);
        trace_.setViewInputListener(nullptr);
        trace_.attach(nullptr);
    }
    TraceOfTheStage(const TraceOfTheStage&) = delete;
    TraceOfTheStage& operator=(const TraceOfTheStage&) = delete;

private:
    TraceWriter& trace_;
};

// The run itself, from the launch to its end. Everything it installs is the
// launch's, taken down when this returns, before the trace is closed.
RunEnd play(Run& run) {
    const Options& options = run.options;
    TraceWriter& trace = run.trace;
    Recorder* recording = run.recording;
    // Every log line is a trace record, the launch's own included: the
    // platform's and the settings store's come before the stage exists.
    // The monkey's standard error holds its own line only.
    Launch launch(&trace, options.monkeyTouches == 0);

    const engine::Size viewSize(static_cast<float>(options.width), static_cast<float>(options.height));
    std::unique_ptr<engine::Platform> platform;
    backend::sdl::Platform* window = nullptr; // the window's platform, when it is that one
    std::string noDataFolder;                 // why the window has no data folder, when it has none
    if (options.headless) {
        // Headless without --data-dir the store lives in memory, so runs
        // never depend on a player's files.
        if (options.draw == "null")
            platform = std::make_unique<backend::null::Platform>(viewSize);
        else
            platform = std::make_unique<backend::headless::Platform>(viewSize);
    } else {
        std::string error = "no display found";
        // The sprite bench measures frames, not the display's refresh.
        if (options.benchSprites > 0) SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        std::unique_ptr<backend::sdl::Platform> opened;
        if (!noDisplay()) opened = backend::sdl::Platform::create(viewSize, &error);
        if (opened && landedOffscreen()) {
            opened.reset();
            error = "no display found";
        }
        if (!opened) return windowFailed(error);
        window = opened.get();
        // The window's own picture, for the title bar and the task list.
        window->setIcon(run.assets + "/icons/256x256/bramblewick.png");
        platform = std::move(opened);
        if (run.settingsFolder.empty() && !run.settingsOfTheScript)
            run.settingsFolder =
                userDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), &noDataFolder);
    }
    launch.installPlatform(std::move(platform));
    if (options.benchSprites > 0)
        return {runSpriteBench(options.benchSprites, options.benchImage, run.assets,
                               options.headless ? options.draw : "window")};
    launch.reportAdsTo(trace);

    // The library's load comes before the engine's launch, and before what
    // the launch logs (a corrupt settings file) as well.
    engine::logLine("main", "Bramblewick native code loaded");
    GameApp& app = launch.makeApp();
    if (!noDataFolder.empty())
        BW_LOG("the hints cannot be kept: %s; the game goes on with them in memory", noDataFolder.c_str());
    engine::StageConfig config;
    config.assetRoot = run.assets;
    config.settingsFolder = run.settingsFolder;
    if (run.settingsOfTheScript) config.settingsAtStart = *run.script->launch.settings;
    engine::Stage& stage = launch.makeStage(config, &trace);
    const TraceOfTheStage traced(trace, stage);
    // Where the recording's lines go: the trace's clock.
    auto clockNow = [&] { return Recorder::Clock{stage.frameCount(), trace.skippedFrames()}; };
    if (recording) {
        recording->launch(options.width, options.height, options.level, stage.settings().values());
        // Every touch, also a script's in the background, which the
        // game never has but the trace tells.
        trace.setTouchListener(
            [&](engine::TouchPhase phase, engine::Point at) { recording->touch(clockNow(), phase, at); });
        trace.setViewInputListener(
            [&](const engine::ViewInput& input) { recording->viewInput(clockNow(), input); });
    }

    LEVEL = options.level;
    app.glContextAttributes();
    // The window's renderer starts with the view, made by the launch.
    if (!app.onLaunch()) return windowFailed(window ? window->viewError() : "no view");

    int status = 0;
    Stats stats;
    Stats* timing = options.stats ? &stats : nullptr;
    stats.watchBlending(&stage);
    if (options.monkeyTouches > 0) {
        Monkey monkey({options.monkeyTouches, options.seed}, app, stage, trace);
        status = monkey.run(timing);
        if (status == Monkey::kPassed && !trace.failed())
            std::fprintf(stderr, "%s\n", monkey.summary().c_str());
    } else if (options.autoplay) {
        Autoplay autoplay(stage, trace, options.snapshotDir, !options.headless);
        status = options.headless ? autoplay.run(timing)
                                  : runWindowAutoplay(stage, autoplay, trace, timing, recording);
    } else {
        std::optional<ScriptRunner> runner;
        if (run.script) runner.emplace(*run.script, app, stage, trace, timing);
        if (runner) {
            // A snapshot never writes over a file the run reads or writes.
            std::vector<ScriptRunner::OwnFile> own = {{"script", options.scriptFile},
                                                      {"trace", options.traceFile},
                                                      {"recording", options.recordFile}};
            if (!run.settingsFolder.empty() && !run.settingsOfTheScript)
                own.push_back({"settings file", run.settingsFolder + "/settings.json"});
            runner->setOwnFiles(std::move(own));
        }
        if (runner && recording)
            runner->setLifecycleListener(
                [&](bool background) { recording->lifecycle(clockNow(), background); });
        status = options.headless ? runner->run()
                                  : runWindow(stage, runner ? &*runner : nullptr, trace, timing, recording);
    }
    // The recording ends with the run's last frame.
    if (recording && !recording->finish(clockNow()) && status == 0) status = 1;

    // The end of a run: nothing the game set may be lost.
    stage.settings().flush();
    if (timing) std::fprintf(stderr, "%s\n", stats.summary().c_str());
    return {status};
}

} // namespace

int main(int argc, char** argv) {
    // A reader of the trace that goes away (`--trace - | head`), or a file
    // that reaches the size limit (`ulimit -f`), is a failed write, told and
    // ended like any other, not a silent kill.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    const ParsedOptions parsed = parseOptions(argc, argv);
    if (parsed.exitStatus) return *parsed.exitStatus;
    Options options = parsed.options;

    // The whole script is checked before anything starts.
    std::optional<Script> script;
    if (!options.scriptFile.empty()) {
        ScriptReadResult read = ScriptReader::readFile(options.scriptFile);
        if (!read.script) {
            std::fprintf(stderr, "%s\n", read.error.c_str());
            return Options::kUsageError;
        }
        script = std::move(read.script);
        if (const std::optional<std::string> refused = applyLaunchLines(*script, options)) {
            std::fprintf(stderr, "bramblewick: %s\n", refused->c_str());
            return Options::kUsageError;
        }
        // As the reader's own refusals: FILE:LINE: message.
        if (const std::optional<std::string> refused = snapshotsOfARecording(*script, options)) {
            std::fprintf(stderr, "%s\n", refused->c_str());
            return Options::kUsageError;
        }
    }
    // A script's own settings live in memory: a replay never touches a
    // player's file.
    const bool settingsOfTheScript = script && script->launch.settings;

    std::string assets = options.assetDir;
    if (assets.empty()) {
        std::string error;
        assets = findAssetFolder(runningBinary(argv[0]), &error).value_or("");
        if (assets.empty()) {
            std::fprintf(stderr, "bramblewick: %s\n", error.c_str());
            return kNoAssets;
        }
    }

    std::string settingsFolder = options.dataDir;
    if (!settingsFolder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(settingsFolder, error);
        if (error || !std::filesystem::is_directory(settingsFolder)) {
            std::fprintf(stderr, "bramblewick: --data-dir: cannot use '%s' as a folder\n",
                         settingsFolder.c_str());
            return Options::kUsageError;
        }
    }

    if (!options.snapshotDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options.snapshotDir, error);
        if (error || !std::filesystem::is_directory(options.snapshotDir)) {
            std::fprintf(stderr, "bramblewick: --snapshot-dir: cannot use '%s' as a folder\n",
                         options.snapshotDir.c_str());
            return Options::kUsageError;
        }
    }

    // A file that is written from its start is never one the run reads,
    // nor one that another of its writers fills.
    if (sameFile(options.traceFile, options.scriptFile)) {
        std::fprintf(stderr, "bramblewick: --trace: '%s' is also the script; trace into another file\n",
                     options.traceFile.c_str());
        return Options::kUsageError;
    }
    TraceWriter trace;
    if (!options.traceFile.empty()) {
        std::string error;
        if (!trace.open(options.traceFile, &error)) {
            std::fprintf(stderr, "bramblewick: --trace: %s\n", error.c_str());
            return Options::kUsageError;
        }
        if (trace.failed()) return TraceWriter::kWriteFailed;
    }
    Recorder recorder;
    if (!options.recordFile.empty()) {
        for (const std::string* other : {&options.scriptFile, &options.traceFile}) {
            // Both on standard output is one file, even on a terminal.
            const bool bothStandardOutput = options.recordFile == "-" && *other == "-";
            if (bothStandardOutput || sameFile(options.recordFile, *other)) {
                std::fprintf(stderr, "bramblewick: --record: '%s' is also the %s; record into another file\n",
                             options.recordFile.c_str(), other == &options.scriptFile ? "script" : "trace");
                return Options::kUsageError;
            }
        }
        std::string error;
        if (!recorder.open(options.recordFile, &error)) {
            std::fprintf(stderr, "bramblewick: --record: %s\n", error.c_str());
            return Options::kUsageError;
        }
    }
    Recorder* recording = recorder.isOpen() ? &recorder : nullptr;
    Run run{options, script, assets, settingsFolder, settingsOfTheScript, trace, recording};
    const RunEnd end = play(run);
    // A trace cut short is a failed run, whatever the game did; a window
    // that did not open says so whatever became of the trace.
    const bool traceWritten = trace.close();
    if (end.windowFailed) return end.status;
    return traceWritten ? end.status : TraceWriter::kWriteFailed;
}
