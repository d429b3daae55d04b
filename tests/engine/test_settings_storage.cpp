// The store's own rules over whatever settings file its platform opens (the
// desktop's file, later the browser's storage): what it found decides what
// is logged and whether the file is kept aside; what it writes always loads
// again; a failed replace leaves the game playing with its values in memory.
#include "engine/Limits.h"
#include "engine/SettingsStore.h"
#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace engine;
using enginetest::LogCapture;
using enginetest::RecordingObserver;

namespace {

// Hands the store what a test says it found, and remembers what it is asked.
class ScriptedFile : public SettingsFile {
public:
    // Each read finds the next of `found`, the last one again and again.
    ScriptedFile(std::vector<ReadResult> found, std::string asideName)
        : found_(std::move(found)), asideName_(std::move(asideName)) {}
    // Shorthand for a file that finds the same thing however often it is read: the one result
    // becomes a list of one, and the list must hold at least one.
    ScriptedFile(ReadResult found, std::string asideName)
        : ScriptedFile(std::vector<ReadResult>{std::move(found)}, std::move(asideName)) {}

    const std::string& path() const override { return path_; }
    ReadResult read(std::size_t limit) override {
        // Recorded before the lookup below, so the count is at least 1 and the index starts at 0.
        // With two results the first read gets index 0, the second 1, and a third min(3, 2) - 1 =
        // 1 again. The limit is only written down, not applied: whether a file is too large is up
        // to the script.
        readLimits.push_back(limit);
        return found_[std::min(readLimits.size(), found_.size()) - 1];
    }
    // Only a replace that succeeds lands in `replaced`, so its last entry is what the file would
    // hold now. A failing one writes its reason through `error`, which must therefore point at a
    // string.
    bool replace(const std::string& text, std::string* error) override {
        if (replaceFails) {
            *error = "no room";
            return false;
        }
        replaced.push_back(text);
        return true;
    }
    // Counts the requests apart from the answer. An empty name stands for a file that could not be
    // kept, and the store's log line then leaves out where the old file went.
    std::string keepAside() override {
        ++keptAside;
        return asideName_;
    }

    std::vector<std::size_t> readLimits;
    int keptAside = 0;
    // May be switched between two sets of one store, to make saving fail and then work again.
    bool replaceFails = false;
    std::vector<std::string> replaced;

private:
    std::string path_ = "store:settings";
    std::vector<ReadResult> found_;
    std::string asideName_;
};

using Status = SettingsFile::ReadStatus;

} // namespace

