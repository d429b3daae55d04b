/*
 * Turns a script's text into a Script, or into one message that names the file and, for a bad
 * line, its number. readFile loads the bytes under a size limit and hands them to read, which goes
 * line by line: parseLaunchLine has the first look, and what it does not claim goes to parseLine.
 * The running totals and the rule that launch lines come first are kept in read, since parseLine
 * sees a single line and parseLaunchLine just the launch values set so far. The helpers pass views
 * into the text, which must outlive them.
 */
#include "app/ScriptReader.h"

#include "app/HarnessLimits.h"
#include "app/Options.h"
#include "engine/DecimalText.h"
#include "game/LevelTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include <sys/stat.h>

namespace {

struct CommandWord {
    std::string_view word;
    CommandKind kind;
};
// The launch words are not here: parseLaunchLine claims them before parseLine searches this table.
constexpr CommandWord kCommands[] = {
    {"wait", CommandKind::Wait},
    {"down", CommandKind::Down},
    {"move", CommandKind::Move},
    {"up", CommandKind::Up},
    {"tap", CommandKind::Tap},
    {"tapnode", CommandKind::TapNode},
    {"background", CommandKind::Background},
    {"foreground", CommandKind::Foreground},
    {"dump", CommandKind::Dump},
    {"nodes", CommandKind::Nodes},
    {"snapshot", CommandKind::Snapshot},
    {"quit", CommandKind::Quit},
    {"down2", CommandKind::Down2},
    {"move2", CommandKind::Move2},
    {"up2", CommandKind::Up2},
    {"wheel", CommandKind::Wheel},
    {"pan", CommandKind::Pan},
    {"key", CommandKind::Key},
};

// parseLine compares a word with zoomKeyWord of each key here, so reading and writing share one
// spelling. A key left out of this list would be refused as a word.
constexpr engine::ZoomKey kZoomKeys[] = {engine::ZoomKey::In, engine::ZoomKey::Out, engine::ZoomKey::Reset};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    // A carriage return goes too, so that a script with CRLF line ends reads like any other.
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    while (!s.empty()) {
        while (!s.empty() && isBlank(s.front()))
            s.remove_prefix(1);
        std::size_t n = 0;
        while (n < s.size() && !isBlank(s[n]))
            ++n;
        // Blanks at the end of s leave n at 0, and without this test they would add an empty word.
        if (n > 0) out.push_back(s.substr(0, n));
        s.remove_prefix(n);
    }
    return out;
}

// A word as it may appear in a message: short, and printable.
std::string shown(std::string_view word) {
    std::string out;
    // The cast matters where char is signed: bytes from 0x80 up would be negative, fall below 0x20
    // and turn accented letters into question marks.
    for (char c : word.substr(0, harness::kLongestWordShown))
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (word.size() > harness::kLongestWordShown) out += "...";
    return "'" + out + "'";
}

