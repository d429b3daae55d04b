// The settings file when the game is not alone with it: several copies of the
// game saving into one data folder, files left where older saves put their
// temporary file, and a settings.json that is no file at all.
#include "engine/SettingsStore.h"
#include "tests/support/Harness.h"
#include "tests/support/Settings.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using bwtest::Harness;
using bwtest::RunResult;
namespace fs = std::filesystem;

namespace {

constexpr const char* kHintsKey = "get_Hints";

// One game among several on the folder: `sets` saves of writer * 1000 + i,
// i counting up. Exits with 0 when every save succeeded.
[[noreturn]] void saveMany(const std::string& folder, int writer, int sets) {
    engine::SettingsStore store = bwtest::settingsIn(folder, nullptr);
    int failed = 0;
    for (int i = 0; i < sets; ++i) {
        store.setIntValue(kHintsKey, writer * 1000 + i);
        failed += !store.writable();
    }
    _exit(failed == 0 ? 0 : 1);
}

// The game's log lines about its settings: from the trace, or from standard
// error when they came before the trace was there to take them.
std::vector<std::string> settingsLines(const RunResult& r) {
    std::vector<std::string> lines;
    for (const std::string& text : r.logTexts("Bramblewick"))
        if (text.find("settings") != std::string::npos) lines.push_back(text);
    if (!lines.empty()) return lines;
    const std::string prefix = "Bramblewick: ";
    std::istringstream err(r.stderrText);
    for (std::string line; std::getline(err, line);)
        if (line.rfind(prefix, 0) == 0 && line.find("settings") != std::string::npos)
            lines.push_back(line.substr(prefix.size()));
    return lines;
}

} // namespace

// Each game saving through a temporary file of its own is what keeps the
// others' saves whole; the file or link planted at the name all saves once
// shared proves that none of them uses it.
TEST(ReliabilitySettings, SeveralGamesSavingIntoOneFolderAlwaysLeaveAFileThatLoads) {
    constexpr int kWriters = 4, kSets = 150;
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link at settings.json.tmp" : "a file at settings.json.tmp");
        Harness h; // for its temporary folder
        const fs::path folder = h.dir() / "data", file = folder / "settings.json";
        const fs::path planted = folder / "settings.json.tmp", victim = h.dir() / "victim";
        fs::create_directories(folder);
        std::ofstream(victim) << "not for the game";
        if (link)
            fs::create_symlink(victim, planted);
        else
            std::ofstream(planted) << "someone's file";

        std::vector<pid_t> writers;
        for (int writer = 1; writer <= kWriters; ++writer) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) saveMany(folder.string(), writer, kSets);
            writers.push_back(pid);
        }
        // While they save, the file is always one that loads.
        int reads = 0, broken = 0;
        std::string firstBroken;
        std::vector<pid_t> running = writers;
        while (!running.empty()) {
            if (fs::exists(file)) {
                ++reads;
                const std::string text = bwtest::readFile(file);
                if (!engine::SettingsStore::parse(text, nullptr) && broken++ == 0) firstBroken = text;
            }
            std::erase_if(running, [](pid_t pid) {
                int status = 0;
                const pid_t done = ::waitpid(pid, &status, WNOHANG);
                if (done == pid) {
                    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
                }
                return done == pid;
            });
        }
        EXPECT_EQ(broken, 0) << "of " << reads << " reads; the first: " << firstBroken;

        // The last save wins: it is the last one of one of the writers.
        std::string error;
        const auto values = engine::SettingsStore::parse(bwtest::readFile(file), &error);
        ASSERT_TRUE(values) << error;
        ASSERT_EQ(values->count(kHintsKey), 1u);
        const int last = values->at(kHintsKey);
        EXPECT_EQ(last % 1000, kSets - 1) << last;
        EXPECT_TRUE(last / 1000 >= 1 && last / 1000 <= kWriters) << last;
        // Nothing planted was used, followed or removed, and no save left
        // a temporary file behind.
        EXPECT_EQ(bwtest::filesIn(folder), (std::vector<std::string>{"settings.json", "settings.json.tmp"}));
        EXPECT_EQ(fs::is_symlink(planted), link);
        EXPECT_EQ(bwtest::readFile(victim), "not for the game");
        if (!link) {
            EXPECT_EQ(bwtest::readFile(planted), "someone's file");
        }
    }
}

