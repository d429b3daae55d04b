#include "SettingsStore.h"

#include "Log.h"
#include "Observer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sys/random.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace {

constexpr const char* kFileName = "settings.json";
// Every save writes its own temporary file, this followed by the pid and a
// random suffix, so that two games on one folder never share one.
constexpr const char* kTempPrefix = "settings.json.tmp-";
// A save takes milliseconds; a temporary file this old was left by a game
// killed in the middle of one.
constexpr std::chrono::hours kStaleTempAge{1};

std::string errnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool writeAll(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) { // no progress: as good as a full disk
            errno = ENOSPC;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// At most limit + 1 bytes, so that a file that grew past the limit since it
// was measured is still seen as too large; room for the size it had first.
// False on a read error.
bool readAtMost(int fd, SettingsStore::ReadFunction read, std::size_t expected, std::size_t limit,
                std::string* text) {
    text->resize(std::min(expected, limit) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == text->size()) {
            if (got > limit) break;
            text->resize(std::min(got * 2, limit + 1));
        }
        ssize_t n = read(fd, text->data() + got, text->size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    text->resize(got);
    return true;
}

bool syncFolder(const std::string& folder, std::string* error) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *error = errnoText("cannot open the folder to sync it");
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    if (!ok) *error = errnoText("cannot sync the folder");
    ::close(fd);
    return ok;
}

std::string tempName(const std::string& path) {
    std::uint32_t suffix = 0;
    if (::getrandom(&suffix, sizeof suffix, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof suffix))
        suffix = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    char tail[32];
    std::snprintf(tail, sizeof tail, "%d-%08x", static_cast<int>(::getpid()), suffix);
    return std::filesystem::path(path).parent_path().string() + "/" + kTempPrefix + tail;
}

// Made here and by no one else: never an existing file, never through a link.
int createTemp(const std::string& path, std::string* temp) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        *temp = tempName(path);
        fd = ::open(temp->c_str(), kFlags, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    return fd;
}

} // namespace

SettingsStore::SettingsStore(std::string folder, Observer* observer, ReadFunction read)
    : observer_(observer) {
    if (folder.empty()) return;
    if (folder.back() != '/') folder += '/';
    path_ = folder + kFileName;
    load(read ? read : ::read);
    removeStaleTemporaryFiles();
}

std::optional<std::map<std::string, int>> SettingsStore::parse(const std::string& text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::map<std::string, int>> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        return fail(e.what());
    }
    if (!doc.is_object()) return fail("not a JSON object");
    std::map<std::string, int> values;
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_number_integer()) return fail("the value of \"" + key + "\" is not an integer");
        // is_number_integer() is also true for unsigned numbers.
        if (value.is_number_unsigned()) {
            if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                return fail("the value of \"" + key + "\" is out of range");
        } else {
            auto v = value.get<std::int64_t>();
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                return fail("the value of \"" + key + "\" is out of range");
        }
        values[key] = value.get<int>();
    }
    return values;
}

// A settings.json that is a link is followed, as it always was (a player may
// keep the file elsewhere), but only to a regular file; the next save puts a
// regular file in the link's place, as the rename always did. Anything else
// (a FIFO, a device, a folder) is refused before it is opened, and opened
// only without blocking, in case it was swapped in between.
void SettingsStore::load(ReadFunction read) {
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return; // a first launch
        logLine(kGameLogTag, "cannot read settings file %s: %s; starting with empty settings", path_.c_str(),
                std::strerror(errno));
        return;
    }
    const auto refuse = [&] {
        logLine(kGameLogTag, "cannot read settings file %s: not a regular file; starting with empty settings",
                path_.c_str());
    };
    if (!S_ISREG(info.st_mode)) return refuse();
    int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return; // gone since: nothing to read
        return keepAside(true, std::strerror(errno));
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return refuse();
    }
    const bool tooLarge = static_cast<std::uintmax_t>(info.st_size) > kMaxFileSize;
    std::string text;
    const bool readable =
        tooLarge || readAtMost(fd, read, static_cast<std::size_t>(info.st_size), kMaxFileSize, &text);
    const int readError = errno;
    ::close(fd);
    if (!readable) return keepAside(true, std::strerror(readError));
    std::string error;
    std::optional<std::map<std::string, int>> parsed;
    if (tooLarge || text.size() > kMaxFileSize)
        error = "too large";
    else
        parsed = parse(text, &error);
    if (parsed) {
        values_ = std::move(*parsed);
        return;
    }
    keepAside(false, error);
}