std::optional<double> number(std::string_view word) {
    double value = 0;
    const auto [end, error] = engine::fromChars(word.data(), word.data() + word.size(), value);
    // The whole word must be used up, so "1.5x" is refused. A NaN must not get through either:
    // every comparison with it is false, so the callers' range checks would let it pass.
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The frames a tap takes: down, one frame, up, one frame.
std::int64_t framesOfTouch(CommandKind kind) {
    return kind == CommandKind::Tap || kind == CommandKind::TapNode ? 2 : 0;
}

// Reads one line's command; returns the message when it is refused.
std::optional<std::string> parseLine(std::string_view line, ScriptCommand& cmd, std::string& text) {
    // The caller passes a trimmed line that is not empty, so there is at least one word and w[0]
    // exists.
    const std::vector<std::string_view> w = words(line);
    const CommandWord* known = nullptr;
    for (const CommandWord& s : kCommands)
        if (s.word == w[0]) known = &s;
    if (!known) return "unknown command " + shown(w[0]);
    cmd.kind = known->kind;
    const std::string name(known->word);
    const std::size_t given = w.size() - 1;
    // Gives the refusal, or nothing when the count fits. It has to run before w[1] and later words
    // are read, since w holds just the words the line had.
    auto expect = [&](std::size_t n) -> std::optional<std::string> {
        if (given == n) return std::nullopt;
        return name + ": expected " + std::to_string(n) + (n == 1 ? " value" : " values") + ", got " +
               std::to_string(given);
    };

    switch (known->kind) {
    case CommandKind::Wait: {
        if (auto bad = expect(1)) return bad;
        const auto seconds = number(w[1]);
        if (!seconds) return "wait: " + shown(w[1]) + " is not a number of seconds";
        if (*seconds < 0 || *seconds > harness::kLongestWaitSeconds)
            return "wait: seconds must be from 0 to " +
                   std::to_string(static_cast<int>(harness::kLongestWaitSeconds));
        // The range check comes before the narrowing to 32 bits. Rounding is to the nearest frame:
        // "wait 0.008" comes to 0.48 and runs none, "wait 0.009" comes to 0.54 and runs one.
        cmd.frames = static_cast<std::int32_t>(ScriptReader::framesOf(*seconds));
        return std::nullopt;
    }
    case CommandKind::Key:
        if (auto bad = expect(1)) return bad;
        for (engine::ZoomKey key : kZoomKeys)
            if (zoomKeyWord(key) == w[1]) {
                cmd.key = key;
                return std::nullopt;
            }
        return "key: " + shown(w[1]) + " is not a zoom key (+, - or 0)";
    // The values are x, y and steps. The steps are read first and kept only as the zoom factor,
    // then the fall through reads x and y as for a touch.
    case CommandKind::Wheel: {
        if (auto bad = expect(3)) return bad;
        const auto steps = number(w[3]);
        if (!steps) return "wheel: " + shown(w[3]) + " is not a number of steps";
        if (std::fabs(*steps) > harness::kMostWheelSteps)
            return "wheel: steps must be within " + std::to_string(harness::kMostWheelSteps);
        cmd.factor = engine::wheelZoomFactor(*steps);
        [[fallthrough]];
    }
    case CommandKind::Down:
    case CommandKind::Move:
    case CommandKind::Up:
    case CommandKind::Tap:
    case CommandKind::Down2:
    case CommandKind::Move2:
    case CommandKind::Up2:
    case CommandKind::Pan: {
        // A wheel line has had its three values counted above; asking for two here would refuse
        // every one of them.
        if (known->kind != CommandKind::Wheel)
            if (auto bad = expect(2)) return bad;
        float xy[2];
        for (int i = 0; i < 2; ++i) {
            const auto v = number(w[1 + i]);
            if (!v) return name + ": " + shown(w[1 + i]) + " is not a number";
            if (std::fabs(*v) > harness::kLargestCoordinate)
                return name + ": coordinates must be within " +
                       std::to_string(static_cast<int>(harness::kLargestCoordinate));
            xy[i] = static_cast<float>(*v);
        }
        cmd.point = {xy[0], xy[1]};
        return std::nullopt;
    }
    case CommandKind::TapNode:
        if (auto bad = expect(1)) return bad;
        text = std::string(w[1]);
        return std::nullopt;
    case CommandKind::Snapshot: {
        // The rest of the line, so that a file name may hold blanks.
        const std::string_view rest = trim(trim(line).substr(w[0].size()));
        if (rest.empty()) return "snapshot: expected a file name";
        text = std::string(rest);
        return std::nullopt;
    }
    case CommandKind::Background:
    case CommandKind::Foreground:
    case CommandKind::Dump:
    case CommandKind::Nodes:
    case CommandKind::Quit:
        return expect(0);
    }
    return std::nullopt;
}

// The range is inclusive, and callers rely on it when they cast the result to int. A word with
// anything left over is refused, such as "3.0", and so is one too large for a long long.
std::optional<long long> wholeNumber(std::string_view word, long long lowest, long long highest) {
    long long value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// The launch lines, which say how the game starts before it does: a
// recording's view size, LEVEL and the settings store's contents. Returns
// false when the line is not one; sets *message when it is one but bad.
bool parseLaunchLine(std::string_view line, ScriptLaunch& launch, std::optional<std::string>* message) {
    const std::vector<std::string_view> w = words(line);
    const std::size_t given = w.size() - 1;
    // Returns true because the line was a launch line, though a bad one. With false it would go on
    // to parseLine and be reported as an unknown command.
    auto refuse = [&](std::string text) {
        *message = std::string(w[0]) + ": " + std::move(text);
        return true;
    };
    if (w[0] == "view") {
        if (given != 2) return refuse("expected a width and a height");
        if (launch.view) return refuse("the view is given twice");
        const auto width = wholeNumber(w[1], 1, Options::kMaxSide);
        const auto height = wholeNumber(w[2], 1, Options::kMaxSide);
        if (!width || !height)
            return refuse("each side must be a whole number from 1 to " + std::to_string(Options::kMaxSide));
        launch.view = {{static_cast<int>(*width), static_cast<int>(*height)}};
        return true;
    }
    if (w[0] == "level") {
        if (given != 1) return refuse("expected one value");
        if (launch.level) return refuse("LEVEL is given twice");
        const auto level = wholeNumber(w[1], 0, levels::kLevelCount);
        if (!level)
            return refuse("LEVEL must be a whole number from 0 to " + std::to_string(levels::kLevelCount));
        launch.level = static_cast<int>(*level);
        return true;
    }
    if (w[0] == "settings") {
        if (given != 0) return refuse("expected no value");
        // An empty map differs from none: it says that the store starts empty. The test keeps a
        // "settings" line that follows "setting" lines from wiping what they put in.
        if (!launch.settings) launch.settings.emplace();
        return true;
    }
    if (w[0] == "setting") {
        if (given != 2) return refuse("expected a key and a value");
        const auto value =
            wholeNumber(w[2], std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        if (!value) return refuse(shown(w[2]) + " is not a whole number that a setting can hold");
        if (!launch.settings) launch.settings.emplace();
        // emplace leaves an existing key alone and reports it in second, so a repeated key is
        // refused even when both values agree.
        if (!launch.settings->emplace(std::string(w[1]), static_cast<int>(*value)).second)
            return refuse(shown(w[1]) + " is given twice");
        return true;
    }
    return false;
}

} // namespace

// The same three words stand in kCommands. The two must stay alike, or a touch written with these
// words would not read back.
std::string_view phaseWord(engine::TouchPhase phase) {
    switch (phase) {
    case engine::TouchPhase::Down:
        return "down";
    case engine::TouchPhase::Move:
        return "move";
    case engine::TouchPhase::Up:
        return "up";
    }
    return "?";
}

std::string_view zoomKeyWord(engine::ZoomKey key) {
    switch (key) {
    case engine::ZoomKey::In:
        return "+";
    case engine::ZoomKey::Out:
        return "-";
    case engine::ZoomKey::Reset:
        return "0";
    }
    return "?";
}

// Stops at the first refused line. The script is moved into the result only after the last line,
// so a refusal carries a message and no commands.
ScriptReadResult ScriptReader::read(std::string_view text, const std::string& name) {
    ScriptReadResult result;
    Script script;
    script.file = name;
    int lineNumber = 0;
    std::int64_t frames = 0; // the game time the script has asked for so far
    int snapshots = 0;
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    // Every command takes a line of at least five bytes ("dump" and its
    // line break): room for all of them at once, never a copy of millions.
    script.commands.reserve(text.size() / 5 + 1);
    while (!text.empty()) {
        // Blank and comment lines count too, so that the number in a message is the one an editor
        // shows.
        ++lineNumber;
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // A last line without a break gives npos: substr has then taken all that was left, and
        // clearing the text ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        auto refuse = [&](const std::string& message) {
            result.error = name + ":" + std::to_string(lineNumber) + ": " + message;
            return result;
        };
        // Measured before trimming and before comments are skipped, so an overlong comment is
        // refused as well.
        if (raw.size() > harness::kLongestScriptLine)
            return refuse("line is longer than " + std::to_string(harness::kLongestScriptLine) +
                          " characters");
        const std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') continue;

        std::optional<std::string> launchError;
        if (parseLaunchLine(line, script.launch, &launchError)) {
            if (launchError) return refuse(*launchError);
            // The line's values are already in script.launch by now, which does no harm, as a
            // refusal drops the whole script.
            if (!script.commands.empty()) return refuse("a launch line must come before every command");
            if (script.launch.line == 0) script.launch.line = lineNumber;
            continue;
        }

        ScriptCommand cmd;
        cmd.line = lineNumber;
        std::string argument;
        if (auto message = parseLine(line, cmd, argument)) return refuse(*message);
        if (cmd.kind == CommandKind::TapNode || cmd.kind == CommandKind::Snapshot) {
            // The index is taken before the push, when the size is the place the text is about to
            // get. Other kinds keep 0 without owning a text, so textOf is meant for these two
            // kinds alone.
            cmd.text = static_cast<std::uint32_t>(script.texts.size());
            script.texts.push_back(std::move(argument));
        }
        // frames shares its storage with factor and key, so it may be read for a wait only. "wait
        // 0.5" and then a tap make 30 + 2 = 32 frames.
        frames += cmd.kind == CommandKind::Wait ? cmd.frames : framesOfTouch(cmd.kind);
        if (frames > harness::kMostScriptFrames)
            return refuse("the script runs longer than " +
                          std::to_string(static_cast<int>(harness::kLongestWaitSeconds)) +
                          " seconds of game time in all");
        // The kind is tested first, so that the count goes up for snapshot lines alone.
        if (cmd.kind == CommandKind::Snapshot && ++snapshots > harness::kMostSnapshots)
            return refuse("more than " + std::to_string(harness::kMostSnapshots) +
                          " snapshot lines in one script");
        script.commands.push_back(std::move(cmd));
    }
    result.script = std::move(script);
    return result;
}

ScriptReadResult ScriptReader::readFile(const std::string& path) {
    ScriptReadResult result;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        result.error = path + ": cannot open the script";
        return result;
    }
    // Read at most one byte past the limit, so that an endless file (a
    // device, a pipe) is refused instead of read forever.
    std::string text;
    // A file's own size, when it tells one, is read into one block: a long
    // recording is never copied as it grows.
    struct stat info {};
    // The size is just a hint, capped so that a huge file does not reserve its full length.
    // Reading goes on to the file's end or the limit whatever it says.
    if (fstat(fileno(file.get()), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        text.reserve(std::min(static_cast<std::size_t>(info.st_size), harness::kLargestScriptBytes + 1));
    char chunk[65536];
    while (text.size() <= harness::kLargestScriptBytes) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
        text.append(chunk, n);
        // A short read means the end or an error; ferror below tells which, before the text is
        // used.
        if (n < sizeof chunk) break;
    }
    if (std::ferror(file.get())) {
        result.error = path + ": cannot read the script";
        return result;
    }
    if (text.size() > harness::kLargestScriptBytes) {
        result.error = path + ": the script is larger than " +
                       std::to_string(harness::kLargestScriptBytes >> 20) + " MiB";
        return result;
    }
    return read(text, path);
}
