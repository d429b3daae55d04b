// The game's window. Its view keeps the size chosen at launch whatever the
// window's size; the renderer letterboxes the frame into the window.
#pragma once

#include "backends/sdl/SdlRenderDevice.h"
#include "engine/Limits.h"
#include "engine/View.h"

#include <SDL.h>

#include <memory>

namespace backend::sdl {

class View : public engine::View {
public:
    // Takes the window and its renderer over.
    View(SDL_Window* window, SDL_Renderer* renderer, std::string title, engine::Size size);
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    engine::Size frameSize() const override { return device_->viewSize(); }
    RenderDevice& device() override { return *device_; }
    const std::string& title() const override { return title_; }

    SDL_Window* window() const { return window_; }
    // Whether a point in screen coordinates lies on the view, not in a bar.
    bool contains(engine::Point screenPoint) const;
    // The window manager frames the window after it shows, and SDL hears of
    // the frame with the events that follow: the first frame that knows it
    // fits the window to the screen again, frame included. A window still
    // unframed after a few seconds' frames has no window manager.
    void fitOnceFramed();

private:
    int framesToFrame_ = engine::kFramesToFrame;
    SDL_Window* window_;
    std::string title_;
    std::unique_ptr<RenderDevice> device_;
};

} // namespace backend::sdl
