/*
 * Turns the command line into a ParsedOptions: either a consistent set of options, or an exit
 * status that tells the caller to end at once. CLI11 splits the arguments and fills the plain
 * fields. Numbers, the view size and the bench words arrive as text and are then read by stricter
 * parsers. After that come the rules between options, which rely on the values already read. The
 * first rule broken writes one line on standard error and returns, so the options may be half
 * filled whenever exitStatus is set.
 */
#include "app/Options.h"

#include "game/LevelTable.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <limits>

namespace {

// Joined by the preprocessor's neighbour, literal concatenation, so BW_VERSION must be defined as
// a quoted string, not a bare number.
constexpr const char* kVersion = "bramblewick " BW_VERSION;

// CLI11 may explain an error over several lines; we keep to one.
std::string oneLine(std::string text) {
    // Line breaks become spaces before the trimming below, so a message ending in a newline loses
    // it entirely instead of keeping a trailing blank.
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    // The dots come on top of the limit: a 250-character message is printed as 200 characters plus
    // "...", 203 in all.
    constexpr std::size_t kLongest = 200;
    if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
    return text;
}

// Prints and returns the status together, so a caller can report and set exitStatus in one
// assignment. The message goes through "%s" because it can hold the user's own text, where a
// percent sign must not act as a format.
int refuse(const std::string& message) {
    std::fprintf(stderr, "bramblewick: %s (try --help)\n", oneLine(message).c_str());
    return Options::kUsageError;
}

// Values are echoed in messages, but never at a length that floods a terminal.
std::string echoed(const std::string& value) {
    // A value of exactly 40 characters is shown whole; one of 41 loses its last character and
    // gains the dots.
    constexpr std::size_t kShown = 40;
    return "'" + (value.size() > kShown ? value.substr(0, kShown) + "..." : value) + "'";
}

// Every number on the command line is a whole number in decimal, from
// lowest to highest: "010" is ten, never eight as CLI11 would read it.
template <typename Number>
std::optional<Number> parseDecimal(std::string_view text, Number lowest, Number highest) {
    Number value = 0;
    // from_chars takes no leading blank or plus sign, and a minus only for signed types, so "-1"
    // fails outright for the unsigned seed.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Two separate failures: the error covers empty text, non-digits and numbers too big for the
    // type, while the end pointer catches leftovers, as in "12abc", where reading stops after 12
    // without an error.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < lowest || value > highest) return std::nullopt;
    return value;
}

std::optional<int> parseSide(std::string_view text) { return parseDecimal(text, 1, Options::kMaxSide); }

} // namespace

std::optional<std::pair<int, int>> parseViewSize(const std::string& text) {
    // Splits at the first 'x': "1024x768" gives "1024" and "768". "800x600x2" leaves "600x2" for
    // the height, which parseDecimal refuses for its leftover, and "x768" fails on the empty
    // width.
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    const auto width = parseSide(std::string_view(text).substr(0, x));
    const auto height = parseSide(std::string_view(text).substr(x + 1));
    if (!width || !height) return std::nullopt;
    return std::pair{*width, *height};
}

