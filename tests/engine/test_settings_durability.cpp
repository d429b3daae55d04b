// What makes a save survive a power cut, call by call: the temporary file
// written, then synced, then renamed over the old one, then the folder
// synced. Each of those calls can fail; a save whose call failed says so,
// leaves a whole settings.json and no temporary file behind.
#include "engine/SettingsStore.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/Harness.h"
#include "tests/support/Settings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using enginetest::LogCapture;
using enginetest::RecordingObserver;
using enginetest::TempDir;
namespace fs = std::filesystem;

namespace {

// The system's calls, each written down as "call what" (what: the
// temporary file, settings.json or the folder); the one named in `fail`
// fails with EIO instead of being made.
class RecordedCalls : public backend::SaveCalls {
public:
    std::vector<std::string> calls;
    std::string fail;

    int create(const char* path) override {
        const int fd = refused("create temp") ? -1 : SaveCalls::create(path);
        if (fd >= 0) names_[fd] = "temp";
        return fd;
    }
    ssize_t write(int fd, const void* data, std::size_t size) override {
        // Many writes of one file are one step.
        const std::string step = "write " + names_[fd];
        if (!calls.empty() && calls.back() == step) return SaveCalls::write(fd, data, size);
        return refused(step) ? -1 : SaveCalls::write(fd, data, size);
    }
    int fsync(int fd) override { return refused("fsync " + names_[fd]) ? -1 : SaveCalls::fsync(fd); }
    int close(int fd) override {
        const std::string step = "close " + names_[fd];
        names_.erase(fd);
        // The descriptor goes whatever close answers.
        const int result = SaveCalls::close(fd);
        return refused(step) ? -1 : result;
    }
    int rename(const char* from, const char* to) override {
        const std::string step = "rename " + name(from) + " " + name(to);
        return refused(step) ? -1 : SaveCalls::rename(from, to);
    }
    int openFolder(const char* path) override {
        const int fd = refused("open folder") ? -1 : SaveCalls::openFolder(path);
        if (fd >= 0) names_[fd] = "folder";
        return fd;
    }
    int unlink(const char* path) override {
        calls.push_back("unlink " + name(path));
        return SaveCalls::unlink(path);
    }

private:
    bool refused(const std::string& step) {
        calls.push_back(step);
        if (step != fail) return false;
        errno = EIO;
        return true;
    }
    static std::string name(const char* path) {
        const std::string file = fs::path(path).filename().string();
        return file.rfind("settings.json.tmp-", 0) == 0 ? "temp" : file;
    }
    std::map<int, std::string> names_;
};

const std::vector<std::string> kDurableSave = {
    "create temp", "write temp",   "fsync temp",   "close temp", "rename temp settings.json",
    "open folder", "fsync folder", "close folder",
};

} // namespace

TEST(SettingsDurability, ASaveWritesSyncsRenamesAndSyncsTheFolderInThatOrder) {
    TempDir dir;
    auto calls = std::make_shared<RecordedCalls>();
    SettingsStore store(std::make_unique<backend::DesktopSettingsFile>(dir.path(), nullptr, calls), nullptr);
    store.setIntValue("get_Hints", 4);
    EXPECT_TRUE(store.writable());
    EXPECT_EQ(calls->calls, kDurableSave);
    EXPECT_EQ(bwtest::settingsIn(dir.path(), nullptr).find("get_Hints"), 4);
}

TEST(SettingsDurability, EachCallOfASaveThatFailsFailsTheSaveAndLeavesNoTemporaryFile) {
    struct Case {
        const char* fail;
        std::vector<std::string> calls; // up to the end of the save
        int onDisk;                     // get_Hints in settings.json afterwards
        const char* why;                // in the log line
    };
    const Case cases[] = {
        {"create temp", {"create temp"}, 1, "cannot create the temporary file: Input/output error"},
        {"write temp",
         {"create temp", "write temp", "close temp", "unlink temp"},
         1,
         "cannot write the temporary file: Input/output error"},
        {"fsync temp",
         {"create temp", "write temp", "fsync temp", "close temp", "unlink temp"},
         1,
         "cannot sync the temporary file: Input/output error"},
        {"close temp",
         {"create temp", "write temp", "fsync temp", "close temp", "unlink temp"},
         1,
         "cannot close the temporary file: Input/output error"},
        {"rename temp settings.json",
         {"create temp", "write temp", "fsync temp", "close temp", "rename temp settings.json",
          "unlink temp"},
         1,
         "cannot replace the settings file: Input/output error"},
        // After the rename the new file is whole in the old one's place;
        // whether it stays there after a power cut is what is not known.
        {"open folder",
         {kDurableSave.begin(), kDurableSave.end() - 2},
         2,
         "cannot open the folder to sync it: Input/output error"},
        {"fsync folder", kDurableSave, 2, "cannot sync the folder: Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fail);
        TempDir dir;
        bwtest::settingsIn(dir.path(), nullptr).setIntValue("get_Hints", 1);
        auto calls = std::make_shared<RecordedCalls>();
        RecordingObserver observer;
        LogCapture capture(observer);
        SettingsStore store(std::make_unique<backend::DesktopSettingsFile>(dir.path(), nullptr, calls),
                            &observer);
        calls->fail = c.fail;
        store.setIntValue("get_Hints", 2);
        EXPECT_FALSE(store.writable());
        EXPECT_EQ(calls->calls, c.calls);
        EXPECT_EQ(observer.logsContaining(c.why), 1);
        EXPECT_EQ(bwtest::filesIn(dir.path()), std::vector<std::string>{"settings.json"});
        EXPECT_EQ(bwtest::settingsIn(dir.path(), nullptr).find("get_Hints"), c.onDisk);
        // The game plays on, and the next set saves again.
        calls->fail.clear();
        calls->calls.clear();
        store.setIntValue("get_Hints", 3);
        EXPECT_TRUE(store.writable());
        EXPECT_EQ(calls->calls, kDurableSave);
        EXPECT_EQ(bwtest::settingsIn(dir.path(), nullptr).find("get_Hints"), 3);
    }
}
