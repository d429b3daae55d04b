// The desktop platform: one SDL window with its renderer, SDL_mixer for
// sound, SDL_image and SDL_ttf for pictures and text. Made at start-up,
// before the stage, and kept until the stage is gone.
#pragma once

#include "backends/sdl/WindowIcon.h"
#include "backends/sdlcommon/SdlFontRasterizer.h"
#include "backends/sdlcommon/SdlImageReader.h"
#include "engine/AudioDevice.h"
#include "engine/Platform.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace backend::sdl {

class Platform : public engine::Platform {
public:
    // Opens SDL, a (still hidden) window for a view of viewSize, sized to
    // fit the screen (WindowSize.h) on the desktop, and the sound device.
    // Returns nullptr with SDL's reason in *error when that cannot be done,
    // e.g. without a display, so the caller can say so in one line. The
    // window's renderer starts with the view (createView), so that a launch
    // can do its own work while it starts.
    static std::unique_ptr<Platform> create(engine::Size viewSize, std::string* error);
    ~Platform() override;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // The window's icon, from a PNG file, set before the window shows.
    void setIcon(const std::string& pngFile) {
        if (window_) setWindowIcon(window_, pngFile);
    }
    // The window with its renderer (accelerated when the machine has it,
    // else SDL's software renderer), titled and shown. There is one: a
    // second call gives nullptr, and so does a renderer that cannot start,
    // with the reason in viewError(). SDL_Renderer picks its own drawing
    // context, so the GL attributes are not needed for the game's 2D drawing.
    std::unique_ptr<engine::View> createView(const std::string& title,
                                             const engine::GLContextAttributes&) override;
    // Why the last createView() gave no view; empty when it gave one.
    const std::string& viewError() const { return viewError_; }
    engine::AudioDevice& audioDevice() override { return *audio_; }
    ImageReader& imageReader() override { return imageReader_; }
    FontRasterizer& fontRasterizer() override { return fontRasterizer_; }
    // settings.json in folder, on this machine's disk.
    std::unique_ptr<engine::SettingsFile> openSettingsFile(const std::string& folder) override;

private:
    Platform(SDL_Window* window, engine::Size viewSize);

    SDL_Window* window_; // until handed to the view
    engine::Size viewSize_;
    std::string viewError_;
    std::unique_ptr<engine::AudioDevice> audio_;
    ImageReader imageReader_;
    FontRasterizer fontRasterizer_;
};

} // namespace backend::sdl
