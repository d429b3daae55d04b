// A view without a window: a size and the drawing device that draws it, for
// the headless and null backends.
#pragma once

#include "engine/View.h"

#include <string>

namespace backend {

template <class Device> class WindowlessView : public engine::View {
public:
    WindowlessView(std::string title, engine::Size size) : title_(std::move(title)), device_(size) {}

    engine::Size frameSize() const override { return device_.viewSize(); }
    Device& device() override { return device_; }
    const std::string& title() const override { return title_; }

private:
    std::string title_;
    Device device_;
};

} // namespace backend
