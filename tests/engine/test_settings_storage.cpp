// The store's own rules over whatever settings file its platform opens (the
// desktop's file, later the browser's storage): what it found decides what
// is logged and whether the file is kept aside; what it writes always loads
// again; a failed replace leaves the game playing with its values in memory.
#include "EngineFixture.h"
#include "SettingsStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace engine;
using enginetest::LogCapture;
using enginetest::RecordingObserver;

namespace {

// Hands the store what a test says it found, and remembers what it is asked.
class ScriptedFile : public SettingsFile {
public:
    // The result and the aside name are fixed for the life of the object, so each test case builds
    // its own file.
    ScriptedFile(ReadResult found, std::string asideName)
        : found_(std::move(found)), asideName_(std::move(asideName)) {}

    const std::string& path() const override { return path_; }
    // Hands out a copy, so the scripted result stays whole if the store reads again.
    ReadResult read(std::size_t limit) override {
        readLimit = limit;
        return found_;
    }
    // A failure fills in the error and leaves the list alone, so replaced holds just the texts
    // that would have reached the storage. The store must pass a valid error pointer.
    bool replace(const std::string& text, std::string* error) override {
        if (replaceFails) {
            *error = "no room";
            return false;
        }
        replaced.push_back(text);
        return true;
    }
    // Answers with the name the old contents were kept under; an empty name means that they could
    // not be kept.
    std::string keepAside() override {
        ++keptAside;
        return asideName_;
    }

    std::size_t readLimit = 0;
    int keptAside = 0;
    bool replaceFails = false;
    std::vector<std::string> replaced;

private:
    std::string path_ = "store:settings";
    ReadResult found_;
    std::string asideName_;
};

using Status = SettingsFile::ReadStatus;

} // namespace

TEST(SettingsStorage, WhatTheFileFoundDecidesTheLogLineAndWhetherItIsKeptAside) {
    struct Case {
        const char* name;
        SettingsFile::ReadResult found;
        std::string asideName; // what keepAside answers
        // Separate from asideName because being asked and succeeding are different things: in the
        // "nowhere to keep it" case the store does ask, gets an empty name and leaves the "kept
        // as" part out of the line.
        bool keptAside;        // asked to
        const char* logLine;   // nullptr: none
        std::optional<int> hints;
    };
    // The refused case has an aside name although the store must not ask for it. A mistaken call
    // would then show twice, in the count and as a "kept as" ending in the log line. The "[3]"
    // case is valid JSON, but its outer value is an array and not an object.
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
        // Taken before the pointer moves into the store. Moving a unique_ptr does not move the
        // object, so the reference stays good for as long as the store lives.
        ScriptedFile& seen = *file;
        SettingsStore store(std::move(file), &observer);
        EXPECT_EQ(store.path(), "store:settings");
        EXPECT_EQ(seen.readLimit, SettingsStore::kMaxFileSize);
        // The count, not a flag, also catches a store that asks twice.
        EXPECT_EQ(seen.keptAside, c.keptAside ? 1 : 0);
        EXPECT_EQ(store.find("get_Hints"), c.hints);
        if (c.logLine) {
            ASSERT_EQ(observer.logs.size(), 1u);
            EXPECT_EQ(observer.logs[0].second, c.logLine);
        } else {
            EXPECT_TRUE(observer.logs.empty());
        }
        // Holds for the cases with a kept-aside file too: a new file is not written until the
        // first set.
        EXPECT_TRUE(seen.replaced.empty()) << "a launch writes nothing";
    }
}

TEST(SettingsStorage, EverySetReplacesTheWholeFileWithTextThatLoadsAgain) {
    RecordingObserver observer;
    LogCapture capture(observer);
    // A default result has to mean a quiet start, since the single log line expected at the end
    // belongs to the failed saves.
    auto file = std::make_unique<ScriptedFile>(SettingsFile::ReadResult{}, "");
    ScriptedFile& seen = *file;
    SettingsStore store(std::move(file), &observer);
    store.setIntValue("get_Hints", 3);
    // From here both sets fail: hints 2 and other 1 stay in memory and never reach the list of
    // replaced texts.
    seen.replaceFails = true;
    store.setIntValue("get_Hints", 2);
    store.setIntValue("other", 1);
    EXPECT_FALSE(store.writable());
    // The failed save does not roll the value back to the 3 that was last written.
    EXPECT_EQ(store.intValue("get_Hints"), 2);
    seen.replaceFails = false;
    // The next set tries again by itself and carries everything in memory. Hints 2, whose own save
    // failed, is therefore written together with other 7, while other 1 is never seen on the
    // storage.
    store.setIntValue("other", 7);
    EXPECT_TRUE(store.writable());

    ASSERT_EQ(seen.replaced.size(), 2u);
    // Parse gives an optional, and an empty one equals no map, so a text that does not load fails
    // here as well.
    EXPECT_EQ(SettingsStore::parse(seen.replaced[0], nullptr),
              (std::map<std::string, int>{{"get_Hints", 3}}));
    EXPECT_EQ(SettingsStore::parse(seen.replaced[1], nullptr),
              (std::map<std::string, int>{{"get_Hints", 2}, {"other", 7}}));
    // One line for the failures, however many sets failed.
    ASSERT_EQ(observer.logs.size(), 1u);
    EXPECT_EQ(observer.logs[0].second,
              "cannot save settings: no room (store:settings); the game goes on with them in memory");
}
