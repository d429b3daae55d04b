// The hint count must survive anything the machine does to the game while it
// saves: a kill at any moment of a write, a data folder that refuses new
// files, a disk that is full.
#include "engine/SettingsStore.h"
#include "tests/support/Harness.h"
#include "tests/support/Settings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <thread>

using bwtest::Harness;
using bwtest::Json;
using bwtest::RunResult;

namespace {

constexpr const char* kHintsKey = "get_Hints";

// A child process that saves ever higher hint counts into folder, one set
// after another, and tells each value on `ack` once its set has returned.
// Its first message is the value it found in the file. It never returns.
[[noreturn]] void writeForever(const std::string& folder, int ack) {
    engine::SettingsStore store = bwtest::settingsIn(folder, nullptr);
    int value = store.intValue(kHintsKey);
    if (::write(ack, &value, sizeof value) != sizeof value) _exit(3);
    for (int i = 0; i < 1000000; ++i) {
        ++value;
        store.setIntValue(kHintsKey, value);
        if (::write(ack, &value, sizeof value) != sizeof value) _exit(3);
    }
    _exit(0);
}

// Every value the child told, in order, up to its end.
std::vector<int> readAcks(int fd) {
    std::vector<int> values;
    int value = 0;
    while (::read(fd, &value, sizeof value) == sizeof value)
        values.push_back(value);
    return values;
}

} // namespace

TEST(ReliabilitySettings, AKillAtAnyMomentOfAWriteLeavesTheOldOrTheNewValue) {
    Harness h; // for its temporary folder
    const std::string folder = (h.dir() / "data").string();
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = h.dir() / "data" / "settings.json";

    constexpr int kKills = 1000;
    // Kills land from the moment the child has read the file until a few
    // writes later: a write (two syncs) takes a few milliseconds here.
    std::mt19937 random(20240607);
    std::uniform_int_distribution<int> delayMicros(0, 8000);

    int onDisk = 0; // what the file held before this child started
    int killedInFirstWrite = 0, newValueBeforeAck = 0, totalWrites = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int kill = 0; kill < kKills; ++kill) {
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            writeForever(folder, fds[1]);
        }
        ::close(fds[1]);
        int startValue = -1;
        ASSERT_EQ(::read(fds[0], &startValue, sizeof startValue), static_cast<ssize_t>(sizeof startValue))
            << "kill " << kill << ": the writer did not start";
        EXPECT_EQ(startValue, onDisk) << "kill " << kill << ": the writer read another value";
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "kill " << kill;
        const std::vector<int> acks = readAcks(fds[0]);
        ::close(fds[0]);

        // Each launch clears what the saves killed before it left: at most
        // the temporary file of this last kill is there.
        int temporaryFiles = 0;
        for (const std::string& name : bwtest::filesIn(folder))
            temporaryFiles += name.rfind("settings.json.tmp-", 0) == 0;
        ASSERT_LE(temporaryFiles, 1) << "kill " << kill << ": temporary files of killed saves pile up";

        const int lastAck = acks.empty() ? startValue : acks.back();
        totalWrites += static_cast<int>(acks.size());
        killedInFirstWrite += acks.empty();

        // Until a first write gets through there is no file, which reads as
        // empty: that is the old value too.
        if (!std::filesystem::exists(file)) {
            ASSERT_EQ(totalWrites, 0) << "kill " << kill << ": settings.json is gone";
            continue;
        }
        // The file loads, and holds the last value whose set returned or
        // the one being written when the kill came.
        std::string error;
        const auto values = engine::SettingsStore::parse(bwtest::readFile(file), &error);
        ASSERT_TRUE(values) << "kill " << kill << ": settings.json does not load: " << error;
        ASSERT_EQ(values->count(kHintsKey), 1u) << "kill " << kill;
        const int found = values->at(kHintsKey);
        ASSERT_TRUE(found == lastAck || found == lastAck + 1)
            << "kill " << kill << ": the file holds " << found << " after the set of " << lastAck
            << " returned";
        newValueBeforeAck += found == lastAck + 1;
        onDisk = found;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Nothing was ever taken for corrupt, and the store opens on the last value.
    EXPECT_FALSE(std::filesystem::exists(h.dir() / "data" / "settings.json.corrupt"));
    EXPECT_EQ(bwtest::settingsIn(folder, nullptr).find(kHintsKey), onDisk);
    EXPECT_EQ(bwtest::filesIn(folder), std::vector<std::string>{"settings.json"})
        << "the last launch left a killed save's temporary file";
    // The kills landed at every stage: before a first write returned, after
    // some had, and between the rename and the return of a set.
    EXPECT_GT(killedInFirstWrite, 0);
    EXPECT_LT(killedInFirstWrite, kKills);
    EXPECT_GT(newValueBeforeAck, 0);
    std::printf("%d kills in %.1f s: %d writes done, %d kills before the first write returned, "
                "%d with the new value on disk before its set returned\n",
                kKills, seconds, totalWrites, killedInFirstWrite, newValueBeforeAck);
}

