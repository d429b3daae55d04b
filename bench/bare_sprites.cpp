// The bare SDL yardsticks of the window's figures, drawing the way the game's
// window draws: straight into a 1024 x 768 window whose logical size is the
// view's (SDL letterboxes), on an OpenGL surface without a depth buffer, each
// texture filtered nearest when it is drawn 1:1 and linearly otherwise, one
// SDL_RenderGeometry a batch.
//
//   bw_bare_sprites N ASSET_DIR [FILE]
//     the yardstick of `bramblewick --bench sprites N [FILE]`: N copies of
//     FILE ("Bullet.png") going back and forth, vsync off, the same warm-up
//     and the same output line;
//   bw_bare_sprites --fullscreen-picture PATH --seconds S
//     one picture over the whole view at 60 frames a second for S seconds,
//     paced as the game paces its frames (vsync when the renderer has it,
//     else a sleep to the end of each 1/60 s): the CPU a window showing one
//     still screen needs.
#include "app/FrameFigures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr double kFrameSeconds = 1.0 / 60.0;

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool vsync = false;
    std::string device;

    ~Window() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    bool open(bool wantVsync) {
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, wantVsync ? "1" : "0");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0); // as the game's window: no depth buffer
        window = SDL_CreateWindow("bare sprites", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                  kHeight, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
        if (!window) return false;
        const Uint32 flags = SDL_RENDERER_ACCELERATED | (wantVsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        renderer = SDL_CreateRenderer(window, -1, flags);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) return false;
        SDL_RenderSetLogicalSize(renderer, kWidth, kHeight);
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        device = info.name ? info.name : "none";
        return true;
    }
    // Nearest for a picture whose texels land one to one on the window's
    // pixels, linear for one that is scaled.
    void chooseFiltering(SDL_Texture* texture, float drawnW, float drawnH, int imageW, int imageH) const {
        float scaleX = 1, scaleY = 1;
        SDL_RenderGetScale(renderer, &scaleX, &scaleY);
        const bool oneToOne = scaleX == 1 && scaleY == 1 && drawnW == static_cast<float>(imageW) &&
                              drawnH == static_cast<float>(imageH);
        SDL_SetTextureScaleMode(texture, oneToOne ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
};

int fail(const char* what) {
    std::fprintf(stderr, "bw_bare_sprites: %s: %s\n", what, SDL_GetError());
    return 1;
}

// Whether the window was closed.
bool closed() {
    SDL_Event event;
    bool quit = false;
    while (SDL_PollEvent(&event))
        quit = quit || event.type == SDL_QUIT;
    return quit;
}

SDL_Texture* loadTexture(SDL_Renderer* renderer, const std::string& path, int* w, int* h) {
    SDL_Surface* image = IMG_Load(path.c_str());
    if (!image) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, image);
    *w = image->w;
    *h = image->h;
    SDL_FreeSurface(image);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

int sprites(int count, const std::string& assets, const std::string& file) {
    Window win;
    if (!win.open(false)) return fail("cannot open the window");
    int imageW = 0, imageH = 0;
    SDL_Texture* texture = loadTexture(win.renderer, assets + "/" + file, &imageW, &imageH);
    if (!texture) return fail(file.c_str());
    const float w = static_cast<float>(imageW), h = static_cast<float>(imageH);
    win.chooseFiltering(texture, w, h, imageW, imageH);

    // The same generator and the same draws as the game's bench.
    const std::vector<figures::SpriteMove> movers = figures::spriteField(count, kWidth, kHeight);
    std::vector<SDL_Vertex> vertices(static_cast<std::size_t>(count) * 4);
    std::vector<int> indices;
    for (int i = 0; i < count; ++i)
        for (int k : {0, 1, 2, 0, 2, 3})
            indices.push_back(i * 4 + k);

    using Clock = figures::SpriteBenchRun::Clock;
    figures::SpriteBenchRun run;
    double time = 0;
    for (int frame = 0;; ++frame) {
        const Clock::time_point started = Clock::now();
        if (closed()) break;
        time += kFrameSeconds;
        for (int i = 0; i < count; ++i) {
            const figures::SpriteMove& m = movers[static_cast<std::size_t>(i)];
            const float t = figures::thereAndBack(m, time);
            const float x = m.fromX + (m.toX - m.fromX) * t, y = kHeight - (m.fromY + (m.toY - m.fromY) * t);
            const SDL_Color white{255, 255, 255, 255};
            SDL_Vertex* v = &vertices[static_cast<std::size_t>(i) * 4];
            v[0] = {{x - w / 2, y + h / 2}, white, {0, 1}};
            v[1] = {{x + w / 2, y + h / 2}, white, {1, 1}};
            v[2] = {{x + w / 2, y - h / 2}, white, {1, 0}};
            v[3] = {{x - w / 2, y - h / 2}, white, {0, 0}};
        }
        SDL_SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
        SDL_RenderClear(win.renderer);
        SDL_RenderGeometry(win.renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
        SDL_RenderPresent(win.renderer);
        if (run.frameRan(frame, started, Clock::now())) break;
    }
    if (run.frames() > 0) {
        std::printf("{\"bench\":\"bare_sprites\",\"sprites\":%d,\"image\":\"%s\",\"device\":\"%s\","
                    "\"warmup_frames\":%d,\"frames\":%zu,\"mean_ms\":%.4f,\"median_ms\":%.4f,\"p99_ms\":%.4f,"
                    "\"max_ms\":%.4f,\"faults_per_frame\":%.1f}\n",
                    count, file.c_str(), win.device.c_str(), figures::SpriteBenchRun::kWarmUpFrames,
                    run.frames(), run.meanMs(), run.medianMs(), run.p99Ms(), run.maxMs(),
                    run.faultsPerFrame());
    }
    SDL_DestroyTexture(texture);
    return 0;
}

int fullscreenPicture(const std::string& path, double seconds) {
    Window win;
    if (!win.open(true)) return fail("cannot open the window");
    int imageW = 0, imageH = 0;
    SDL_Texture* texture = loadTexture(win.renderer, path, &imageW, &imageH);
    if (!texture) return fail(path.c_str());
    win.chooseFiltering(texture, kWidth, kHeight, imageW, imageH);
    const SDL_Color white{255, 255, 255, 255};
    const SDL_Vertex quad[4] = {{{0, kHeight}, white, {0, 1}},
                                {{kWidth, kHeight}, white, {1, 1}},
                                {{kWidth, 0}, white, {1, 0}},
                                {{0, 0}, white, {0, 0}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};

    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    long frames = 0;
    double elapsed = 0;
    do {
        const Uint64 now = SDL_GetPerformanceCounter();
        if (closed()) break;
        SDL_SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
        SDL_RenderClear(win.renderer);
        SDL_RenderGeometry(win.renderer, texture, quad, 4, indices, 6);
        SDL_RenderPresent(win.renderer);
        ++frames;
        // The game's own pacing when the renderer has no vsync.
        if (!win.vsync) {
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
            if (spent < kFrameSeconds) SDL_Delay(static_cast<Uint32>((kFrameSeconds - spent) * 1000.0));
        }
        elapsed = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
    } while (elapsed < seconds);
    std::printf("{\"bench\":\"bare_fullscreen_picture\",\"image\":\"%s\",\"device\":\"%s\",\"vsync\":%s,"
                "\"frames\":%ld,\"seconds\":%.3f,\"fps\":%.2f}\n",
                path.c_str(), win.device.c_str(), win.vsync ? "true" : "false", frames, elapsed,
                elapsed > 0 ? static_cast<double>(frames) / elapsed : 0.0);
    SDL_DestroyTexture(texture);
    return 0;
}

int usage() {
    std::fprintf(stderr, "usage: bw_bare_sprites N ASSET_DIR [FILE]\n"
                         "       bw_bare_sprites --fullscreen-picture PATH --seconds S\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--fullscreen-picture") == 0 &&
        std::strcmp(argv[3], "--seconds") == 0) {
        char* end = nullptr;
        const double seconds = std::strtod(argv[4], &end);
        if (end == argv[4] || *end != '\0' || !(seconds >= 0)) return usage();
        return fullscreenPicture(argv[2], seconds);
    }
    if (argc != 3 && argc != 4) return usage();
    const int count = std::atoi(argv[1]);
    if (count < 1) return usage();
    return sprites(count, argv[2], argc == 4 ? argv[3] : "Bullet.png");
}
