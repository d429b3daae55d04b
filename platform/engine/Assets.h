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

private:
    std::string root_;
};

} // namespace engine
