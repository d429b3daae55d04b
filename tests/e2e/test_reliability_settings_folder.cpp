// Where the window keeps the hints without --data-dir: the game's folder in
// the user's data folder, found as the XDG base directory rules say, made
// with mode 0700 where it is missing; and one log line when there is none to
// be had, the game playing on with its hints in memory.
#include "tests/support/Harness.h"
#include "tests/support/XServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using bwtest::Harness;
using bwtest::Json;
using bwtest::RunResult;
namespace fs = std::filesystem;

namespace {

constexpr const char* kCannotKeep = "the hints cannot be kept: ";

// The game in a window on x, without --data-dir, with XDG_DATA_HOME and
// HOME as given (nullopt: unset).
RunResult playInWindow(const bwtest::XServer& x, Harness& h, const std::optional<std::string>& xdgDataHome,
                       const std::optional<std::string>& home, const std::string& script,
                       const std::vector<std::string>& extraArgs = {}) {
    h.setEnv("DISPLAY", x.display());
    h.unsetEnv("WAYLAND_DISPLAY");
    h.unsetEnv("SDL_VIDEODRIVER");
    h.setEnv("SDL_AUDIODRIVER", "dummy");
    // The X client libraries keep what they allocate to the end.
    h.setEnv("ASAN_OPTIONS", "detect_leaks=0");
    if (xdgDataHome)
        h.setEnv("XDG_DATA_HOME", *xdgDataHome);
    else
        h.unsetEnv("XDG_DATA_HOME");
    if (home)
        h.setEnv("HOME", *home);
    else
        h.unsetEnv("HOME");
    { std::ofstream(h.scriptPath()) << script; }
    std::vector<std::string> args = {
        "--assets", BW_ASSETS, "--trace", h.tracePath().string(), "--script", h.scriptPath().string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return h.runRaw(args);
}

std::vector<std::string> cannotKeepLines(const RunResult& r) {
    std::vector<std::string> lines;
    for (const std::string& text : r.logTexts("Bramblewick"))
        if (text.rfind(kCannotKeep, 0) == 0) lines.push_back(text);
    return lines;
}

int modeOf(const fs::path& folder) {
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

// A folder in which nothing can be made, even by root.
std::string folderThatRefuses(const Harness& h) {
    if (::geteuid() == 0) return "/proc";
    const fs::path locked = h.dir() / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    return locked.string();
}

} // namespace

TEST(ReliabilitySettings, TheWindowFindsItsDataFolderAsTheXdgRulesSay) {
    const bwtest::XServer x(false);
    ASSERT_FALSE(x.display().empty()) << x.why();
    struct Case {
        const char* name;
        bool xdgSet; // else unset
        std::string xdg;
        std::string home; // under the test's folder
    };
    // Each finds the count planted in $HOME/.local/share/Bramblewick.
    const Case cases[] = {
        {"HOME alone", false, "", "home"},
        {"an empty XDG_DATA_HOME is unset", true, "", "home"},
        {"a relative XDG_DATA_HOME is unset", true, "relative/data", "home"},
        {"HOME with a slash at its end", false, "", "home/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        const fs::path home = h.dir() / c.home, folder = home / ".local/share/Bramblewick";
        fs::create_directories(folder);
        std::ofstream(folder / "settings.json") << R"({"get_Hints": 5})";
        const bool rootHadIt = fs::exists("/Bramblewick");
        const RunResult r = playInWindow(x, h, c.xdgSet ? std::optional(c.xdg) : std::nullopt, home.string(),
                                         "wait 0.1\ndump\nquit\n");
        ASSERT_EQ(r.status, 0) << r.stderrText;
        ASSERT_NE(r.lastState(), nullptr) << r.stderrText;
        EXPECT_EQ(r.lastState()->at("HINTS"), 5);
        EXPECT_TRUE(cannotKeepLines(r).empty());
        EXPECT_TRUE(rootHadIt || !fs::exists("/Bramblewick")) << "an empty XDG_DATA_HOME is not the root";
    }
}

// A hint spent in the window is in the data folder after the game ends; the
// folders the game made are the user's alone.
TEST(ReliabilitySettings, TheWindowMakesItsDataFolderPrivateAndKeepsTheHintsThere) {
    const bwtest::XServer x(false);
    ASSERT_FALSE(x.display().empty()) << x.why();
    Harness h;
    const fs::path xdg = h.dir() / "data" / "share";
    fs::create_directories(h.dir() / "home");
    const RunResult r =
        playInWindow(x, h, xdg.string(), (h.dir() / "home").string(),
                     "wait 11.2\ntapnode hintButton\nwait 0.5\ndump\nquit\n", {"--level", "1"});
    ASSERT_EQ(r.status, 0) << r.stderrText;
    ASSERT_NE(r.lastState(), nullptr);
    ASSERT_EQ(r.lastState()->at("HINTS"), 1) << "a hint spent";
    EXPECT_TRUE(cannotKeepLines(r).empty());
    EXPECT_EQ(Json::parse(bwtest::readFile(xdg / "Bramblewick" / "settings.json")).at("get_Hints"), 1);
    for (const fs::path& made : {h.dir() / "data", xdg, xdg / "Bramblewick"})
        EXPECT_EQ(modeOf(made), 0700) << made;
    EXPECT_FALSE(fs::exists(h.dir() / "home" / ".local")) << "XDG_DATA_HOME comes first";
}

TEST(ReliabilitySettings, TheWindowWithoutADataFolderSaysSoOnceAndPlaysOn) {
    const bwtest::XServer x(false);
    ASSERT_FALSE(x.display().empty()) << x.why();
    Harness scratch; // for the files the cases need
    const std::string plainFile = (scratch.dir() / "plain-file").string();
    { std::ofstream(plainFile) << "not a folder"; }
    const std::string refuses = folderThatRefuses(scratch);
    const std::string goodHome = (scratch.dir() / "home").string();
    fs::create_directories(goodHome);
    struct Case {
        const char* name;
        std::optional<std::string> xdg, home;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"HOME unset", std::nullopt, std::nullopt, "neither XDG_DATA_HOME nor HOME names an absolute folder"},
        {"HOME empty", std::nullopt, "", "neither XDG_DATA_HOME nor HOME names an absolute folder"},
        {"HOME relative", "", "home", "neither XDG_DATA_HOME nor HOME names an absolute folder"},
        {"HOME a file", std::nullopt, plainFile, "plain-file is not a folder"},
        {"HOME refuses new folders", std::nullopt, refuses, "cannot make "},
        {"XDG_DATA_HOME /dev/null", "/dev/null", goodHome, "/dev/null is not a folder"},
        {"XDG_DATA_HOME refuses new folders", refuses, goodHome, "cannot make "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        const RunResult r = playInWindow(x, h, c.xdg, c.home, "wait 0.1\ndump\nquit\n");
        ASSERT_EQ(r.status, 0) << r.stderrText;
        ASSERT_NE(r.lastState(), nullptr) << r.stderrText;
        EXPECT_EQ(r.lastState()->at("HINTS"), 2) << "the game plays on";
        const std::vector<std::string> lines = cannotKeepLines(r);
        ASSERT_EQ(lines.size(), 1u) << r.stderrText;
        EXPECT_NE(lines[0].find(c.why), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("; the game goes on with them in memory"), std::string::npos) << lines[0];
        // It is said on standard error too, where a player sees it.
        EXPECT_NE(r.stderrText.find(kCannotKeep), std::string::npos);
        EXPECT_FALSE(fs::exists(goodHome + "/.local")) << "XDG_DATA_HOME, when usable, is the only place";
    }
}
