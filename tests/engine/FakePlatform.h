// A platform that draws nothing and plays nothing, for tests of the engine's
// own rules: the stage, its fades and pause, and touch delivery.
#pragma once

#include "backends/sdlcommon/SdlFontRasterizer.h"
#include "backends/sdlcommon/SdlImageReader.h"
#include "engine/AudioDevice.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/RenderDevice.h"
#include "engine/Stage.h"

#include <memory>
#include <string>
#include <vector>

namespace enginetest {

struct FakeTexture : engine::DeviceTexture {};

class FakeDevice : public engine::RenderDevice {
public:
    explicit FakeDevice(engine::Size size) : size_(size) {}
    std::unique_ptr<engine::DeviceTexture> createTexture(const engine::Image&) override {
        // The image is ignored, but the result is a fresh non-null texture for each call, so code
        // that tests for a failed upload carries on.
        return std::make_unique<FakeTexture>();
    }
    // Keeps just the number of batches in the latest list; each call overwrites the count before
    // it.
    void present(const engine::DrawList& list) override { lastBatchCount = list.batches().size(); }
    // Reports failure and writes no file.
    bool snapshot(const engine::DrawList&, const std::string&) override { return false; }
    engine::Size viewSize() const override { return size_; }
    std::size_t lastBatchCount = 0;

private:
    engine::Size size_;
};

class FakeView : public engine::View {
public:
    explicit FakeView(engine::Size size) : device_(size), title_("test") {}
    // Taken from the device, so the frame and the device's view size cannot differ.
    engine::Size frameSize() const override { return device_.viewSize(); }
    engine::RenderDevice& device() override { return device_; }
    const std::string& title() const override { return title_; }
    // Public, since device() returns the base type, which would need a cast to reach
    // lastBatchCount.
    FakeDevice device_;

private:
    std::string title_;
};

class FakeAudio : public engine::AudioDevice {
public:
    void playEffect(const std::string&, float, float, float) override {}
    void stopAllEffects() override {}
    void resumeAllEffects() override {}
    void playMusic(const std::string& path, bool) override { music_ = path; }
    void pauseMusic() override {}
    void resumeMusic() override {}
    void stopMusic() override {}
    // A non-empty path is what counts as playing, so this is false until playMusic is given one.
    bool isMusicPlaying() const override { return !music_.empty(); }
    std::string currentMusic() const override { return music_; }

private:
    std::string music_;
};

class FakePlatform : public engine::Platform {
public:
    std::unique_ptr<engine::View> createView(const std::string&,
                                             const engine::GLContextAttributes&) override {
        // The title and GL attributes are ignored: the view is 1024 x 768 whatever is asked for.
        return std::make_unique<FakeView>(engine::Size(1024, 768));
    }
    engine::AudioDevice& audioDevice() override { return audio_; }
    engine::ImageReader& imageReader() override { return imageReader_; }
    engine::FontRasterizer& fontRasterizer() override { return fontRasterizer_; }
    // Its stages keep their settings in memory.
    std::unique_ptr<engine::SettingsFile> openSettingsFile(const std::string&) override { return nullptr; }

private:
    FakeAudio audio_;
    // Images and fonts go through the real SDL code, unlike drawing and sound.
    backend::sdl::ImageReader imageReader_;
    backend::sdl::FontRasterizer fontRasterizer_;
};

// A stage over the fake platform, with a 1024 x 768 view.
struct FakeEngine {
    FakeEngine(engine::Observer* observer = nullptr) : installed(platform), logRoute(observer) {
        // The platform is installed before the stage is made, and one observer, which may be null,
        // serves both the stage and the log route.
        stage = std::make_unique<engine::Stage>(engine::StageConfig{"/nonexistent-assets", "", {}}, observer);
        stage->setView(platform.createView("test", {}));
    }
    ~FakeEngine() { stage.reset(); }
    void run(int frames) {
        // Time advances by a fixed step, not by the clock: run(3) gives three steps of
        // kTicksPerFrame, and run(0) none.
        for (int i = 0; i < frames; ++i)
            stage->frame(engine::kTicksPerFrame);
    }
    // Members are built in this order and destroyed in reverse: installed is constructed from
    // platform, so platform must stay above it.
    FakePlatform platform;
    engine::Platform::Install installed;
    engine::LogRoute logRoute;
    std::unique_ptr<engine::Stage> stage;
};

} // namespace enginetest
