// The settings store: values survive a restart, every set is on the disk
// atomically before it returns, a corrupt or unwritable file never stops the
// game, and the store can tell an absent key from a 0.
#include "engine/Limits.h"
#include "engine/SettingsStore.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/Harness.h"
#include "tests/support/Settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

using namespace engine;
using enginetest::LogCapture;
using enginetest::RecordingObserver;
using enginetest::TempDir;

namespace {} // namespace

// The first store is destroyed at the end of the inner block, so the second one can get the values
// only from the file. Setting the same key to 5 and then 4 checks that a later set replaces the
// earlier one on the disk, and -3 that the sign survives.
TEST(Settings, ValuesSurviveARestartOnTheSameFolder) {
    TempDir dir;
    {
        SettingsStore first = bwtest::settingsIn(dir.path(), nullptr);
        first.setIntValue("get_Hints", 5);
        first.setIntValue("other", -3);
        first.setIntValue("get_Hints", 4);
    }
    SettingsStore second = bwtest::settingsIn(dir.path(), nullptr);
    EXPECT_EQ(second.path(), dir.file("settings.json"));
    EXPECT_EQ(second.intValue("get_Hints"), 4);
    EXPECT_EQ(second.intValue("other"), -3);
}

TEST(Settings, EverySetIsOnTheDiskBeforeItReturnsAndLeavesNoTemporaryFile) {
    TempDir dir;
    SettingsStore store = bwtest::settingsIn(dir.path(), nullptr);
    store.setIntValue("get_Hints", 7);
    // No flush: the file already holds the value.
    auto parsed = SettingsStore::parse(bwtest::readFile(dir.file("settings.json")), nullptr);
    // This has to be an ASSERT: the next line dereferences the optional.
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->at("get_Hints"), 7);
    // The whole folder listing is compared, so a temporary file left by the save would fail here
    // whatever its name.
    EXPECT_EQ(bwtest::filesIn(dir.path()), std::vector<std::string>{"settings.json"});
    EXPECT_TRUE(store.writable());
}

TEST(Settings, AbsentIsToldApartFromZero) {
    TempDir dir;
    {
        SettingsStore store = bwtest::settingsIn(dir.path(), nullptr);
        store.setIntValue("zero", 0);
    }
    SettingsStore store = bwtest::settingsIn(dir.path(), nullptr);
    // An empty optional is not equal to 0, so this passes only if the key was found and holds 0.
    EXPECT_EQ(store.find("zero"), 0);
    EXPECT_TRUE(store.hasKey("zero"));
    EXPECT_EQ(store.find("missing"), std::nullopt);
    EXPECT_FALSE(store.hasKey("missing"));
    EXPECT_EQ(store.intValue("missing"), 0);
    EXPECT_EQ(store.intValue("missing", 2), 2);
    // The fallback stands in for an absent key, not for a stored 0: "missing" gives 2 above, while
    // "zero" stays 0 here.
    EXPECT_EQ(store.intValue("zero", 2), 0);
}

TEST(Settings, WithoutAFolderTheStoreLivesInMemory) {
    SettingsStore store = bwtest::settingsIn("", nullptr);
    EXPECT_TRUE(store.path().empty());
    EXPECT_EQ(store.find("get_Hints"), std::nullopt);
    store.setIntValue("get_Hints", 3);
    EXPECT_EQ(store.intValue("get_Hints"), 3);
    // A store with no file to write still counts as writable after a set, so a caller does not
    // take it for a failed save.
    EXPECT_TRUE(store.writable());
}

TEST(Settings, AMissingDataFolderIsMade) {
    TempDir dir;
    // Two levels are missing here, "not" and "yet" inside it, so making just the last one would
    // not be enough.
    const std::string folder = dir.file("not/yet");
    SettingsStore store = bwtest::settingsIn(folder, nullptr);
    store.setIntValue("get_Hints", 1);
    EXPECT_TRUE(store.writable());
    EXPECT_EQ(bwtest::settingsIn(folder, nullptr).find("get_Hints"), 1);
}

TEST(Settings, StoreCallsAreReportedWithTheirValues) {
    RecordingObserver observer;
    SettingsStore store = bwtest::settingsIn("", &observer);
    // The key is absent at this point, and the report expected below holds nullopt rather than the
    // fallback 2: an observer sees what was stored, not what the caller got.
    store.intValue("get_Hints", 2);
    store.setIntValue("get_Hints", 9);
    store.intValue("get_Hints");
    store.flush();
    using Call = RecordingObserver::StoreCall;
    // The vectors are compared whole, so the order of the calls counts, and so would an extra or
    // missing report.
    EXPECT_EQ(observer.storeCalls, (std::vector<Call>{{"get", "get_Hints", std::nullopt},
                                                      {"set", "get_Hints", 9},
                                                      {"get", "get_Hints", 9},
                                                      {"flush", "", std::nullopt}}));
}

