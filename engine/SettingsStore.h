// The game's persistent integers, as "settings.json" (a JSON object of
// integers) in a settings file that the platform opens, or in memory when
// there is none. Every set reaches the file before it returns, replacing it
// whole, so that a kill at any moment, or another copy of the game saving
// into the same place, leaves a whole file, never a broken one (the last
// save wins). An unreadable file, or one that is no JSON object or is cut
// short, is reported in the log and read as empty, after being kept aside
// ("settings.json.corrupt" on the desktop), so that whatever it held can
// still be looked at. A JSON object with odd entries beside its integers (a
// string, a fraction, a nested value, a number beyond int, or more than a
// file should hold) is kept aside the same way, but its integers are kept:
// they are written back in its place at once, so the player's count is
// never what a stray entry costs.
#pragma once

#include "engine/SettingsFile.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class Observer;

class SettingsStore {
public:
    // file nullptr: in memory only.
    // Without a file the store lives in memory and starts with `start`.
    SettingsStore(std::unique_ptr<SettingsFile> file, Observer* observer,
                  std::map<std::string, int> start = {});

    // Both reads are reported to the observer as a "get".
    int intValue(const std::string& key, int defaultValue = 0);
    std::optional<int> find(const std::string& key) const;
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    // Everything the store holds.
    const std::map<std::string, int>& values() const { return values_; }
    void setIntValue(const std::string& key, int value);
    void flush();

    // The file's path; empty when the store lives in memory.
    const std::string& path() const { return path_; }
    // False after a write has failed (read-only or full folder), until one
    // succeeds again: the values stay in memory, the game plays on, and
    // every later set tries again.
    bool writable() const { return writable_; }

    // What a JSON object holds for the store: its integers, and why an
    // entry was left out (empty when none was).
    struct Found {
        std::map<std::string, int> values;
        std::string odd;
    };
    // A JSON object's integers, at most about `budget` bytes of them as
    // compact JSON (the rest left out as odd); nullopt, with why in *error,
    // for text that is no JSON object or is cut short.
    static std::optional<Found> scan(const std::string& text, std::string* error,
                                     std::size_t budget = SIZE_MAX);
    // The parser, on its own for the fuzzer and the tests: a JSON object of
    // integers; anything else is an error.
    static std::optional<std::map<std::string, int>> parse(const std::string& text, std::string* error);

private:
    void load();
    void loadText(const std::string& text, bool tooLarge);
    void keepAside(bool unreadable, const std::string& error);
    void save();

    std::unique_ptr<SettingsFile> file_;
    std::string path_;
    Observer* observer_;
    std::map<std::string, int> values_;
    bool writable_ = true;
    bool warned_ = false;
};

} // namespace engine