ParsedOptions parseOptions(int argc, const char* const* argv) {
    ParsedOptions parsed;
    Options& o = parsed.options;
    // The default goes through the same parsing as a given size, so width and height are set from
    // this text either way.
    std::string size = "1024x768";

    CLI::App app{"Bramblewick, a hidden-object detective game.\n"
                 "Without options it plays in a 1024 x 768 window.",
                 "bramblewick"};
    app.set_version_flag("--version", kVersion);
    // The 4096 here is plain text, while the refusal further down builds its figure from kMaxSide;
    // a change of the limit has to be made in both.
    app.add_option("--size", size, "view size in pixels, each side 1 to 4096 (default 1024x768)")
        ->type_name("WxH");
    app.add_flag("--headless", o.headless, "no window and no sound; the program ends when its script ends");
    app.add_option("--script", o.scriptFile, "drive the game from a timed script (see README.md)")
        ->type_name("FILE");
    app.add_option("--trace", o.traceFile,
                   "write every observable event as JSON Lines to FILE ('-': standard output)")
        ->type_name("FILE");
    app.add_option("--record", o.recordFile,
                   "write what the player does (every touch, every trip to the background) as a script "
                   "that --headless --script FILE plays again ('-': standard output)")
        ->type_name("FILE");
    app.add_option("--data-dir", o.dataDir, "folder of the settings store")->type_name("DIR");
    app.add_option("--assets", o.assetDir,
                   "asset folder (default: 'assets' beside the binary, else ../share/bramblewick/assets)")
        ->type_name("DIR");
    // CLI11 keeps a reference to the bound variable and writes it during parse, so this string,
    // like the others bound here, must still exist then.
    std::string level;
    app.add_option("--level", level, "start with LEVEL = N, 0 to " + std::to_string(levels::kLevelCount))
        ->type_name("N");
    app.add_flag("--stats", o.stats, "at exit, one JSON line of frame times on standard error");
    app.add_option("--draw", o.draw,
                   "headless drawing device: 'software' (default; keeps pixels for snapshots) or 'null' "
                   "(builds each frame, draws nothing)")
        ->check(CLI::IsMember({"software", "null"}))
        ->type_name("DEVICE");
    std::vector<std::string> bench;
    app.add_option("--bench", bench,
                   "instead of the game, N moving sprites of one image (FILE in the assets, default "
                   "Bullet.png); prints the mean frame time after a warm-up as one JSON line")
        ->expected(2, 3)
        ->type_name("sprites N [FILE]");
    app.add_flag("--autoplay", o.autoplay,
                 "play the game as a player would, from launch to the tenth case (headless it then ends; "
                 "in the window a demo)");
    app.add_option(
           "--snapshot-dir", o.snapshotDir,
           "with --autoplay: a PNG of every screen passed, once its fade is over, as NNN-ClassName.png")
        ->type_name("DIR");
    app.add_flag("--allow-snapshots", o.allowSnapshots,
                 "let a script that begins with a recording's launch lines write its snapshot lines");
    std::string monkey;
    app.add_option("--monkey", monkey,
                   "headless: N random touches over every screen, checking the game's invariants after every "
                   "frame (status 1 and one line when one breaks)")
        ->type_name("N");
    std::string seed;
    app.add_option("--seed", seed,
                   "with --monkey: the seed of its touches (default 1); the same seed, the same run")
        ->type_name("S");

    // The handlers go from the most derived class to the base: CallForVersion is a Success, and
    // Success is a ParseError. With ParseError first, --help would be refused as a usage error.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForVersion&) {
        std::printf("%s\n", kVersion);
        parsed.exitStatus = 0;
        return parsed;
    } catch (const CLI::Success& e) {
        parsed.exitStatus = app.exit(e); // help or version, on standard output
        return parsed;
    } catch (const CLI::ParseError& e) {
        parsed.exitStatus = refuse(e.what());
        return parsed;
    }

    const auto viewSize = parseViewSize(size);
    if (!viewSize) {
        parsed.exitStatus = refuse("--size: expected WxH with each side from 1 to " +
                                   std::to_string(Options::kMaxSide) + ", got " + echoed(size));
        return parsed;
    }
    o.width = viewSize->first;
    o.height = viewSize->second;
    if (app.count("--level") > 0) {
        const auto value = parseDecimal(level, 0, levels::kLevelCount);
        if (!value) {
            parsed.exitStatus = refuse("--level: expected a whole number from 0 to " +
                                       std::to_string(levels::kLevelCount) + ", got " + echoed(level));
            return parsed;
        }
        o.level = *value;
    }
    if (app.count("--monkey") > 0) {
        // The lowest accepted value is 1, which leaves 0 free to mean "no monkey" in the checks
        // below.
        const auto value = parseDecimal(monkey, std::int64_t{1}, Options::kMostMonkeyTouches);
        if (!value) {
            parsed.exitStatus =
                refuse("--monkey: expected a whole number from 1 to " +
                       std::to_string(Options::kMostMonkeyTouches) + ", got " + echoed(monkey));
            return parsed;
        }
        o.monkeyTouches = *value;
    }

    const std::pair<const char*, const std::string*> named[] = {
        {"--script", &o.scriptFile}, {"--trace", &o.traceFile}, {"--record", &o.recordFile},
        {"--data-dir", &o.dataDir},  {"--assets", &o.assetDir}, {"--snapshot-dir", &o.snapshotDir}};
    // An empty string in these fields means the option was absent, so an explicit empty value
    // would pass unnoticed; the count tells the two apart.
    for (const auto& [name, value] : named) {
        if (app.count(name) > 0 && value->empty()) {
            parsed.exitStatus = refuse(std::string(name) + ": needs a non-empty value");
            return parsed;
        }
    }
    if (!bench.empty()) {
        // The size test comes first so that the indexing is valid. "sprites 500" gives 500; a
        // wrong first word gives nothing and shares the refusal with a bad number.
        const auto count = bench.size() >= 2 && bench[0] == "sprites"
                               ? parseDecimal(bench[1], 1, Options::kMaxBenchSprites)
                               : std::nullopt;
        if (!count) {
            parsed.exitStatus = refuse("--bench: expected 'sprites N [FILE]' with N from 1 to " +
                                       std::to_string(Options::kMaxBenchSprites));
            return parsed;
        }
        if (bench.size() == 3) {
            if (bench[2].empty()) {
                parsed.exitStatus = refuse("--bench: the picture's file name is empty");
                return parsed;
            }
            o.benchImage = bench[2];
        }
        if (!o.scriptFile.empty()) {
            parsed.exitStatus = refuse("--bench runs on its own, without --script");
            return parsed;
        }
        o.benchSprites = *count;
    }
    if (o.draw == "null" && !o.headless) {
        parsed.exitStatus = refuse("--draw null needs --headless");
        return parsed;
    }
    if (app.count("--snapshot-dir") > 0 && !o.autoplay) {
        parsed.exitStatus = refuse("--snapshot-dir needs --autoplay");
        return parsed;
    }
    if (o.allowSnapshots && o.scriptFile.empty()) {
        parsed.exitStatus = refuse("--allow-snapshots needs --script");
        return parsed;
    }
    if (app.count("--seed") > 0) {
        // Read here: CLI11 would wrap a negative seed round to a huge one.
        const auto value = parseDecimal(seed, std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max());
        if (!value) {
            parsed.exitStatus =
                refuse("--seed: expected a whole number from 0 to 2^64 - 1, got " + echoed(seed));
            return parsed;
        }
        o.seed = *value;
        // Relies on --monkey having been read above.
        if (o.monkeyTouches == 0) {
            parsed.exitStatus = refuse("--seed needs --monkey N");
            return parsed;
        }
    }
    if (o.monkeyTouches > 0 && !o.headless) {
        parsed.exitStatus = refuse("--monkey needs --headless");
        return parsed;
    }
    // Counts the ways of driving the game that were asked for: --script with --autoplay gives 2
    // and is refused.
    const int drivers = (o.scriptFile.empty() ? 0 : 1) + (o.autoplay ? 1 : 0) + (o.monkeyTouches > 0 ? 1 : 0);
    if (drivers > 1) {
        parsed.exitStatus = refuse("--script, --autoplay and --monkey exclude each other");
        return parsed;
    }
    // Either side alone can refuse: 64x32 passes, 63x768 does not.
    if (o.autoplay && (o.width < Options::kAutoplayMinWidth || o.height < Options::kAutoplayMinHeight)) {
        parsed.exitStatus =
            refuse("--autoplay needs a view of at least " + std::to_string(Options::kAutoplayMinWidth) + "x" +
                   std::to_string(Options::kAutoplayMinHeight) + " pixels, got " + std::to_string(o.width) +
                   "x" + std::to_string(o.height));
        return parsed;
    }
    if (!o.recordFile.empty() && (o.monkeyTouches > 0 || o.benchSprites > 0)) {
        parsed.exitStatus =
            refuse(o.monkeyTouches > 0 ? "--record: a monkey's run is played again by its --seed"
                                       : "--record: the sprite bench has nothing to record");
        return parsed;
    }
    // Taken from the count, not the value, so an explicit "--size 1024x768" still counts as given.
    o.sizeGiven = app.count("--size") > 0;
    o.levelGiven = app.count("--level") > 0;
    // The sprite bench isn't among the drivers counted above, but it too satisfies --headless.
    const bool driven = drivers > 0 || o.benchSprites > 0;
    if (o.headless && !driven) {
        parsed.exitStatus = refuse("--headless needs --script FILE, --autoplay or --monkey N");
        return parsed;
    }
    return parsed;
}
