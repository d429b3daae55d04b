// The game's persistent integers, in "settings.json" (a JSON object of
// integers) in the user's data folder, or in memory when no folder is given.
// Every set reaches the disk before it returns, atomically and durably: a
// temporary file of this save's own in the same folder is written and synced,
// renamed over the old one, and the folder synced; so a kill at any moment,
// or another copy of the game saving into the same folder, leaves a whole
// file, never a broken one (the last save wins). An unreadable or corrupt
// file is reported in the log and read as empty, after being moved aside to
// "settings.json.corrupt", so that whatever it held can still be looked at.
// Something that is not a regular file is refused without being opened.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <sys/types.h>

namespace engine {

class Observer;

class SettingsStore {
public:
    // A real settings file is a few dozen bytes; a larger one than this is
    // refused as corrupt, so the store never writes one.
    static constexpr std::size_t kMaxFileSize = 1 << 20;

    // How the file is read: read(2) unless a test makes reading fail.
    using ReadFunction = ssize_t (*)(int fd, void* buffer, std::size_t size);

    // folder empty: in memory only.
    SettingsStore(std::string folder, Observer* observer, ReadFunction read = nullptr);

    // Both reads are reported to the observer as a "get".
    int intValue(const std::string& key, int defaultValue = 0);
    std::optional<int> find(const std::string& key) const;
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    void setIntValue(const std::string& key, int value);
    void flush();

    // The file's path; empty when the store lives in memory.
    const std::string& path() const { return path_; }
    // False after a write has failed (read-only or full folder), until one
    // succeeds again: the values stay in memory, the game plays on, and
    // every later set tries again.
    bool writable() const { return writable_; }

    // The parser, on its own for the fuzzer and the tests: a JSON object of
    // integers; anything else is an error.
    static std::optional<std::map<std::string, int>> parse(const std::string& text, std::string* error);

private:
    void load(ReadFunction read);
    void keepAside(bool unreadable, const std::string& error);
    void removeStaleTemporaryFiles() const;
    void save();
    bool writeFile(const std::string& text, std::string* error);

    std::string path_;
    Observer* observer_;
    std::map<std::string, int> values_;
    bool writable_ = true;
    bool warned_ = false;
};

} // namespace engine