namespace {

// Two hints spent on level 1's play screen; every spend saves the count.
const std::string kSpendTwoHints = "wait 11.2\n"
                                   "tapnode hintButton\n"
                                   "wait 1\n"
                                   "tapnode hintButton\n"
                                   "wait 1\n"
                                   "dump\n";

int logsContaining(const RunResult& r, const std::string& words) {
    int n = 0;
    for (const std::string& text : r.logTexts("Bramblewick"))
        n += text.find(words) != std::string::npos;
    return n;
}

// The trace without its log records and the settings-store records, which
// are the same in every run but the clock.
std::vector<Json> withoutLogs(const RunResult& r) {
    std::vector<Json> out;
    for (const Json& rec : r.trace)
        if (rec.at("ev") != "log") out.push_back(rec);
    return out;
}

// Writes all of text to a file that exists, e.g. one of /proc/self.
bool writeTo(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) ::close(fd);
    return ok;
}

// A mount namespace of this test process alone. Root has one for the asking;
// another user first needs a user namespace of its own, its user and group
// mapped onto themselves so that it stays who it is.
bool ownMountNamespace() {
    if (::geteuid() == 0) return ::unshare(CLONE_NEWNS) == 0;
    const std::string uid = std::to_string(::geteuid()), gid = std::to_string(::getegid());
    return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && writeTo("/proc/self/setgroups", "deny") &&
           writeTo("/proc/self/uid_map", uid + " " + uid + " 1") &&
           writeTo("/proc/self/gid_map", gid + " " + gid + " 1");
}

// A data folder on a file system with no room left: a small tmpfs, filled
// up, mounted in a mount namespace of this test process alone, so that
// nothing outside it sees the mount. Not mounted where no such namespace can
// be had.
class FullFolder {
public:
    explicit FullFolder(std::filesystem::path where) : where_(std::move(where)) {
        if (!ownMountNamespace() || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
        std::filesystem::create_directories(where_);
        if (::mount("tmpfs", where_.c_str(), "tmpfs", 0, "size=64k") != 0) return;
        mounted_ = true;
        const int fd = ::open((where_ / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        char block[4096] = {};
        while (fd >= 0 && ::write(fd, block, sizeof block) > 0) {
        }
        if (fd >= 0) ::close(fd);
    }
    ~FullFolder() {
        if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    std::string path() const { return where_.string(); }

private:
    std::filesystem::path where_;
    bool mounted_ = false;
};

} // namespace

TEST(ReliabilitySettings, AFolderThatRefusesTheFileLetsTheGamePlayOnWithOneLogLine) {
    Harness h;
    const RunResult reference =
        h.run(kSpendTwoHints, {"--level", "1", "--data-dir", (h.dir() / "ok").string()});
    ASSERT_EQ(reference.status, 0) << reference.stderrText;
    ASSERT_NE(reference.lastState(), nullptr);
    ASSERT_EQ(reference.lastState()->at("HINTS"), 0) << "two hints spent";
    ASSERT_EQ(logsContaining(reference, "cannot save"), 0);

    struct Case {
        std::string name;
        std::string folder;
    };
    std::vector<Case> cases;
    const FullFolder full(h.dir() / "full");
    if (full.mounted())
        cases.push_back({"full disk", full.path()});
    else
        std::printf("no mount namespace to be had here: the full disk is tried by the store's own tests\n");
    if (::geteuid() != 0) {
        const auto locked = h.dir() / "locked";
        std::filesystem::create_directories(locked);
        std::filesystem::permissions(locked,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        cases.push_back({"read-only folder", locked.string()});
    } else {
        // Permissions do not bind root; sysfs refuses new files to root too.
        const bool sysRefuses = std::filesystem::is_directory("/sys") &&
                                ::open("/sys/bramblewick-test", O_WRONLY | O_CREAT | O_CLOEXEC, 0644) < 0;
        if (sysRefuses) cases.push_back({"read-only folder (/sys, as root)", "/sys"});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = h.run(kSpendTwoHints, {"--level", "1", "--data-dir", c.folder});
        ASSERT_EQ(r.status, 0) << r.stderrText;
        EXPECT_EQ(logsContaining(r, "cannot save settings"), 1) << r.stderrText;
        EXPECT_EQ(r.logTexts("Bramblewick").size(), reference.logTexts("Bramblewick").size() + 1);
        // The game plays on as with a folder that takes the file: the
        // same screens, sounds, store calls and state, the hints in memory.
        EXPECT_EQ(withoutLogs(r), withoutLogs(reference));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(c.folder) / "settings.json"));
    }
}