TEST(SettingsStorage, WhatTheFileFoundDecidesTheLogLineAndWhetherItIsKeptAside) {
    struct Case {
        const char* name;
        SettingsFile::ReadResult found;
        std::string asideName; // what keepAside answers
        bool keptAside;        // asked to
        const char* logLine;   // nullptr: none
        std::optional<int> hints;
    };
    // The refused file has a name ready although it must not be asked for one: a store that asked
    // would show it both in the count and in the log line.
    const Case cases[] = {
        {"nothing yet", {Status::Missing, "", ""}, "", false, nullptr, std::nullopt},
        {"a whole file", {Status::Read, "{\"get_Hints\": 4}", ""}, "", false, nullptr, 4},
        {"refused",
         {Status::Refused, "", "not a regular file"},
         "aside",
         false,
         "cannot read settings file store:settings: not a regular file; starting with empty settings",
         std::nullopt},
        {"unreadable, kept",
         {Status::Unreadable, "", "Input/output error"},
         "store:aside",
         true,
         "cannot read settings file store:settings: Input/output error; starting with empty settings, the "
         "old file is kept as store:aside",
         std::nullopt},
        {"unreadable, nowhere to keep it",
         {Status::Unreadable, "", "Input/output error"},
         "",
         true,
         "cannot read settings file store:settings: Input/output error; starting with empty settings",
         std::nullopt},
        {"too large",
         {Status::TooLarge, "", ""},
         "store:aside",
         true,
         "settings file store:settings is corrupt (too large); starting with empty settings, the old file "
         "is kept as store:aside",
         std::nullopt},
        {"not settings",
         {Status::Read, "[3]", ""},
         "store:aside",
         true,
         "settings file store:settings is corrupt (not a JSON object); starting with empty settings, the "
         "old file is kept as store:aside",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingObserver observer;
        LogCapture capture(observer);
        auto file = std::make_unique<ScriptedFile>(c.found, c.asideName);
        // Taken before the pointer is moved into the store. The move hands over ownership but
        // leaves the object where it is, so `seen` stays good for as long as the store lives.
        ScriptedFile& seen = *file;
        SettingsStore store(std::move(file), &observer);
        EXPECT_EQ(store.path(), "store:settings");
        // Too large for a settings file, it is read once more for its integers.
        const std::vector<std::size_t> limits =
            c.found.status == Status::TooLarge
                ? std::vector<std::size_t>{kLargestSettingsFileBytes, kLargestSettingsScanBytes}
                : std::vector<std::size_t>{kLargestSettingsFileBytes};
        // The too large case scripts a single result, so the second read, with the scan limit, is
        // told TooLarge again. That leaves no integers to rescue, which is why its log line speaks
        // of empty settings.
        EXPECT_EQ(seen.readLimits, limits);
        EXPECT_EQ(seen.keptAside, c.keptAside ? 1 : 0);
        EXPECT_EQ(store.find("get_Hints"), c.hints);
        if (c.logLine) {
            // An ASSERT, because the next line reads the first entry.
            ASSERT_EQ(observer.logs.size(), 1u);
            EXPECT_EQ(observer.logs[0].second, c.logLine);
        } else {
            EXPECT_TRUE(observer.logs.empty());
        }
        EXPECT_TRUE(seen.replaced.empty()) << "a launch writes nothing";
    }
}

TEST(SettingsStorage, EverySetReplacesTheWholeFileWithTextThatLoadsAgain) {
    RecordingObserver observer;
    LogCapture capture(observer);
    // An empty result that brings no log line at launch, so the one line counted at the end must
    // come from the failed sets.
    auto file = std::make_unique<ScriptedFile>(SettingsFile::ReadResult{}, "");
    ScriptedFile& seen = *file;
    SettingsStore store(std::move(file), &observer);
    store.setIntValue("get_Hints", 3);
    seen.replaceFails = true;
    // This set and the next both fail to save, but their values stay in memory: get_Hints is 2 and
    // other is 1, while the file still holds get_Hints 3.
    store.setIntValue("get_Hints", 2);
    store.setIntValue("other", 1);
    EXPECT_FALSE(store.writable());
    EXPECT_EQ(store.intValue("get_Hints"), 2);
    seen.replaceFails = false;
    // One save that works is enough to make the store writable again. It carries every value in
    // memory, so the 2 whose own save failed gets written now, along with 7; the 1 that other held
    // in between never reaches the file.
    store.setIntValue("other", 7);
    EXPECT_TRUE(store.writable());

    ASSERT_EQ(seen.replaced.size(), 2u);
    EXPECT_EQ(SettingsStore::parse(seen.replaced[0], nullptr),
              (std::map<std::string, int>{{"get_Hints", 3}}));
    EXPECT_EQ(SettingsStore::parse(seen.replaced[1], nullptr),
              (std::map<std::string, int>{{"get_Hints", 2}, {"other", 7}}));
    // One line for the failures, however many sets failed.
    ASSERT_EQ(observer.logs.size(), 1u);
    EXPECT_EQ(observer.logs[0].second,
              "cannot save settings: no room (store:settings); the game goes on with them in memory");
}

// The browser's storage cannot keep a value aside that takes more than half
// of its room; the count in it must still be read before anything is saved
// over it.
TEST(SettingsStorage, TheIntegersOfAnObjectAreKeptWhetherOrNotItCanBeKeptAside) {
    const std::string stray = "{\"get_Hints\": 4, \"x\": \"y\"}";
    // The padding is 3 * 2^20 = 3145728 characters. It is handed over as the second read's text,
    // after a first read that said TooLarge.
    const std::string huge = "{\"get_Hints\": 4, \"pad\": \"" + std::string(3 << 20, 'x') + "\"}";
    struct Case {
        const char* name;
        std::vector<SettingsFile::ReadResult> found;
        std::string asideName;
        const char* logLine;
        // True in just the cases where the file could be kept aside. Where it could not, the
        // launch writes nothing over it, and the integers wait in memory for the next set.
        bool writtenBack; // the integers replace the file at launch
    };
    const Case cases[] = {
        {"a stray entry, kept aside",
         {{Status::Read, stray, ""}},
         "store:aside",
         "settings file store:settings is corrupt (the value of \"x\" is not an integer); keeping the 1 "
         "integer settings in it, the old file is kept as store:aside",
         true},
        {"a stray entry, nowhere to keep it",
         {{Status::Read, stray, ""}},
         "",
         "settings file store:settings is corrupt (the value of \"x\" is not an integer); keeping the 1 "
         "integer settings in it",
         false},
        {"too large to keep aside",
         {{Status::TooLarge, "", ""}, {Status::Read, huge, ""}},
         "",
         "settings file store:settings is corrupt (too large); keeping the 1 integer settings in it",
         false},
        {"too large, kept aside",
         {{Status::TooLarge, "", ""}, {Status::Read, huge, ""}},
         "store:aside",
         "settings file store:settings is corrupt (too large); keeping the 1 integer settings in it, the old "
         "file is kept as store:aside",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingObserver observer;
        LogCapture capture(observer);
        auto file = std::make_unique<ScriptedFile>(c.found, c.asideName);
        ScriptedFile& seen = *file;
        SettingsStore store(std::move(file), &observer);
        // Asked once in each case, also where the answer is that there is nowhere to keep it.
        EXPECT_EQ(seen.keptAside, 1);
        EXPECT_EQ(store.find("get_Hints"), 4);
        // The count alone was taken over: the string entry beside it, "x" or "pad", is dropped and
        // not turned into some number.
        EXPECT_EQ(store.values().size(), 1u);
        ASSERT_EQ(observer.logs.size(), 1u);
        EXPECT_EQ(observer.logs[0].second, c.logLine);
        ASSERT_EQ(seen.replaced.size(), c.writtenBack ? 1u : 0u);
        if (c.writtenBack) {
            EXPECT_EQ(SettingsStore::parse(seen.replaced[0], nullptr),
                      (std::map<std::string, int>{{"get_Hints", 4}}));
        }
        // The next save holds the count that was found.
        store.setIntValue("other", 1);
        // The last entry is the text of the set just made. Where the launch wrote the integers
        // back it is the second entry, otherwise the first. Either way it must hold the 4 found at
        // launch next to the new key, since a save replaces the whole file.
        EXPECT_EQ(SettingsStore::parse(seen.replaced.back(), nullptr),
                  (std::map<std::string, int>{{"get_Hints", 4}, {"other", 1}}));
    }
}
