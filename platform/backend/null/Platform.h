// The headless platform with the null drawing device: views of a size fixed
// at start-up that draw nothing, and the headless backend's silent sound
// device, which keeps its state. Install it before the stage is made and
// keep it alive until the stage is gone.
#pragma once

#include "backend/headless/AudioDevice.h"
#include "backend/DesktopSettingsFile.h"
#include "engine/Platform.h"

namespace backend::null {

class Platform : public engine::Platform {
public:
    explicit Platform(engine::Size viewSize) : viewSize_(viewSize) {}

    std::unique_ptr<engine::View> createView(const std::string& title,
                                             const engine::GLContextAttributes&) override;
    headless::AudioDevice& audioDevice() override { return audio_; }
    std::unique_ptr<engine::SettingsFile> openSettingsFile(const std::string& folder) override {
        return std::make_unique<DesktopSettingsFile>(folder);
    }
    engine::Size viewSize() const { return viewSize_; }

private:
    engine::Size viewSize_;
    headless::AudioDevice audio_;
};

} // namespace backend::null
