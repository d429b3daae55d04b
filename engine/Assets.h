// Where the asset files are, and how a file name becomes a path.
#pragma once

#include <optional>
#include <string>

namespace engine {

class Assets {
public:
    explicit Assets(std::string root = "assets") : root_(std::move(root)) {}
    const std::string& root() const { return root_; }
    // Asset names are relative, as the game writes them ("fonts/arial.ttf");
    // a name that tries to leave the asset folder is refused.
    std::optional<std::string> fullPath(const std::string& file) const;
    bool exists(const std::string& file) const;
    // Why a file that does not exist() is not there, for a log line: "no
    // such file in ROOT", or "not a regular file" for a folder, a FIFO, a
    // device or a link to one in its place.
    std::string whyMissing(const std::string& file) const;
    static constexpr const char* kNotRegular = "not a regular file";

private:
    std::string root_;
};

} // namespace engine
