// The real engine over the headless backend, for tests of its resources and
// services: textures, fonts, particle effects, sound, snapshots. Each test
// makes its own tiny asset files in a temporary folder, so nothing here
// depends on the game's generated assets.
#pragma once

#include "backends/headless/HeadlessPlatform.h"
#include "backends/headless/HeadlessRenderDevice.h"
#include "engine/Log.h"
#include "engine/Observer.h"
#include "engine/Platform.h"
#include "engine/Stage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace enginetest {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bw-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Keeps what the engine reports, for the tests to look at.
class RecordingObserver : public engine::Observer {
public:
    struct StoreCall {
        std::string op, key;
        std::optional<int> value;
        bool operator==(const StoreCall&) const = default;
    };
    struct MusicCall {
        std::string op, file;
        bool loop;
        bool operator==(const MusicCall&) const = default;
    };

    struct TouchCall {
        engine::TouchPhase phase;
        engine::Point location;
        bool operator==(const TouchCall&) const = default;
    };

    void touch(engine::TouchPhase phase, engine::Point location, bool, std::string_view) override {
        touches.push_back({phase, location});
    }
    void log(std::string_view tag, std::string_view text) override { logs.emplace_back(tag, text); }
    void effect(std::string_view file) override { effectFiles.emplace_back(file); }
    void effects(std::string_view op) override { effectOps.emplace_back(op); }
    void music(std::string_view op, std::string_view file, bool loop) override {
        musicCalls.push_back({std::string(op), std::string(file), loop});
    }
    void store(std::string_view op, std::string_view key, std::optional<int> value) override {
        storeCalls.push_back({std::string(op), std::string(key), value});
    }

    int logsContaining(std::string_view part) const {
        int n = 0;
        for (const auto& [tag, text] : logs)
            if (text.find(part) != std::string::npos) ++n;
        return n;
    }

    std::vector<TouchCall> touches;
    std::vector<std::pair<std::string, std::string>> logs;
    std::vector<std::string> effectFiles;
    std::vector<std::string> effectOps;
    std::vector<MusicCall> musicCalls;
    std::vector<StoreCall> storeCalls;
};

// Routes log lines to an observer for the life of the test (no stage).
class LogCapture {
public:
    explicit LogCapture(engine::Observer& observer) : route_(&observer, false) {}

private:
    engine::LogRoute route_;
};

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A PNG of one colour, made through SDL like any real asset.
inline void writeSolidPng(const std::string& path, int width, int height, SDL_Color color) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw std::runtime_error(SDL_GetError());
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, color.r, color.g, color.b, color.a));
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) throw std::runtime_error(SDL_GetError());
}

// The colour of one pixel of a PNG file, or nothing when it cannot be read.
inline std::optional<SDL_Color> pixelOf(const std::string& path, int x, int y, int* width = nullptr,
                                        int* height = nullptr) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return std::nullopt;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return std::nullopt;
    if (width) *width = s->w;
    if (height) *height = s->h;
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    SDL_Color c{p[0], p[1], p[2], p[3]};
    SDL_FreeSurface(s);
    return c;
}

// A stage over the headless platform, with a headless view.
struct HeadlessEngine {
    explicit HeadlessEngine(std::string assetRoot, engine::Size viewSize = {1024, 768},
                            std::string settingsFolder = "")
        : platform(viewSize), installed(platform), logRoute(&observer, false) {
        stage = std::make_unique<engine::Stage>(
            engine::StageConfig{std::move(assetRoot), std::move(settingsFolder), {}}, &observer);
        stage->setView(engine::View::create("Bramblewick test"));
    }
    ~HeadlessEngine() { stage.reset(); }

    backend::headless::RenderDevice& device() {
        return static_cast<backend::headless::RenderDevice&>(stage->view()->device());
    }

    RecordingObserver observer;
    backend::headless::Platform platform;
    engine::Platform::Install installed;
    engine::LogRoute logRoute;
    std::unique_ptr<engine::Stage> stage;
};

} // namespace enginetest
