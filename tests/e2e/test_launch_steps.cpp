// A run's launch, as the desktop's main and the page make it: the log's
// route, the platform, the advertising sink, the game's application and the
// stage, each installed once, in that order, and taken down in the opposite
// order when the launch ends, whichever way the run ends.
#include "app/Launch.h"
#include "backends/headless/HeadlessPlatform.h"
#include "engine/Application.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Stage.h"
#include "game/Globals.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

class HeardLines : public engine::Observer {
public:
    void log(std::string_view tag, std::string_view text) override { lines.emplace_back(tag, text); }
    std::vector<std::pair<std::string, std::string>> lines;
};

class NoSink : public AdSink {
public:
    void interstitialRequested(AdNetwork) override {}
    void bannerRequested(int) override {}
};

std::unique_ptr<engine::Platform> headless() {
    return std::make_unique<backend::headless::Platform>(engine::Size(1024, 768));
}

// What is installed while a node of the running screen is released.
struct SeenAtRelease {
    bool platform = false;
    bool application = false;
    bool stage = false;
};

class Witness : public engine::Node {
public:
    explicit Witness(SeenAtRelease& seen) : seen_(seen) {}
    ~Witness() override {
        seen_.platform = engine::Platform::current() != nullptr;
        seen_.application = engine::application() != nullptr;
        seen_.stage = engine::stage() != nullptr;
    }

private:
    SeenAtRelease& seen_;
};

struct StepCase {
    const char* name;
    std::function<void(Launch&)> before; // the steps that come first
    std::function<void(Launch&)> step;
    std::string refusal;
};

} // namespace

TEST(LaunchSteps, AStepOutOfOrderOrTwiceIsRefusedWithOneLine) {
    NoSink sink;
    const engine::StageConfig config{BW_ASSETS, "", {}};
    const std::vector<StepCase> cases = {
        {"the application before the platform", [](Launch&) {}, [](Launch& l) { l.makeApp(); },
         "the launch installs the platform before the application"},
        {"the stage before the application", [](Launch& l) { l.installPlatform(headless()); },
         [&](Launch& l) { l.makeStage(config, nullptr); },
         "the launch makes the application before the stage"},
        {"the advertising sink before the platform", [](Launch&) {}, [&](Launch& l) { l.reportAdsTo(sink); },
         "the launch installs the platform before the advertising sink"},
        {"the advertising sink after the application",
         [](Launch& l) {
             l.installPlatform(headless());
             l.makeApp();
         },
         [&](Launch& l) { l.reportAdsTo(sink); },
         "the launch installs the advertising sink before the application"},
        {"a second platform", [](Launch& l) { l.installPlatform(headless()); },
         [](Launch& l) { l.installPlatform(headless()); }, "the launch has its platform already"},
        {"a second application",
         [](Launch& l) {
             l.installPlatform(headless());
             l.makeApp();
         },
         [](Launch& l) { l.makeApp(); }, "the launch has its application already"},
        {"no platform at all", [](Launch&) {}, [](Launch& l) { l.installPlatform(nullptr); },
         "the launch needs a platform"},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Launch launch(nullptr, false);
            c.before(launch);
            try {
                c.step(launch);
                ADD_FAILURE() << "the step was taken";
            } catch (const std::logic_error& refused) {
                EXPECT_EQ(refused.what(), c.refusal);
            }
        }
        // Refused or not, the launch's end leaves nothing installed.
        EXPECT_EQ(engine::Platform::current(), nullptr);
        EXPECT_EQ(engine::application(), nullptr);
        EXPECT_EQ(engine::stage(), nullptr);
    }
}

// A second launch while one lives would take the log from the first.
TEST(LaunchSteps, ASecondLaunchWhileOneLivesIsRefused) {
    Launch first(nullptr, false);
    try {
        Launch second(nullptr, false);
        ADD_FAILURE() << "two launches at once";
    } catch (const std::logic_error& refused) {
        EXPECT_STREQ(refused.what(), "a log route is installed already: one at a time");
    }
}

// The stage's screens go while everything they may call on is still there;
// the launch's log hears the whole run, from before the platform to after
// the stage; and once it ends, the next launch plays from nothing.
TEST(LaunchSteps, TheLaunchTakesItsOwnDownInTheOppositeOrder) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        HeardLines heard;
        SeenAtRelease seen;
        {
            Launch launch(&heard, false);
            engine::logLine("test", "before the platform");
            launch.installPlatform(headless());
            GameApp& app = launch.makeApp();
            engine::Stage& stage = launch.makeStage(engine::StageConfig{BW_ASSETS, "", {}}, nullptr);
            EXPECT_EQ(engine::Platform::current(), launch.platform());
            EXPECT_EQ(engine::application(), &app);
            EXPECT_EQ(engine::stage(), &stage);
            LEVEL = 0;
            app.glContextAttributes();
            ASSERT_TRUE(app.onLaunch());
            for (int frame = 0; frame < 5; ++frame)
                stage.frame(engine::kTicksPerFrame);
            ASSERT_NE(stage.runningScene(), nullptr);
            stage.runningScene()->addChild(std::make_unique<Witness>(seen));
        }
        EXPECT_TRUE(seen.platform);
        EXPECT_TRUE(seen.application);
        EXPECT_TRUE(seen.stage) << "a screen's nodes go while their stage is still the one";
        EXPECT_EQ(engine::Platform::current(), nullptr);
        EXPECT_EQ(engine::application(), nullptr);
        EXPECT_EQ(engine::stage(), nullptr);
        ASSERT_FALSE(heard.lines.empty());
        EXPECT_EQ(heard.lines.front(),
                  std::make_pair(std::string("test"), std::string("before the platform")));
    }
}
