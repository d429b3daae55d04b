// What the settings store may find in its folder besides a good settings.json:
// things lying at the name older saves used for their temporary file, a file
// it may not read, files near the size limit, leftovers of killed saves.
#include "engine/Limits.h"
#include "engine/SettingsStore.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/Harness.h"
#include "tests/support/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
using enginetest::LogCapture;
using enginetest::RecordingObserver;
using enginetest::TempDir;
namespace fs = std::filesystem;

namespace {

// A compact settings file of exactly `size` bytes: many small keys, then one
// key as long as it takes.
std::string compactFileOf(std::size_t size) {
    // Each entry is 13 bytes long while the index fits seven digits, as in "k0000012":2, with its
    // comma. The values are kept to one digit by i % 10 for that reason. Stopping 40 bytes before
    // the end leaves room for the closing key whatever the size is modulo 13.
    std::string text = "{";
    char entry[32];
    for (int i = 0; text.size() + 40 < size; ++i) {
        std::snprintf(entry, sizeof entry, "\"k%07d\":%d,", i, i % 10);
        text += entry;
    }
    // The frame of the last key, its two quotes, :1}, and the newline, takes 6 bytes, and the x's
    // fill what is left. Once the loop has run, 28 to 40 bytes remain, so the key has 22 to 34
    // x's. The subtraction is unsigned, so a size below 7 would wrap around; callers must ask for
    // more than that.
    const std::size_t rest = size - text.size() - std::string("\"\":1}\n").size();
    return text + "\"" + std::string(rest, 'x') + "\":1}\n";
}

} // namespace

