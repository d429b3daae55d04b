// Where the settings store keeps its text: one whole file, read whole,
// replaced whole and, when it cannot be used, kept aside. The platform opens
// it (Platform::openSettingsFile): a file in the user's data folder on the
// desktop, the browser's storage on the web. Whatever happens to the game
// mid-save, a reader finds the old text or the new one, never a mix.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

class SettingsFile {
public:
    enum class ReadStatus {
        Missing,    // nothing there yet: a first launch
        Read,       // the whole text
        TooLarge,   // more than the limit; not read
        Refused,    // cannot be looked at, and is left where it is
        Unreadable, // there, but reading it failed
    };
    struct ReadResult {
        ReadStatus status = ReadStatus::Missing;
        std::string text;  // Read: all of it
        std::string error; // Refused, Unreadable: why
    };

    virtual ~SettingsFile() = default;

    // Where it is, as the log names it.
    virtual const std::string& path() const = 0;
    // The whole text, when it is at most limit bytes.
    virtual ReadResult read(std::size_t limit) = 0;
    // Puts text in the file's place at once, durably; false, with why in
    // *error, when it cannot, and then the old text is still there whole.
    virtual bool replace(const std::string& text, std::string* error) = 0;
    // Moves the file out of the way of the next replace, so that whatever it
    // held can still be looked at: where it went, empty when it could not.
    virtual std::string keepAside() = 0;
};

} // namespace engine
