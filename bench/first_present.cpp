// Loaded with LD_PRELOAD by bench/report.py: writes the CLOCK_MONOTONIC time
// of the first SDL_RenderPresent, in milliseconds, to the file named by
// BW_FIRST_PRESENT_FILE, then goes on presenting as usual. So "launch to the
// first frame presented" in the window is measured on the unchanged binary.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

struct SDL_Renderer;

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    static bool presented = false;
    if (real) real(renderer);
    if (presented) return;
    presented = true;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* path = std::getenv("BW_FIRST_PRESENT_FILE");
    std::FILE* out = path ? std::fopen(path, "w") : nullptr;
    if (!out) return;
    std::fprintf(out, "%.3f\n",
                 static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6);
    std::fclose(out);
}
