// Where the game's pictures and sounds are when the command line does not
// say (--assets): found from where the binary itself lies, so that the
// build tree and an installed copy both run from anywhere.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The folders looked in, in order: "assets" beside the binary (the build
// tree), then "../share/bramblewick/assets" from it (an install under any
// prefix, bin/ beside share/).
std::vector<std::filesystem::path> assetFolderCandidates(const std::filesystem::path& binary);

// The first candidate that is a folder. When none is, nothing, and *error
// says where it looked.
std::optional<std::string> findAssetFolder(const std::filesystem::path& binary, std::string* error);

// The running binary's real file, links resolved; argv0 when the system
// does not tell.
std::filesystem::path runningBinary(const char* argv0);
