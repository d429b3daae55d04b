// The view of the null drawing device: a size and the device, no window.
#pragma once

#include "backend/null/RenderDevice.h"
#include "engine/View.h"

#include <string>

namespace backend::null {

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

} // namespace backend::null
