#include "backends/sdl/WindowIcon.h"

#include <SDL_image.h>

namespace backend::sdl {

void setWindowIcon(SDL_Window* window, const std::string& pngFile) {
    SDL_Surface* icon = IMG_Load(pngFile.c_str());
    if (!icon) return;
    // SDL keeps its own copy of the pixels.
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

} // namespace backend::sdl
