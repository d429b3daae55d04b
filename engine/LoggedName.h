// A file's name as a log line shows it: a name of thousands of characters
// (a particle file can give any) would push the reason off the line.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

inline std::string loggedName(const std::string& file) {
    constexpr std::size_t kLongestShown = 160;
    if (file.size() <= kLongestShown) return file;
    return file.substr(0, kLongestShown) + "... (" + std::to_string(file.size()) + " characters)";
}

} // namespace engine