// A FIFO would block the launch until something wrote to it; a folder or a
// device holds no settings either. None is opened to be read.
TEST(ReliabilitySettings, ASettingsFileThatIsNotARegularFileIsRefusedAtOnce) {
    Harness h;

    struct Case {
        const char* name;
        void (*make)(const fs::path& file);
        bool (*intact)(const fs::path& file);
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); },
         [](const fs::path& file) { return fs::is_fifo(file); }},
        {"a folder", [](const fs::path& file) { fs::create_directory(file); },
         [](const fs::path& file) { return fs::is_directory(file); }},
        {"a link to a device", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
         [](const fs::path& file) { return fs::is_symlink(file) && fs::is_character_file(file); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = h.dir() / c.name, file = folder / "settings.json";
        fs::create_directories(folder);
        c.make(file);
        const RunResult r = h.run("dump\n", {"--data-dir", folder.string()});
        ASSERT_EQ(r.status, 0) << r.stderrText;
        EXPECT_EQ(settingsLines(r),
                  std::vector<std::string>{"cannot read settings file " + file.string() +
                                           ": not a regular file; starting with empty settings"});
        ASSERT_NE(r.lastState(), nullptr);
        EXPECT_EQ(r.lastState()->at("HINTS"), 2) << "the game starts with empty settings";
        EXPECT_TRUE(c.intact(file));
        EXPECT_FALSE(fs::exists(folder / "settings.json.corrupt"));
    }
}

// A file the game can make sense of keeps the player's count, whatever else
// it holds: the odd entries go aside with the old file, the integers stay
// and are in settings.json again before the game has set anything. What is
// no JSON object at all, or is cut short, is set aside whole, as before.
TEST(ReliabilitySettings, AGoodCountBesideOddEntriesIsKeptAndTheFileKeptAside) {
    const std::string padding(2 << 20, 'x'); // makes the file larger than any the store writes
    struct Case {
        const char* name;
        std::string file;
        int hints;                       // HINTS at launch
        std::map<std::string, int> kept; // settings.json once the launch is over
        bool keptAside;
    };
    const std::vector<Case> cases = {
        {"a string beside it", R"({"get_Hints": 7, "note": "x"})", 7, {{"get_Hints", 7}}, true},
        {"a fraction and an integer",
         R"({"a": 1.5, "get_Hints": 7, "b": 4})",
         7,
         {{"b", 4}, {"get_Hints", 7}},
         true},
        {"a number beyond int", R"({"get_Hints": 7, "big": 99999999999})", 7, {{"get_Hints", 7}}, true},
        {"nested values",
         R"({"n": {"get_Hints": 1, "x": [1]}, "get_Hints": 7, "z": null})",
         7,
         {{"get_Hints", 7}},
         true},
        {"too large to be a settings file",
         "{\"get_Hints\": 7, \"pad\": \"" + padding + "\"}",
         7,
         {{"get_Hints", 7}},
         true},
        {"a count that is no integer", R"({"get_Hints": "7", "other": 3})", 2, {{"other", 3}}, true},
        {"cut short", R"({"get_Hints": 7, "note": )", 2, {}, true},
        {"not an object", "[7]", 2, {}, true},
        {"all good", R"({"get_Hints": 7})", 7, {{"get_Hints", 7}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        const fs::path folder = h.dir() / "data", file = folder / "settings.json";
        fs::create_directories(folder);
        std::ofstream(file) << c.file;
        const RunResult r = h.run("dump\n", {"--data-dir", folder.string()});
        ASSERT_EQ(r.status, 0) << r.stderrText;
        ASSERT_NE(r.lastState(), nullptr);
        EXPECT_EQ(r.lastState()->at("HINTS"), c.hints);
        EXPECT_EQ(settingsLines(r).size(), c.keptAside ? 1u : 0u);
        if (c.keptAside) {
            EXPECT_EQ(bwtest::readFile(folder / "settings.json.corrupt"), c.file) << "the old file, whole";
        }
        if (c.kept.empty()) {
            EXPECT_FALSE(fs::exists(file));
        } else {
            EXPECT_EQ(engine::SettingsStore::parse(bwtest::readFile(file), nullptr), c.kept);
        }
        // The next launch finds the same count and nothing to complain of.
        const RunResult again = h.run("dump\n", {"--data-dir", folder.string()});
        ASSERT_EQ(again.status, 0) << again.stderrText;
        EXPECT_EQ(again.lastState()->at("HINTS"), c.hints);
        EXPECT_TRUE(settingsLines(again).empty());
    }
}