TEST(SettingsFiles, SavesNeitherUseNorFollowWhatLiesAtTheOldTemporaryName) {
    struct Case {
        const char* name;
        // Puts something at settings.json.tmp; `outside` is a folder beside
        // the data folder.
        void (*plant)(const std::string& temp, const std::string& outside);
        // True when it is still there as it was.
        bool (*intact)(const std::string& temp, const std::string& outside);
    };
    const Case cases[] = {
        {"a file",
         [](const std::string& temp, const std::string&) { enginetest::writeFile(temp, "someone's file"); },
         [](const std::string& temp, const std::string&) {
             // symlink_status looks at the name itself and does not follow a link, so a link put
             // in the file's place would not pass for the file.
             return fs::is_regular_file(fs::symlink_status(temp)) &&
                    bwtest::readFile(temp) == "someone's file";
         }},
        {"a link to a file elsewhere",
         [](const std::string& temp, const std::string& outside) {
             // The victim has its own text, so a save that wrote through the link would show there
             // even if the link itself survived.
             enginetest::writeFile(outside + "/victim", "not for the game");
             fs::create_symlink(outside + "/victim", temp);
         },
         [](const std::string& temp, const std::string& outside) {
             return fs::is_symlink(temp) && bwtest::readFile(outside + "/victim") == "not for the game";
         }},
        {"a link to a full disk",
         [](const std::string& temp, const std::string&) { fs::create_symlink("/dev/full", temp); },
         [](const std::string& temp, const std::string&) { return fs::read_symlink(temp) == "/dev/full"; }},
        {"a folder", [](const std::string& temp, const std::string&) { fs::create_directory(temp); },
         [](const std::string& temp, const std::string&) {
             return fs::is_directory(fs::symlink_status(temp));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The two folders are siblings, so the listing of the data folder at the end does not
        // include the victim file.
        const std::string folder = dir.file("data"), outside = dir.file("outside");
        fs::create_directories(folder);
        fs::create_directories(outside);
        const std::string temp = folder + "/settings.json.tmp";
        c.plant(temp, outside);
        RecordingObserver observer;
        LogCapture capture(observer);
        {
            // The store lives in an inner scope and is gone before the folder is examined. What is
            // checked afterwards is what it left on the disk, not what it held in memory.
            SettingsStore store = bwtest::settingsIn(folder, &observer);
            // Three saves in a row show that a later save works as well as the first. With the
            // link to /dev/full, a save that wrote through it would run out of space and
            // writable() would turn false.
            for (int hints = 1; hints <= 3; ++hints) {
                store.setIntValue("get_Hints", hints);
                EXPECT_TRUE(store.writable()) << "set " << hints;
            }
        }
        EXPECT_TRUE(c.intact(temp, outside));
        // A second store opens the same folder, so the 3 has to come from settings.json.
        EXPECT_EQ(bwtest::settingsIn(folder, &observer).find("get_Hints"), 3);
        EXPECT_TRUE(observer.logs.empty());
        // The exact list also shows that the three saves left no temporary file of their own
        // behind.
        EXPECT_EQ(bwtest::filesIn(folder), (std::vector<std::string>{"settings.json", "settings.json.tmp"}));
    }
}

namespace {

// Stands in for the system's read call, with the same parameters and result. errno has to be set
// before the -1 is returned, because the store puts its text into the log line.
ssize_t failingRead(int, void*, std::size_t) {
    errno = EIO;
    return -1;
}

// After a launch that could not read settings.json and a set of 5 hints: the
// file is kept aside whole, and the set saved beside it.
void expectKeptAsideAndSavingGoesOn(const TempDir& dir, const std::string& original) {
    // Comparing the whole text, not the parsed value, shows that the old file was neither
    // rewritten nor cut short.
    EXPECT_EQ(bwtest::readFile(dir.file("settings.json.corrupt")), original);
    auto saved = SettingsStore::parse(bwtest::readFile(dir.file("settings.json")), nullptr);
    // An ASSERT in a helper leaves only the helper, which is enough here to keep the next line
    // from reading an empty result.
    ASSERT_TRUE(saved) << "the set after the launch did not save";
    EXPECT_EQ(*saved, (std::map<std::string, int>{{"get_Hints", 5}}));
}

} // namespace

TEST(SettingsFiles, AFileThatCannotBeReadIsKeptAsideNeverReplaced) {
    TempDir dir;
    const std::string original = "{\"get_Hints\": 9}\n";
    enginetest::writeFile(dir.file("settings.json"), original);
    RecordingObserver observer;
    LogCapture capture(observer);
    {
        // The read fails through the function passed in, so the case works for any user running
        // the tests, root included.
        SettingsStore store = bwtest::settingsIn(dir.path(), &observer, failingRead);
        EXPECT_EQ(store.find("get_Hints"), std::nullopt);
        ASSERT_EQ(observer.logs.size(), 1u);
        EXPECT_EQ(observer.logs[0].second, "cannot read settings file " + dir.file("settings.json") + ": " +
                                               std::strerror(EIO) +
                                               "; starting with empty settings, the old file is kept as " +
                                               dir.file("settings.json.corrupt"));
        // This has to be checked before the set below, which creates settings.json anew. At this
        // point the name must be free, which shows that the old file was moved and not copied.
        EXPECT_FALSE(fs::exists(dir.file("settings.json")));
        store.setIntValue("get_Hints", 5);
        EXPECT_TRUE(store.writable());
    }
    expectKeptAsideAndSavingGoesOn(dir, original);
    // Still one line: neither the set nor the save added another.
    EXPECT_EQ(observer.logs.size(), 1u);
}

// Root reads any file, so a child process that is not root opens the store:
// this one as it is, or as root dropped to an unprivileged user.
TEST(SettingsFiles, AFileWithoutReadPermissionIsKeptAsideNeverReplaced) {
    constexpr uid_t kNobody = 65534;
    // Differs from the 0 and 2 the child also exits with, so the parent can tell a refused change
    // of user from a real failure.
    constexpr int kCannotDrop = 77;
    TempDir dir;
    const std::string original = "{\"get_Hints\": 9}\n";
    enginetest::writeFile(dir.file("settings.json"), original);
    // With no permission bits even the owner cannot open the file. Renaming it still works, since
    // that needs write permission on the folder and not on the file.
    fs::permissions(dir.file("settings.json"), fs::perms::none);
    const bool root = ::geteuid() == 0;
    if (root) {
        // The dropped child must be able to rename and create files in the folder, so the folder
        // is handed to it. The file itself stays with root.
        ASSERT_EQ(::chown(dir.path().c_str(), kNobody, kNobody), 0);
    }

    // A failed EXPECT in the child would count only in the child's copy of the test program. The
    // child therefore collects its findings as text and sends them through this pipe.
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(report[0]);
        // The groups go first and the user last: after setuid the process no longer has the right
        // to change its groups.
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            _exit(kCannotDrop);
        RecordingObserver observer;
        std::string failures;
        {
            LogCapture capture(observer);
            SettingsStore store = bwtest::settingsIn(dir.path(), &observer);
            if (store.find("get_Hints")) failures += "the store is not empty; ";
            store.setIntValue("get_Hints", 5);
            if (!store.writable()) failures += "the set did not save; ";
        }
        // The count is tested first, so logs[0] is looked at only when it exists.
        if (observer.logs.size() != 1)
            failures += std::to_string(observer.logs.size()) + " log lines; ";
        else if (observer.logs[0].second.find("cannot read settings file " + dir.file("settings.json")) !=
                     0 ||
                 observer.logs[0].second.find("kept as") == std::string::npos)
            failures += "the log line: " + observer.logs[0].second;
        // With no failures this writes zero bytes, which is not an error, and the parent reads an
        // empty text. Leaving by _exit skips the destructors, so the child does not clean up the
        // folder the parent still needs.
        if (::write(report[1], failures.data(), failures.size()) < 0) _exit(2);
        _exit(0);
    }
    ::close(report[1]);
    char buffer[1024];
    std::string failures;
    // The loop ends when read returns 0, which happens once no process holds the write end; the
    // parent has closed its own copy above. Reading before waitpid means that the child cannot get
    // stuck on a full pipe.
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
        failures.append(buffer, static_cast<std::size_t>(n));
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // Must come before the checks below, since in this case the child never opened the store and
    // nothing was kept aside or saved.
    if (WEXITSTATUS(status) == kCannotDrop)
        GTEST_SKIP()
            << "cannot become an unprivileged user here (no CAP_SETUID); the unreadable file is "
               "still tested through a failing read in AFileThatCannotBeReadIsKeptAsideNeverReplaced";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(failures, "");
    // The rename kept the empty permissions, so a parent that is not root could not read the file
    // back. The existence test is needed because fs::permissions throws for a missing file.
    if (fs::exists(dir.file("settings.json.corrupt")))
        fs::permissions(dir.file("settings.json.corrupt"), fs::perms::owner_read);
    expectKeptAsideAndSavingGoesOn(dir, original);
}

TEST(SettingsFiles, AFileTheStoreWroteAlwaysLoadsAgain) {
    constexpr std::size_t kLimit = kLargestSettingsFileBytes;
    struct Case {
        const char* name;
        std::size_t size; // of the compact file there before the launch
        bool loads;       // the launch reads it
        bool saves;       // a set of a new key can be written
    };
    const Case cases[] = {
        // Pretty, this would be a third larger than the limit.
        {"a large compact file", kLimit - 100000, true, true},
        {"a file at the limit", kLimit, true, false},
        // Too large to be a settings file, kept aside; its integers are
        // still the player's, as many as fit in half a file.
        {"one byte too many", kLimit + 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string before = compactFileOf(c.size);
        ASSERT_EQ(before.size(), c.size);
        enginetest::writeFile(dir.file("settings.json"), before);
        RecordingObserver observer;
        LogCapture capture(observer);
        SettingsStore store = bwtest::settingsIn(dir.path(), &observer);
        EXPECT_EQ(store.hasKey("k0000000"), c.loads);
        EXPECT_EQ(observer.logsContaining("is corrupt (too large)"), c.size > kLimit ? 1 : 0);
        store.setIntValue("get_Hints", 3);
        EXPECT_EQ(store.writable(), c.saves);
        EXPECT_EQ(observer.logsContaining("cannot save settings: "), c.saves ? 0 : 1);
        EXPECT_LE(fs::file_size(dir.file("settings.json")), kLimit);
        // Whatever is on the disk now loads, and holds what was saved.
        observer.logs.clear();
        SettingsStore again = bwtest::settingsIn(dir.path(), &observer);
        EXPECT_TRUE(observer.logs.empty());
        EXPECT_EQ(again.hasKey("k0000000"), c.loads);
        EXPECT_EQ(again.find("get_Hints"), c.saves ? std::optional<int>(3) : std::nullopt);
        if (!c.saves) {
            EXPECT_EQ(bwtest::readFile(dir.file("settings.json")), before);
        }
    }
}

namespace {

// A process that lives until the object goes, and the pid of one that has
// ended: what a save's temporary file may name as its writer.
class LiveChild {
public:
    LiveChild() {
        if (::pipe(fds_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            char c;
            ::close(fds_[1]);
            while (::read(fds_[0], &c, 1) < 0 && errno == EINTR) {
            }
            _exit(0);
        }
        ::close(fds_[0]);
    }
    ~LiveChild() {
        ::close(fds_[1]);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    pid_t pid() const { return pid_; }

private:
    int fds_[2] = {-1, -1};
    pid_t pid_ = -1;
};

pid_t endedPid() {
    const pid_t pid = ::fork();
    if (pid == 0) _exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

} // namespace

// A launch clears the temporary files of saves whose game is gone at once,
// those of a game still running only once they are stale (an hour: no save
// takes that long), and never what is not a save's own file.
TEST(SettingsFiles, TemporaryFilesOfKilledSavesAreClearedAtTheNextLaunch) {
    TempDir dir;
    const LiveChild running;
    ASSERT_GT(running.pid(), 0);
    const std::string dead = std::to_string(endedPid()), live = std::to_string(running.pid());
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    struct Planted {
        std::string name;
        bool stale;
        bool cleared;
    };
    const std::vector<Planted> planted = {
        {"settings.json.tmp-" + dead + "-0badf00d", false, true},
        {"settings.json.tmp-" + dead + "-0badf00e", true, true},
        {"settings.json.tmp-" + live + "-0badf00f", false, false},
        {"settings.json.tmp-" + live + "-0badf010", true, true},
        {"settings.json.tmp-" + std::to_string(::getpid()) + "-0badf011", false, false},
        {"settings.json.tmp-x-0badf012", false, false}, // no writer named: only its age counts
        {"settings.json.tmp-x-0badf013", true, true},
        {"settings.json.tmp", true, false}, // not a name a save gives
    };
    for (const Planted& p : planted) {
        enginetest::writeFile(dir.file(p.name), "{\"get_Hints\": 1");
        if (p.stale) fs::last_write_time(dir.file(p.name), old);
    }
    // Links are never a save's own, whoever they name.
    const std::string link = "settings.json.tmp-" + dead + "-0badf014";
    fs::create_symlink(dir.file("settings.json.tmp"), dir.file(link));
    std::vector<std::string> kept = {link};
    for (const Planted& p : planted)
        if (!p.cleared) kept.push_back(p.name);
    std::sort(kept.begin(), kept.end());

    SettingsStore store = bwtest::settingsIn(dir.path(), nullptr);
    EXPECT_EQ(bwtest::filesIn(dir.path()), kept);
}