// The next set would overwrite the file; keep it for whoever wants to look.
void SettingsStore::keepAside(bool unreadable, const std::string& error) {
    std::string aside = path_ + ".corrupt";
    bool kept = std::rename(path_.c_str(), aside.c_str()) == 0;
    if (unreadable)
        logLine(kGameLogTag, "cannot read settings file %s: %s; starting with empty settings%s%s",
                path_.c_str(), error.c_str(), kept ? ", the old file is kept as " : "",
                kept ? aside.c_str() : "");
    else
        logLine(kGameLogTag, "settings file %s is corrupt (%s); starting with empty settings%s%s",
                path_.c_str(), error.c_str(), kept ? ", the old file is kept as " : "",
                kept ? aside.c_str() : "");
}

// Left by games killed in the middle of a save; a save still running in
// another game is far younger, and links or folders are never ours.
void SettingsStore::removeStaleTemporaryFiles() const {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::path(path_).parent_path();
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().rfind(kTempPrefix, 0) != 0) continue;
        std::error_code entryError;
        if (!it->is_regular_file(entryError) || it->is_symlink(entryError)) continue;
        const auto written = fs::last_write_time(it->path(), entryError);
        if (!entryError && now - written > kStaleTempAge) fs::remove(it->path(), entryError);
    }
}

int SettingsStore::intValue(const std::string& key, int defaultValue) {
    auto it = values_.find(key);
    std::optional<int> value;
    if (it != values_.end()) value = it->second;
    if (observer_) observer_->store("get", key, value);
    return value.value_or(defaultValue);
}

std::optional<int> SettingsStore::find(const std::string& key) const {
    auto it = values_.find(key);
    std::optional<int> value;
    if (it != values_.end()) value = it->second;
    if (observer_) observer_->store("get", key, value);
    return value;
}

void SettingsStore::setIntValue(const std::string& key, int value) {
    values_[key] = value;
    if (observer_) observer_->store("set", key, value);
    save();
}

// Every set is already on the disk; flush is kept for the game's calls.
void SettingsStore::flush() {
    if (observer_) observer_->store("flush", {}, std::nullopt);
}

void SettingsStore::save() {
    if (path_.empty()) return;
    nlohmann::json doc(values_);
    std::string error;
    // Pretty for a person to read; compact when only that fits the limit of
    // the reader; nothing that the next launch would refuse.
    std::string text = doc.dump(2) + "\n";
    if (text.size() > kMaxFileSize) text = doc.dump() + "\n";
    bool saved = false;
    if (text.size() > kMaxFileSize)
        error = "too large to load again (" + std::to_string(text.size()) + " bytes)";
    else
        saved = writeFile(text, &error);
    if (saved) {
        writable_ = true;
        return;
    }
    writable_ = false;
    // Once: a full disk would otherwise add a line on every hint spent.
    if (!warned_) {
        warned_ = true;
        logLine(kGameLogTag, "cannot save settings: %s (%s); the game goes on with them in memory",
                error.c_str(), path_.c_str());
    }
}

// A temporary file of this save's own, written and synced, renamed over the
// old file, then the folder synced so that the rename itself survives a power
// cut. The temporary file never outlives a failed save.
bool SettingsStore::writeFile(const std::string& text, std::string* error) {
    std::string folder = std::filesystem::path(path_).parent_path().string();
    std::string temp;
    int fd = createTemp(path_, &temp);
    if (fd < 0 && errno == ENOENT) {
        // A --data-dir that does not exist yet is made, as the data folder is.
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        fd = createTemp(path_, &temp);
    }
    if (fd < 0) {
        *error = errnoText("cannot create the temporary file");
        return false;
    }
    bool ok = writeAll(fd, text);
    if (!ok) *error = errnoText("cannot write the temporary file");
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        *error = errnoText("cannot sync the temporary file");
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        *error = errnoText("cannot close the temporary file");
    }
    if (ok && std::rename(temp.c_str(), path_.c_str()) != 0) {
        ok = false;
        *error = errnoText("cannot replace the settings file");
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    return syncFolder(folder, error);
}

} // namespace engine
