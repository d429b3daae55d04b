// A file's name as a log line shows it: a name of thousands of characters
// (a particle file can give any) would push the reason off the line.
#pragma once

#include "engine/Limits.h"

#include <string>

namespace engine {

inline std::string loggedName(const std::string& file) {
    if (file.size() <= kLongestFileNameShown) return file;
    return file.substr(0, kLongestFileNameShown) + "... (" + std::to_string(file.size()) + " characters)";
}

} // namespace engine
