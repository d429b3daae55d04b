// The launch's order, in this process. Making the window's view starts its
// renderer, the longest wait of a launch on a machine without a GPU, so the
// loading screen's pictures must be under way before the view is made, and
// the screen must then find them in the image cache rather than decode them
// again. A platform that makes no view leaves nothing to launch into.
#include "backends/headless/HeadlessPlatform.h"
#include "engine/Log.h"
#include "engine/Stage.h"
#include "game/GameApp.h"
#include "game/Globals.h"
#include "game/Screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The five pictures the loading screen shows, as its design names them.
const std::vector<std::string> kLoadingPictures = {"mainscreen_bg.png", "loading_landscape.png",
                                                   "Loadinddot.png", "Loadindbar_1.png", "Loadindbar_2.png"};

// Tells which files it has begun to decode, by the name of the open file.
class WatchingReader : public backend::sdl::ImageReader {
public:
    std::optional<engine::Image> decode(std::FILE* file, engine::ImageFormat format,
                                        std::string* error) override {
        {
            std::lock_guard lock(mutex_);
            begun_.push_back(nameOf(file));
        }
        changed_.notify_all();
        return ImageReader::decode(file, format, error);
    }

    // The files begun once `count` have been, or after a long while when
    // they never are (the launch asked for them too late).
    std::vector<std::string> waitForBegun(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(20), [&] { return begun_.size() >= count; });
        return begun_;
    }
    std::vector<std::string> begun() {
        std::lock_guard lock(mutex_);
        return begun_;
    }

private:
    static std::string nameOf(std::FILE* file) {
        std::error_code error;
        const auto path =
            std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fileno(file)), error);
        return error ? std::string("?") : path.filename().string();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> begun_;
};

// The headless platform, watched: what has begun decoding when the view is
// asked for, or no view at all.
class WatchedPlatform : public backend::headless::Platform {
    using Headless = backend::headless::Platform;

public:
    explicit WatchedPlatform(bool makesViews) : Headless(engine::Size(1024, 768)), makesViews_(makesViews) {}
    backend::sdl::ImageReader& imageReader() override { return reader; }
    std::unique_ptr<engine::View> createView(const std::string& title,
                                             const engine::GLContextAttributes& attrs) override {
        if (!makesViews_) return nullptr;
        begunBeforeView = reader.waitForBegun(kLoadingPictures.size());
        return Headless::createView(title, attrs);
    }

    WatchingReader reader;
    std::vector<std::string> begunBeforeView;

private:
    bool makesViews_;
};

struct Launch {
    explicit Launch(bool makesViews) : platform(makesViews) {
        stage = std::make_unique<engine::Stage>(engine::StageConfig{BW_ASSETS, "", {}}, nullptr);
        LEVEL = 0;
    }
    ~Launch() { stage.reset(); }
    WatchedPlatform platform;
    engine::Platform::Install installed{platform};
    engine::LogRoute quiet{nullptr, false};
    GameApp app;
    std::unique_ptr<engine::Stage> stage;
};

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::ranges::sort(names);
    return names;
}

} // namespace

TEST(LaunchOrder, TheLoadingScreenNamesItsFivePictures) {
    EXPECT_EQ(loadingScreenPictures(), kLoadingPictures);
}

TEST(LaunchOrder, TheLoadingPicturesDecodeWhileTheViewIsMadeAndOnlyOnce) {
    Launch launch(true);
    ASSERT_TRUE(launch.app.onLaunch());
    EXPECT_EQ(sorted(launch.platform.begunBeforeView), sorted(kLoadingPictures));
    ASSERT_NE(launch.stage->runningLayer(), nullptr);
    EXPECT_EQ(launch.stage->runningScene()->screenName(), "LoadingScreen");

    launch.stage->frame(engine::kTicksPerFrame);
    EXPECT_EQ(launch.stage->images().decodeCount(), kLoadingPictures.size());
    EXPECT_EQ(sorted(launch.platform.reader.begun()), sorted(kLoadingPictures));
}

TEST(LaunchOrder, WithoutAViewTheLaunchFailsAndNoScreenRuns) {
    Launch launch(false);
    EXPECT_FALSE(launch.app.onLaunch());
    EXPECT_EQ(launch.stage->view(), nullptr);
    EXPECT_EQ(launch.stage->runningScene(), nullptr);
}
