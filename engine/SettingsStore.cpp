#include "engine/SettingsStore.h"

#include "engine/Limits.h"
#include "engine/Log.h"
#include "engine/Observer.h"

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

namespace {

// A key as a log line names it: at most kLongestKeyShown.
std::string shortKey(const std::string& key) {
    return key.size() <= kLongestKeyShown ? key : key.substr(0, kLongestKeyShown) + "...";
}

// Walks the JSON without building it, so that even a file far larger than
// any the store writes costs no more than its text: keeps the top object's
// integers, notes the first entry that is anything else.
class IntegerScan : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit IntegerScan(std::size_t budget) : budget_(budget) {}

    SettingsStore::Found found;
    std::string error;

    bool null() override { return odd("is not an integer"); }
    bool boolean(bool) override { return odd("is not an integer"); }
    bool number_integer(number_integer_t value) override {
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            return odd("is out of range");
        return integer(static_cast<int>(value));
    }
    bool number_unsigned(number_unsigned_t value) override {
        if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return odd("is out of range");
        return integer(static_cast<int>(value));
    }
    bool number_float(number_float_t, const string_t&) override { return odd("is not an integer"); }
    bool string(string_t&) override { return odd("is not an integer"); }
    bool binary(binary_t&) override { return odd("is not an integer"); }
    bool start_object(std::size_t) override {
        if (depth_ == 1) odd("is not an integer");
        ++depth_;
        return true;
    }
    bool key(string_t& key) override {
        if (depth_ == 1) key_ = key;
        return true;
    }
    bool end_object() override {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        if (depth_ == 0) return notAnObject();
        if (depth_ == 1) odd("is not an integer");
        ++depth_;
        return true;
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        error = e.what();
        return false;
    }

private:
    bool notAnObject() {
        error = "not a JSON object";
        return false;
    }
    // A value inside the top object that the store cannot hold; a key
    // written twice is what its last value says.
    bool odd(const char* why) {
        if (depth_ == 0) return notAnObject();
        if (depth_ > 1) return true;
        found.values.erase(key_);
        if (found.odd.empty()) found.odd = "the value of \"" + shortKey(key_) + "\" " + why;
        return true;
    }
    bool integer(int value) {
        if (depth_ == 0) return notAnObject();
        if (depth_ > 1) return true;
        // "key":value, as the store writes it at most: a character that
        // must be escaped takes six, an int eleven.
        std::size_t cost = 4 + 11;
        for (const char c : key_)
            cost += static_cast<unsigned char>(c) < 0x20 ? 6 : (c == '"' || c == '\\') ? 2 : 1;
        if (!found.values.count(key_)) {
            if (cost > budget_) {
                if (found.odd.empty()) found.odd = "more settings than a settings file holds";
                return true;
            }
            budget_ -= cost;
        }
        found.values[key_] = value;
        return true;
    }

    std::size_t budget_;
    int depth_ = 0;
    std::string key_;
};

} // namespace

std::optional<SettingsStore::Found> SettingsStore::scan(const std::string& text, std::string* error,
                                                        std::size_t budget) {
    IntegerScan walker(budget);
    if (!nlohmann::json::sax_parse(text, &walker)) {
        if (error) *error = walker.error.empty() ? "not a JSON object" : walker.error;
        return std::nullopt;
    }
    return std::move(walker.found);
}

std::optional<std::map<std::string, int>> SettingsStore::parse(const std::string& text, std::string* error) {
    std::optional<Found> found = scan(text, error);
    if (!found) return std::nullopt;
    if (!found->odd.empty()) {
        if (error) *error = found->odd;
        return std::nullopt;
    }
    return std::move(found->values);
}

// What cannot even be looked at is left alone; what was there but could not
// be read, or held no settings, is kept aside before the next set replaces it.
void SettingsStore::load() {
    SettingsFile::ReadResult found = file_->read(kLargestSettingsFileBytes);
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
        // Read once more, whole, only for the integers in it.
        found = file_->read(kLargestSettingsScanBytes);
        if (found.status == SettingsFile::ReadStatus::Read) return loadText(found.text, true);
        return keepAside(false, "too large");
    case SettingsFile::ReadStatus::Read:
        return loadText(found.text, false);
    }
}

// The integers of a JSON object are the player's, whatever else it holds;
// only what cannot be read as an object at all starts the game empty.
void SettingsStore::loadText(const std::string& text, bool tooLarge) {
    std::string error;
    std::optional<Found> found = scan(text, &error, tooLarge ? kLargestSettingsFileBytes / 2 : SIZE_MAX);
    if (!found) return keepAside(false, error);
    if (!tooLarge && found->odd.empty()) {
        values_ = std::move(found->values);
        return;
    }
    const std::string why = tooLarge ? "too large" : found->odd;
    if (found->values.empty()) return keepAside(false, why);
    values_ = std::move(found->values);
    const std::string aside = file_->keepAside();
    const bool kept = !aside.empty();
    logLine(logTag(), "settings file %s is corrupt (%s); keeping the %zu integer settings in it%s%s",
            path_.c_str(), why.c_str(), values_.size(), kept ? ", the old file is kept as " : "",
            aside.c_str());
    // Moved aside, the file is gone: its integers go back in its place now,
    // not at the game's next set, which may never come. Where it could not
    // be moved it stays as it is until then.
    if (kept) save();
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
    if (text.size() > kLargestSettingsFileBytes) text = doc.dump() + "\n";
    bool saved = false;
    if (text.size() > kLargestSettingsFileBytes)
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
