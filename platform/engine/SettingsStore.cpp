#include "SettingsStore.h"

#include "Log.h"
#include "Observer.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace {

constexpr const char* kFileName = "settings.json";
// A real settings file is a few dozen bytes; anything this big is not one.
constexpr std::uintmax_t kMaxFileSize = 1 << 20;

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
        data += n;
        left -= static_cast<std::size_t>(n);
    }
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

} // namespace

SettingsStore::SettingsStore(std::string folder, Observer* observer) : observer_(observer) {
    if (folder.empty()) return;
    if (folder.back() != '/') folder += '/';
    path_ = folder + kFileName;
    load();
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

void SettingsStore::load() {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) return; // a first launch
    auto size = std::filesystem::file_size(path_, ec);
    std::ifstream in(path_, std::ios::binary);
    if (ec || !in) {
        logLine(kGameLogTag, "cannot read settings file %s: %s; starting with empty settings", path_.c_str(),
                ec ? ec.message().c_str() : std::strerror(errno));
        return;
    }
    std::string error;
    std::optional<std::map<std::string, int>> parsed;
    if (size > kMaxFileSize) {
        error = "too large";
    } else {
        std::ostringstream text;
        text << in.rdbuf();
        parsed = parse(text.str(), &error);
    }
    if (parsed) {
        values_ = std::move(*parsed);
        return;
    }
    // The next set would overwrite it; keep it for whoever wants to look.
    std::string aside = path_ + ".corrupt";
    bool kept = std::rename(path_.c_str(), aside.c_str()) == 0;
    logLine(kGameLogTag, "settings file %s is corrupt (%s); starting with empty settings%s%s", path_.c_str(),
            error.c_str(), kept ? ", the old file is kept as " : "", kept ? aside.c_str() : "");
}

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) {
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

void SettingsStore::setIntegerForKey(const std::string& key, int value) {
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
    if (writeFile(doc.dump(2) + "\n", &error)) {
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

// Temp file in the same folder, written and synced, renamed over the old
// file, then the folder synced so that the rename itself survives a power cut.
bool SettingsStore::writeFile(const std::string& text, std::string* error) {
    std::filesystem::path target(path_);
    std::string folder = target.parent_path().string();
    std::string temp = path_ + ".tmp";

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 && errno == ENOENT) {
        // A --data-dir that does not exist yet is made, as the data folder is.
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