TEST(Settings, TheParserTakesOnlyAnObjectOfIntegers) {
    struct Case {
        const char* name;
        std::string text;
        bool ok;
    };
    // The range cases sit exactly at and one past the limits of int: 2147483647 is taken and
    // 2147483648 refused, while 1e400 is too large even for a double. The binary text is given its
    // length of 3 because it starts with a zero byte and would otherwise end up empty. The 100000
    // nested brackets would be a risk for the stack if a parser recursed once per level.
    const Case cases[] = {
        {"empty object", "{}", true},
        {"limits of int", "{\"lo\": -2147483648, \"hi\": 2147483647}", true},
        {"truncated", "{\"get_Hints\": 3", false},
        {"empty file", "", false},
        {"array", "[1, 2]", false},
        {"bare number", "3", false},
        {"fraction", "{\"a\": 1.5}", false},
        {"string value", "{\"a\": \"3\"}", false},
        {"null value", "{\"a\": null}", false},
        {"nested object", "{\"a\": {\"b\": 1}}", false},
        {"above int", "{\"a\": 2147483648}", false},
        {"below int", "{\"a\": -2147483649}", false},
        {"huge", "{\"a\": 1e400}", false},
        {"trailing garbage", "{\"a\": 1} x", false},
        {"invalid UTF-8 key", "{\"\xff\xfe\": 1}", false},
        {"binary", std::string("\x00\x01\x02", 3), false},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), false},
    };
    for (const auto& c : cases) {
        std::string error;
        auto parsed = SettingsStore::parse(c.text, &error);
        EXPECT_EQ(parsed.has_value(), c.ok) << c.name;
        // A refused text must also say why, so each failing case needs an error message.
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.name;
        }
    }
    auto limits = SettingsStore::parse("{\"lo\": -2147483648, \"hi\": 2147483647}", nullptr);
    EXPECT_EQ(limits->at("lo"), INT_MIN);
    EXPECT_EQ(limits->at("hi"), INT_MAX);
    // A key written twice: the later one counts.
    EXPECT_EQ(SettingsStore::parse("{\"a\": 1, \"a\": 2}", nullptr)->at("a"), 2);
}

TEST(Settings, ACorruptFileIsReadAsEmptyWithOneLogLineAndKeptAside) {
    for (const std::string garbage :
         {"{\"get_Hints\": ", "", "[3]", "{\"get_Hints\": \"many\"}", "\xff\xfe\x00"}) {
        TempDir dir;
        enginetest::writeFile(dir.file("settings.json"), garbage);
        RecordingObserver observer;
        // The capture is set up before the store is made, so that a line logged while the file is
        // being loaded is counted too.
        LogCapture capture(observer);
        SettingsStore store = bwtest::settingsIn(dir.path(), &observer);
        EXPECT_EQ(store.find("get_Hints"), std::nullopt) << garbage;
        ASSERT_EQ(observer.logs.size(), 1u) << garbage;
        EXPECT_NE(observer.logs[0].second.find(dir.file("settings.json")), std::string::npos);
        // The rejected bytes must be found unchanged under the second name, so the set below can
        // write a new settings.json without losing them.
        EXPECT_EQ(bwtest::readFile(dir.file("settings.json.corrupt")), garbage);
        // And the game goes on saving.
        store.setIntValue("get_Hints", 2);
        EXPECT_EQ(bwtest::settingsIn(dir.path(), nullptr).find("get_Hints"), 2) << garbage;
        // Still the one line from loading: the set that replaced the file added none.
        EXPECT_EQ(observer.logs.size(), 1u);
    }
}

TEST(Settings, AnUnwritableFolderLetsTheGameGoOnWithOneLogLine) {
    struct Case {
        const char* name;
        // Each case makes its own obstacle inside the temporary folder and hands back through
        // folder the path the store is to use. The lambdas capture nothing, which lets them
        // convert to this plain function pointer.
        void (*spoil)(const TempDir&, std::string& folder);
    };
    std::vector<Case> cases = {
        {"a file where the folder should be",
         [](const TempDir& dir, std::string& folder) {
             // The path exists but is a regular file, so no folder can be made there and no file
             // can be created beneath it.
             folder = dir.file("plain-file");
             enginetest::writeFile(folder, "not a folder");
         }},
    };
    // Permissions do not bind root, so the read-only folder needs a user.
    if (geteuid() != 0)
        cases.push_back({"read-only folder", [](const TempDir& dir, std::string& folder) {
                             folder = dir.file("locked");
                             std::filesystem::create_directory(folder);
                             // Read and execute without write: the folder can be listed and
                             // entered, but no file can be created in it.
                             std::filesystem::permissions(folder, std::filesystem::perms::owner_read |
                                                                      std::filesystem::perms::owner_exec);
                         }});
    for (const auto& c : cases) {
        TempDir dir;
        std::string folder;
        c.spoil(dir, folder);
        RecordingObserver observer;
        LogCapture capture(observer);
        SettingsStore store = bwtest::settingsIn(folder, &observer);
        // Three sets fail in a row, yet one log line is expected below, so the failure is not
        // reported again at each set. The value read back is 3, the last one set, since memory
        // keeps up although the disk does not.
        for (int hints = 1; hints <= 3; ++hints)
            store.setIntValue("get_Hints", hints);
        EXPECT_FALSE(store.writable()) << c.name;
        EXPECT_EQ(store.intValue("get_Hints"), 3) << c.name;
        EXPECT_EQ(observer.logs.size(), 1u) << c.name;
        EXPECT_EQ(observer.logsContaining("cannot save settings: "), 1) << c.name;
    }
}

