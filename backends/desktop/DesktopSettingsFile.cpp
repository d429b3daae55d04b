#include "backends/desktop/DesktopSettingsFile.h"

#include "engine/Limits.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace backend {

namespace {

using ReadStatus = engine::SettingsFile::ReadStatus;

constexpr const char* kFileName = "settings.json";
// Every save writes its own temporary file, this followed by the pid and a
// random suffix, so that two games on one folder never share one.
constexpr const char* kTempPrefix = "settings.json.tmp-";

// Whether the game named in a temporary file's name may still be writing
// it: its pid is alive (or not ours to ask about), or the name gives none.
// This process writes none while it opens its file. Under emscripten every
// process has the same pid, so only a file's age tells there.
bool writerMayBeAlive(const std::string& name) {
#if defined(__EMSCRIPTEN__)
    (void)name;
    return true;
#else
    const char* digits = name.c_str() + std::strlen(kTempPrefix);
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(digits, &end, 10);
    if (end == digits || *end != '-' || errno != 0 || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return true;
    if (pid == ::getpid()) return true;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
#endif
}

std::string errnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool writeAll(SaveCalls& calls, int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = calls.write(fd, data, left);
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
bool readAtMost(int fd, DesktopSettingsFile::ReadFunction read, std::size_t expected, std::size_t limit,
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

bool syncFolder(SaveCalls& calls, const std::string& folder, std::string* error) {
    int fd = calls.openFolder(folder.c_str());
    if (fd < 0) {
        *error = errnoText("cannot open the folder to sync it");
        return false;
    }
    bool ok = calls.fsync(fd) == 0;
    if (!ok) *error = errnoText("cannot sync the folder");
    calls.close(fd);
    return ok;
}

std::string tempName(const std::string& path) {
    std::uint32_t suffix = 0;
#if defined(__EMSCRIPTEN__)
    // Its C library declares getrandom but has only getentropy.
    if (::getentropy(&suffix, sizeof suffix) != 0)
#else
    if (::getrandom(&suffix, sizeof suffix, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof suffix))
#endif
        suffix = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    char tail[32];
    std::snprintf(tail, sizeof tail, "%d-%08x", static_cast<int>(::getpid()), suffix);
    return std::filesystem::path(path).parent_path().string() + "/" + kTempPrefix + tail;
}

// Made here and by no one else.
int createTemp(SaveCalls& calls, const std::string& path, std::string* temp) {
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        *temp = tempName(path);
        fd = calls.create(temp->c_str());
        if (fd < 0 && errno != EEXIST) break;
    }
    return fd;
}

} // namespace

int SaveCalls::create(const char* path) {
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}
ssize_t SaveCalls::write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int SaveCalls::fsync(int fd) { return ::fsync(fd); }
int SaveCalls::close(int fd) { return ::close(fd); }
int SaveCalls::rename(const char* from, const char* to) { return std::rename(from, to); }
int SaveCalls::openFolder(const char* path) { return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }
int SaveCalls::unlink(const char* path) { return ::unlink(path); }

DesktopSettingsFile::DesktopSettingsFile(std::string folder, ReadFunction read,
                                         std::shared_ptr<SaveCalls> calls)
    : read_(read ? read : ::read), calls_(calls ? std::move(calls) : std::make_shared<SaveCalls>()) {
    if (folder.back() != '/') folder += '/';
    path_ = folder + kFileName;
    removeStaleTemporaryFiles();
}

// A settings.json that is a link is followed, as it always was (a player may
// keep the file elsewhere), but only to a regular file; the next save puts a
// regular file in the link's place, as the rename always did. Anything else
// (a FIFO, a device, a folder) is refused before it is opened, and opened
// only without blocking, in case it was swapped in between.
engine::SettingsFile::ReadResult DesktopSettingsFile::read(std::size_t limit) {
    ReadResult result;
    auto fail = [&](ReadStatus status, std::string error) {
        result.status = status;
        result.error = std::move(error);
        return result;
    };
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return result; // a first launch
        return fail(ReadStatus::Refused, std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) return fail(ReadStatus::Refused, "not a regular file");
    int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return result; // gone since: nothing to read
        return fail(ReadStatus::Unreadable, std::strerror(errno));
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(ReadStatus::Refused, "not a regular file");
    }
    const bool tooLarge = static_cast<std::uintmax_t>(info.st_size) > limit;
    const bool readable =
        tooLarge || readAtMost(fd, read_, static_cast<std::size_t>(info.st_size), limit, &result.text);
    const int readError = errno;
    ::close(fd);
    if (!readable) return fail(ReadStatus::Unreadable, std::strerror(readError));
    if (tooLarge || result.text.size() > limit) {
        result.text.clear();
        result.status = ReadStatus::TooLarge;
        return result;
    }
    result.status = ReadStatus::Read;
    return result;
}

std::string DesktopSettingsFile::keepAside() {
    std::string aside = path_ + ".corrupt";
    if (std::rename(path_.c_str(), aside.c_str()) != 0) return {};
    return aside;
}

// Left by games killed in the middle of a save: cleared at once when the
// game named in the name is gone, else once it is stale; links or folders
// are never ours.
void DesktopSettingsFile::removeStaleTemporaryFiles() const {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::path(path_).parent_path();
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(kTempPrefix, 0) != 0) continue;
        std::error_code entryError;
        if (!it->is_regular_file(entryError) || it->is_symlink(entryError)) continue;
        if (!writerMayBeAlive(name)) {
            fs::remove(it->path(), entryError);
            continue;
        }
        const auto written = fs::last_write_time(it->path(), entryError);
        if (!entryError && now - written > engine::kStaleSettingsTempAge) fs::remove(it->path(), entryError);
    }
}

// A temporary file of this save's own, written and synced, renamed over the
// old file, then the folder synced so that the rename itself survives a power
// cut. The temporary file never outlives a failed save. A folder that cannot
// be synced fails the save too, though the new file is already in place
// whole: the store then tries again at the next set.
bool DesktopSettingsFile::replace(const std::string& text, std::string* error) {
    SaveCalls& calls = *calls_;
    std::string folder = std::filesystem::path(path_).parent_path().string();
    std::string temp;
    int fd = createTemp(calls, path_, &temp);
    if (fd < 0 && errno == ENOENT) {
        // A --data-dir that does not exist yet is made, as the data folder is.
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        fd = createTemp(calls, path_, &temp);
    }
    if (fd < 0) {
        *error = errnoText("cannot create the temporary file");
        return false;
    }
    bool ok = writeAll(calls, fd, text);
    if (!ok) *error = errnoText("cannot write the temporary file");
    if (ok && calls.fsync(fd) != 0) {
        ok = false;
        *error = errnoText("cannot sync the temporary file");
    }
    if (calls.close(fd) != 0 && ok) {
        ok = false;
        *error = errnoText("cannot close the temporary file");
    }
    if (ok && calls.rename(temp.c_str(), path_.c_str()) != 0) {
        ok = false;
        *error = errnoText("cannot replace the settings file");
    }
    if (!ok) {
        calls.unlink(temp.c_str());
        return false;
    }
    return syncFolder(calls, folder, error);
}

} // namespace backend
