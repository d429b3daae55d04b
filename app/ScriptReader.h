// The harness's timed script: one command a line, read and checked whole
// before the game starts, so that a bad line never leaves a half-run game.
#pragma once

#include "engine/Geometry.h"
#include "engine/Touch.h"
#include "engine/ViewInput.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class CommandKind : std::uint8_t {
    Wait,
    Down,
    Move,
    Up,
    Tap,
    TapNode,
    Background,
    Foreground,
    Dump,
    Nodes,
    Snapshot,
    Quit,
    // The view's input (engine/ViewInput.h), added after the rest.
    Down2,
    Move2,
    Up2,
    Wheel,
    Pan,
    Key
};

// The script's word for a touch phase ("down", "move", "up"), which the
// trace's touch records use as well.
std::string_view phaseWord(engine::TouchPhase phase);
// The script's word for a zoom key: "+", "-", "0".
std::string_view zoomKeyWord(engine::ZoomKey key);

// Small, as a long recording holds millions: the texts of the few commands
// that have one are kept beside them, in Script::texts.
struct ScriptCommand {
    engine::Point point; // down, move, up, tap, down2, move2, up2, wheel: screen coordinates; pan: the delta
    union {
        std::int32_t frames = 0; // wait: round(seconds x 60), at most a day
        float factor;            // wheel: the zoom factor its steps ask for
        engine::ZoomKey key;     // key
    };
    std::int32_t line = 0;  // in the script file, from 1
    std::uint32_t text = 0; // tapnode: its node's name; snapshot: its file (in Script::texts)
    CommandKind kind = CommandKind::Quit;
};

// How the game starts, from the launch lines a recording begins with
// (`view`, `level`, `settings`, `setting`); what a script leaves out comes
// from the command line.
struct ScriptLaunch {
    std::optional<std::pair<int, int>> view; // width, height
    std::optional<int> level;
    // Set: the settings store lives in memory and starts with these.
    std::optional<std::map<std::string, int>> settings;
    int line = 0; // of the first launch line, for messages
};

struct Script {
    std::string file;
    ScriptLaunch launch;
    std::vector<ScriptCommand> commands;
    std::vector<std::string> texts;
    const std::string& textOf(const ScriptCommand& cmd) const { return texts[cmd.text]; }
};

struct ScriptReadResult {
    std::optional<Script> script;
    std::string error; // "FILE:LINE: message" (or "FILE: message") when refused
};

class ScriptReader {
public:
    // The bounds a script is held to are the harness's (app/HarnessLimits.h).

    // The frames a wait of so many seconds runs: round(seconds x 60). The
    // recorder writes each wait so that it reads back as its frames.
    static std::int64_t framesOf(double seconds) { return std::llround(seconds * 60); }

    static ScriptReadResult readFile(const std::string& path);
    // The same for a script already in memory; name stands for the file. A
    // byte-order mark that an editor put before the first line is skipped.
    static ScriptReadResult read(std::string_view text, const std::string& name);
};