namespace {

// While one lives, writes to files fail with EFBIG as they would on a full
// disk: the process's file-size limit is 0, its signal ignored.
class FullDisk {
public:
    // The signal is ignored in the initializer, before the body lowers the limit. By default
    // SIGXFSZ ends the process, so a write between the two steps in the other order would kill the
    // test run.
    FullDisk() : oldHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // Only the soft limit is lowered. The hard limit keeps its saved value, which lets a
        // process without privileges raise the soft one again in the destructor.
        rlimit none = saved_;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    // Undone in the reverse order: the limit goes back up before the old signal handler returns,
    // so no write can meet the zero limit with the default action in force.
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    // A copy would restore the limit and the handler a second time, possibly while another object
    // still relies on them.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
    void (*oldHandler_)(int);
};

} // namespace

TEST(Settings, AFullDiskLeavesTheOldFileWhole) {
    TempDir dir;
    SettingsStore store = bwtest::settingsIn(dir.path(), nullptr);
    store.setIntValue("get_Hints", 1);
    const std::string before = bwtest::readFile(dir.file("settings.json"));
    RecordingObserver observer;
    LogCapture capture(observer);
    {
        // The limit holds for the whole process, so the block contains nothing but the set under
        // test. The checks come after it, when files can be written again.
        FullDisk full;
        store.setIntValue("get_Hints", 2);
    }
    EXPECT_FALSE(store.writable());
    EXPECT_EQ(observer.logsContaining("cannot save settings: "), 1);
    EXPECT_EQ(bwtest::readFile(dir.file("settings.json")), before);
    // Memory and disk differ now: the store answers 2 while the file still holds 1.
    EXPECT_EQ(store.intValue("get_Hints"), 2);
    // The failed save leaves nothing behind.
    EXPECT_EQ(bwtest::filesIn(dir.path()), std::vector<std::string>{"settings.json"});
    // Once there is room again the next set saves everything.
    store.setIntValue("other", 5);
    EXPECT_TRUE(store.writable());
    // Only "other" was set after the failure, yet get_Hints is 2 on the disk: a save writes all
    // the values held in memory, not just the key that changed.
    EXPECT_EQ(bwtest::settingsIn(dir.path(), nullptr).find("get_Hints"), 2);
}

TEST(Settings, TheScanKeepsAnObjectsIntegersAndNamesTheFirstOddEntry) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t budget;
        std::map<std::string, int> values;
        const char* odd; // "": none
    };
    // In the case of the key written twice, the odd later value also drops the earlier 1, so the
    // map ends up empty. With two odd entries, the first in the text, "big", is the one named. The
    // text of the budget case is just 24 bytes long, below its budget of 40, so the budget is not
    // a limit on the length of the input; "a" and "b" fit and "c" does not.
    const Case cases[] = {
        {"all integers", R"({"a": 1, "b": -2})", kLargestSettingsFileBytes, {{"a", 1}, {"b", -2}}, ""},
        {"a string",
         R"({"a": 1, "s": "x", "b": 2})",
         kLargestSettingsFileBytes,
         {{"a", 1}, {"b", 2}},
         "the value of \"s\" is not an integer"},
        {"out of range first",
         R"({"big": -2147483649, "f": 0.5})",
         kLargestSettingsFileBytes,
         {},
         "the value of \"big\" is out of range"},
        {"nested keys are not the store's",
         R"({"n": {"a": 1, "b": [2]}, "a": 3})",
         kLargestSettingsFileBytes,
         {{"a", 3}},
         "the value of \"n\" is not an integer"},
        {"a key written twice, odd at last",
         R"({"a": 1, "a": true})",
         kLargestSettingsFileBytes,
         {},
         "the value of \"a\" is not an integer"},
        {"a long key named short",
         "{\"" + std::string(100, 'k') + "\": null}",
         kLargestSettingsFileBytes,
         {},
         "the value of \"kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk...\" is not an integer"},
        {"beyond the budget",
         R"({"a": 1, "b": 2, "c": 3})",
         40,
         {{"a", 1}, {"b", 2}},
         "more settings than a settings file holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // Unlike parse, which refuses a whole object for one string value, scan succeeds and keeps
        // the integers around it. The odd entry is described in the result, not in error.
        const auto found = SettingsStore::scan(c.text, &error, c.budget);
        ASSERT_TRUE(found) << error;
        EXPECT_EQ(found->values, c.values);
        EXPECT_EQ(found->odd, c.odd);
    }
    // What is no object, or is cut short, holds nothing the store takes.
    for (const std::string text : {"[1]", "7", "\"x\"", "{\"a\": 1", "{\"a\": 1} {", ""}) {
        std::string error;
        // Here the scan itself fails and the reason goes to error. A complete pair does not help:
        // "a" is 1 in the text cut short, but nothing is returned.
        EXPECT_FALSE(SettingsStore::scan(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}
