// The settings file on the desktop: "settings.json" in a folder of the
// user's, for the sdl, headless and null platforms alike. A replace writes a
// temporary file of this save's own in the same folder and syncs it, renames
// it over the old one, and syncs the folder; so a kill or a power cut at any
// moment, or another copy of the game saving into the same folder, leaves a
// whole file. The temporary file is made only where nothing was (never
// through a link), and removed when the save fails; its name holds the
// game's pid, so that the next launch clears those of games killed mid-save
// at once (and any once it is an hour old). Something that is not a regular
// file is refused without being opened in a way that could block.
#pragma once

#include "engine/SettingsFile.h"

#include <memory>
#include <string>
#include <sys/types.h>

namespace backend {

// The file-system calls a save makes, each as the system's call of that
// name answers (-1 and errno on failure); a test puts its own in their place
// to see their order and make any of them fail.
class SaveCalls {
public:
    virtual ~SaveCalls() = default;
    // A new file for writing only, never an existing one, never through a
    // link.
    virtual int create(const char* path);
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const char* from, const char* to);
    // The folder, opened only to sync it.
    virtual int openFolder(const char* path);
    virtual int unlink(const char* path);
};

class DesktopSettingsFile : public engine::SettingsFile {
public:
    // How the file is read: read(2) unless a test makes reading fail.
    using ReadFunction = ssize_t (*)(int fd, void* buffer, std::size_t size);

    // folder is not empty; one that does not exist yet is made by the first
    // replace. Saves go through `calls`, the system's own when null.
    explicit DesktopSettingsFile(std::string folder, ReadFunction read = nullptr,
                                 std::shared_ptr<SaveCalls> calls = nullptr);

    const std::string& path() const override { return path_; }
    ReadResult read(std::size_t limit) override;
    bool replace(const std::string& text, std::string* error) override;
    // Renamed to "settings.json.corrupt" beside it.
    std::string keepAside() override;

private:
    void removeStaleTemporaryFiles() const;

    std::string path_;
    ReadFunction read_;
    std::shared_ptr<SaveCalls> calls_;
};

} // namespace backend
