// The headless view: a size and a drawing device, no window.
#pragma once

#include "backend/headless/RenderDevice.h"
#include "engine/View.h"

namespace backend::headless {

class View : public engine::View {
public:
    View(std::string title, engine::Size size) : title_(std::move(title)), device_(size) {}

    engine::Size getFrameSize() const override { return device_.viewSize(); }
    RenderDevice& device() override { return device_; }
    const std::string& title() const override { return title_; }

private:
    std::string title_;
    RenderDevice device_;
};

} // namespace backend::headless
