#include "SettingsStore.h"

#include "Log.h"
#include "Observer.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>

namespace engine {

SettingsStore::SettingsStore(std::unique_ptr<SettingsFile> file, Observer* observer,
                             std::map<std::string, int> start)
    : file_(std::move(file)), observer_(observer) {
    if (!file_) {
        values_ = std::move(start);
        return;
    }
    path_ = file_->path();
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

// What cannot even be looked at is left alone; what was there but could not
// be read, or held no settings, is kept aside before the next set replaces it.
void SettingsStore::load() {
    SettingsFile::ReadResult found = file_->read(kMaxFileSize);
    std::string error;
    switch (found.status) {
    case SettingsFile::ReadStatus::Missing:
        return;
    case SettingsFile::ReadStatus::Refused:
        logLine(logTag(), "cannot read settings file %s: %s; starting with empty settings", path_.c_str(),
                found.error.c_str());
        return;
    case SettingsFile::ReadStatus::Unreadable:
        return keepAside(true, found.error);
    case SettingsFile::ReadStatus::TooLarge:
        return keepAside(false, "too large");
    case SettingsFile::ReadStatus::Read:
        if (auto parsed = parse(found.text, &error)) {
            values_ = std::move(*parsed);
            return;
        }
        return keepAside(false, error);
    }
}

// The next set would overwrite the file; keep it for whoever wants to look.
void SettingsStore::keepAside(bool unreadable, const std::string& error) {
    const std::string aside = file_->keepAside();
    const bool kept = !aside.empty();
    if (unreadable)
        logLine(logTag(), "cannot read settings file %s: %s; starting with empty settings%s%s", path_.c_str(),
                error.c_str(), kept ? ", the old file is kept as " : "", aside.c_str());
    else
        logLine(logTag(), "settings file %s is corrupt (%s); starting with empty settings%s%s", path_.c_str(),
                error.c_str(), kept ? ", the old file is kept as " : "", aside.c_str());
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

// Every set is already in the file; flush is kept for the game's calls.
void SettingsStore::flush() {
    if (observer_) observer_->store("flush", {}, std::nullopt);
}

void SettingsStore::save() {
    if (!file_) return;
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
        saved = file_->replace(text, &error);
    if (saved) {
        writable_ = true;
        return;
    }
    writable_ = false;
    // Once: a full disk would otherwise add a line on every hint spent.
    if (!warned_) {
        warned_ = true;
        logLine(logTag(), "cannot save settings: %s (%s); the game goes on with them in memory",
                error.c_str(), path_.c_str());
    }
}

} // namespace engine
