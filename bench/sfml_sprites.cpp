// A bunnymark of our own over SFML 2.5, the peer of
// `bramblewick --bench sprites N [FILE]`, of bw_bare_sprites and of
// bench/love: N copies of one picture going back and forth over a 1024 x 768
// window, laid out by the same generator, drawn 1:1 with nearest filtering,
// all of them in ONE sf::VertexArray handed over in ONE draw a frame, vsync
// off and no frame limit, with the same warm-up and the same output line.
//
//   bw_sfml_sprites N ASSET_DIR [FILE]
#include "app/FrameFigures.h"

#include <SFML/Graphics.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr unsigned kWidth = 1024, kHeight = 768;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kVerticesPerSprite = 6; // two triangles: SFML draws no indices

// The OpenGL renderer's name, asked of the window's context without linking
// OpenGL ourselves.
std::string deviceName() {
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(sf::Context::getFunction("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "none";
}

// A picture name as it goes into the output line: quotes and backslashes
// escaped, control bytes dropped.
std::string jsonText(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out;
}

int usage() {
    std::fprintf(stderr, "usage: bw_sfml_sprites N ASSET_DIR [FILE]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) return usage();
    const int count = std::atoi(argv[1]);
    if (count < 1) return usage();
    const std::string assets = argv[2], file = argc == 4 ? argv[3] : "Bullet.png";

    sf::Texture texture;
    // SFML says why on its own error stream; one line of ours says what.
    if (!texture.loadFromFile(assets + "/" + file)) {
        std::fprintf(stderr, "bw_sfml_sprites: cannot load %s/%s\n", assets.c_str(), file.c_str());
        return 1;
    }
    texture.setSmooth(false); // nearest: the picture lands 1:1 on the window
    sf::RenderWindow window(sf::VideoMode(kWidth, kHeight), "sfml sprites");
    if (!window.isOpen()) {
        std::fprintf(stderr, "bw_sfml_sprites: cannot open the window\n");
        return 1;
    }
    window.setVerticalSyncEnabled(false);
    window.setFramerateLimit(0);
    const std::string device = deviceName();

    const float w = static_cast<float>(texture.getSize().x), h = static_cast<float>(texture.getSize().y);
    // The same generator and the same field as the game's bench.
    const std::vector<figures::SpriteMove> movers = figures::spriteField(count, kWidth, kHeight);
    sf::VertexArray vertices(sf::Triangles, static_cast<std::size_t>(count) * kVerticesPerSprite);
    // Texture corners in texels, bottom-left, bottom-right, top-right,
    // top-left; the colour stays white.
    const sf::Vector2f uv[4] = {{0, h}, {w, h}, {w, 0}, {0, 0}};
    const int corner[kVerticesPerSprite] = {0, 1, 2, 0, 2, 3};
    for (std::size_t i = 0; i < vertices.getVertexCount(); ++i)
        vertices[i].texCoords = uv[corner[i % kVerticesPerSprite]];
    sf::RenderStates states(&texture);

    using Clock = figures::SpriteBenchRun::Clock;
    figures::SpriteBenchRun run;
    double time = 0;
    bool closed = false;
    for (int frame = 0; !closed; ++frame) {
        const Clock::time_point started = Clock::now();
        sf::Event event;
        while (window.pollEvent(event))
            closed = closed || event.type == sf::Event::Closed;
        if (closed) break;
        time += kFrameSeconds;
        for (int i = 0; i < count; ++i) {
            const figures::SpriteMove& m = movers[static_cast<std::size_t>(i)];
            const float t = figures::thereAndBack(m, time);
            const float x = m.fromX + (m.toX - m.fromX) * t, y = kHeight - (m.fromY + (m.toY - m.fromY) * t);
            const sf::Vector2f at[4] = {{x - w / 2, y + h / 2},
                                        {x + w / 2, y + h / 2},
                                        {x + w / 2, y - h / 2},
                                        {x - w / 2, y - h / 2}};
            sf::Vertex* v = &vertices[static_cast<std::size_t>(i) * kVerticesPerSprite];
            for (int k = 0; k < kVerticesPerSprite; ++k)
                v[k].position = at[corner[k]];
        }
        window.clear(sf::Color::Black);
        window.draw(vertices, states);
        window.display();
        if (run.frameRan(frame, started, Clock::now())) break;
    }
    if (run.frames() > 0) {
        std::printf("{\"bench\":\"sfml_sprites\",\"sprites\":%d,\"image\":\"%s\",\"device\":\"%s\","
                    "\"warmup_frames\":%d,\"frames\":%zu,\"mean_ms\":%.4f,\"median_ms\":%.4f,\"p99_ms\":%.4f,"
                    "\"max_ms\":%.4f,\"faults_per_frame\":%.1f}\n",
                    count, jsonText(file).c_str(), jsonText(device).c_str(),
                    figures::SpriteBenchRun::kWarmUpFrames, run.frames(), run.meanMs(), run.medianMs(),
                    run.p99Ms(), run.maxMs(), run.faultsPerFrame());
    }
    return 0;
}
