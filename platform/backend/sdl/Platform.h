// The desktop platform: one SDL window with its renderer, SDL_mixer for
// sound, SDL_image and SDL_ttf for pictures and text. Made at start-up,
// before the stage, and kept until the stage is gone.
#pragma once

#include "backend/sdl/FontRasterizer.h"
#include "backend/sdl/ImageReader.h"
#include "backend/sdl/WindowIcon.h"
#include "engine/AudioDevice.h"
#include "engine/Platform.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace backend::sdl {

class Platform : public engine::Platform {
public:
    // Opens SDL and a (still hidden) window of viewSize with its renderer:
    // accelerated when the machine has it, else SDL's software renderer.
    // Returns nullptr with SDL's reason in *error when that cannot be done,
    // e.g. without a display, so the caller can say so in one line.
    static std::unique_ptr<Platform> create(engine::Size viewSize, std::string* error);
    ~Platform() override;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // The window's icon, from a PNG file, set before the window shows.
    void setIcon(const std::string& pngFile) {
        if (window_) setWindowIcon(window_, pngFile);
    }
    // The window, titled and shown. There is one: a second call gives nullptr.
    // SDL_Renderer picks its own drawing context, so the GL attributes are
    // not needed for the game's 2D drawing.
    std::unique_ptr<engine::View> createView(const std::string& title,
                                             const engine::GLContextAttributes&) override;
    engine::AudioDevice& audioDevice() override { return *audio_; }
    ImageReader& imageReader() override { return imageReader_; }
    FontRasterizer& fontRasterizer() override { return fontRasterizer_; }
    // settings.json in folder, on this machine's disk.
    std::unique_ptr<engine::SettingsFile> openSettingsFile(const std::string& folder) override;

private:
    Platform(SDL_Window* window, SDL_Renderer* renderer, engine::Size viewSize);

    SDL_Window* window_;     // until handed to the view
    SDL_Renderer* renderer_; // likewise
    engine::Size viewSize_;
    std::unique_ptr<engine::AudioDevice> audio_;
    ImageReader imageReader_;
    FontRasterizer fontRasterizer_;
};

} // namespace backend::sdl
