// The window's icon, shown by the window manager in its title bar, task
// list and window switcher.
#pragma once

#include <SDL.h>

#include <string>

namespace backend::sdl {

// Gives the window the picture of a PNG file as its icon. A file that
// cannot be read leaves the window with the system's default icon: the game
// plays the same without one.
void setWindowIcon(SDL_Window* window, const std::string& pngFile);

} // namespace backend::sdl
