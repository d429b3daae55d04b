// The yardstick of `bramblewick --bench sprites N`: the same picture, N
// sprites of one image moving back and forth across a 1024 x 768 window, drawn
// by a bare SDL loop (one SDL_RenderGeometry call a frame, vsync off), with
// the same warm-up and the same output line.
//
//   bw_bare_sprites N ASSET_DIR
#include "FrameFigures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Sets up a window, a renderer and one texture, draws a start, an end and a leg time for each
// sprite, then loops until the window is closed or the measuring object says it has enough. The
// index list is fixed before the loop; a frame rewrites only the vertices. The figures are printed
// after the loop, while the renderer can still be asked for its name.
constexpr int kWidth = 1024, kHeight = 768;

struct Mover {
    float fromX, fromY, toX, toY, seconds;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bw_bare_sprites N ASSET_DIR\n");
        return 2;
    }
    // Text that is no number reads as 0, so "abc" and "-5" both give one sprite and the arrays are
    // never empty.
    const int count = std::max(1, std::atoi(argv[1]));
    // Must precede the creation of the renderer, which is when SDL reads this hint.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bw_bare_sprites: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare sprites", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kWidth, kHeight, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer && window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_Surface* image = IMG_Load((std::string(argv[2]) + "/Bullet.png").c_str());
    // One check covers three failures, since a missing window leaves the renderer null too.
    if (!renderer || !image) {
        std::fprintf(stderr, "bw_bare_sprites: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, image);
    // The size is read before the surface is freed; the texture holds its own copy of the pixels.
    const float w = static_cast<float>(image->w), h = static_cast<float>(image->h);
    SDL_FreeSurface(image);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);

    // The same generator and the same draws as the game's bench.
    figures::SpriteRandom random;
    std::vector<Mover> movers;
    for (int i = 0; i < count; ++i) {
        Mover m;
        // Five draws a sprite, in this order; swapping any two changes the whole picture.
        m.fromX = random.unit() * kWidth;
        m.fromY = random.unit() * kHeight;
        m.toX = random.unit() * kWidth;
        m.toY = random.unit() * kHeight;
        m.seconds = 1.0f + 2.0f * random.unit();
        movers.push_back(m);
    }
    // Four corners a sprite, shared by two triangles: sprite 1 has the indices 4, 5, 6, 4, 6, 7.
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
        SDL_Event event;
        bool closed = false;
        while (SDL_PollEvent(&event))
            closed = closed || event.type == SDL_QUIT;
        if (closed) break;
        // A fixed step, not the measured time, so frame n shows the same picture however fast the
        // machine is.
        time += 1.0 / 60;
        for (int i = 0; i < count; ++i) {
            const Mover& m = movers[static_cast<std::size_t>(i)];
            // There and back again, as MoveTo, MoveTo in a RepeatForever.
            const double phase = std::fmod(time / m.seconds, 2.0);
            // Folds the second leg back: with 2 s a leg, at 3 s the phase is 1.5 and t is 0.5,
            // halfway home.
            const float t = static_cast<float>(phase < 1 ? phase : 2 - phase);
            const float x = m.fromX + (m.toX - m.fromX) * t, y = kHeight - (m.fromY + (m.toY - m.fromY) * t);
            const SDL_Color white{255, 255, 255, 255};
            SDL_Vertex* v = &vertices[static_cast<std::size_t>(i) * 4];
            // Bottom left first, then counterclockwise on the screen; y grows downward here, so
            // the lower corners take texture row 1.
            v[0] = {{x - w / 2, y + h / 2}, white, {0, 1}};
            v[1] = {{x + w / 2, y + h / 2}, white, {1, 1}};
            v[2] = {{x + w / 2, y - h / 2}, white, {1, 0}};
            v[3] = {{x - w / 2, y - h / 2}, white, {0, 0}};
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
        SDL_RenderPresent(renderer);
        // The clock is read after the present, so the frame's time includes events, vertices and
        // drawing.
        if (run.frameRan(frame, started, Clock::now())) break;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    if (run.frames() > 0) {
        std::printf("{\"bench\":\"bare_sprites\",\"sprites\":%d,\"image\":\"Bullet.png\",\"device\":\"%s\","
                    "\"warmup_frames\":%d,\"frames\":%zu,\"mean_ms\":%.4f,\"p99_ms\":%.4f,\"max_ms\":%.4f}\n",
                    count, info.name, figures::SpriteBenchRun::kWarmUpFrames, run.frames(), run.meanMs(),
                    run.p99Ms(), run.maxMs());
    }
    // The texture goes first, because destroying the renderer would free it as well.
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
