// The command line. Without options the game plays in a 1024 x 768 window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct Options {
    int width = 1024;
    int height = 768;
    bool headless = false;
    std::string scriptFile; // empty: no script
    std::string traceFile;  // empty: no trace; "-": standard output
    std::string recordFile; // empty: no recording
    std::string dataDir;    // empty: the user's data folder (in memory headless)
    std::string assetDir;   // empty: "assets" beside the binary
    int level = 0;          // LEVEL at launch
    bool sizeGiven = false; // --size and --level were on the command line
    bool levelGiven = false;
    bool stats = false;
    bool autoplay = false;          // plays the whole road as a player would
    std::string snapshotDir;        // autoplay: a picture of every screen passed; empty: none
    bool allowSnapshots = false;    // a recording's script may write its snapshot lines
    std::int64_t monkeyTouches = 0; // --monkey N: N random touches (0: no monkey)
    std::uint64_t seed = 1;         // of the monkey's touches
    static constexpr std::int64_t kMostMonkeyTouches = 1'000'000'000;
    // Headless drawing device: "software" keeps every image's pixels for
    // snapshots; "null" builds each frame's draw list and draws nothing.
    std::string draw = "software";
    int benchSprites = 0;                  // --bench sprites N: N moving sprites instead of the game
    std::string benchImage = "Bullet.png"; // --bench sprites N FILE: the picture they show, in the assets

    // Exit status of a refused command line.
    static constexpr int kUsageError = 2;
    // The largest side of the view we accept, in pixels.
    static constexpr int kMaxSide = 4096;
    static constexpr int kMaxBenchSprites = 1000000;
    // The smallest view the autoplay plays through: on a narrower or lower
    // one some object shows no pixel of its own for a finger to find it by.
    static constexpr int kAutoplayMinWidth = 64;
    static constexpr int kAutoplayMinHeight = 32;
};

struct ParsedOptions {
    Options options;
    // Set when the program should end at once: 0 after --help or
    // --version, kUsageError after a bad command line (the one line that
    // explains it has been written to standard error).
    std::optional<int> exitStatus;
};

ParsedOptions parseOptions(int argc, const char* const* argv);

// "WxH" into a view size, each side 1 to Options::kMaxSide.
std::optional<std::pair<int, int>> parseViewSize(const std::string& text);
