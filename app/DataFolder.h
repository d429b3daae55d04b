// Where the window keeps the game's settings: the game's folder in the
// user's data folder, found as the XDG base directory rules say.
#pragma once

#include <string>

// $XDG_DATA_HOME/Bramblewick when XDG_DATA_HOME is set, non-empty and
// absolute (any other value counts as unset), else
// $HOME/.local/share/Bramblewick when HOME is set, non-empty and absolute;
// every folder of it that is missing is made with mode 0700. xdgDataHome and
// home are the variables' values, nullptr when unset. Empty, with why in
// *why, when there is no such folder to be had: then the hints cannot be
// kept past the game's end.
std::string userDataFolder(const char* xdgDataHome, const char* home, std::string* why);
