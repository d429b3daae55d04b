// The engine's process-wide objects: the platform, the log's route, the
// application, the stage and the advertising sink. Each has one owner at a
// time, the scope that installed it: a second install while it lives is
// refused with one line naming what it is, the first stays in place, and
// the end of the owner leaves nothing behind, so that the next run can
// install its own.
#include "ads/AdBridge.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Stage.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/FakePlatform.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using enginetest::FakePlatform;
using enginetest::RecordingObserver;

namespace {

class QuietApp : public engine::Application {
public:
    QuietApp() : Application("Quiet") {}
    bool onLaunch() override { return true; }
    void onBackground() override {}
    void onForeground() override {}
};

class CountingSink : public AdSink {
public:
    void interstitialRequested(AdNetwork) override {}
    void bannerRequested(int) override { ++banners; }
    int banners = 0;
};

// One installed object and the way to ask whether it is the one in place.
class Held {
public:
    virtual ~Held() = default;
    virtual bool inPlace() = 0;
};

struct PlatformHeld : Held {
    FakePlatform platform;
    engine::Platform::Install install{platform};
    bool inPlace() override { return engine::Platform::current() == &platform; }
};

struct LogRouteHeld : Held {
    RecordingObserver heard;
    engine::LogRoute route{&heard, false};
    bool inPlace() override {
        const std::size_t before = heard.logs.size();
        engine::logLine("test", "who hears this");
        return heard.logs.size() == before + 1;
    }
};

struct ApplicationHeld : Held {
    QuietApp app;
    bool inPlace() override {
        return engine::application() == &app && std::string(engine::logTag()) == "Quiet";
    }
};

struct AdSinkHeld : Held {
    CountingSink sink;
    AdBridge::Reporting reporting{sink};
    bool inPlace() override {
        const int before = sink.banners;
        const engine::LogRoute quiet(nullptr, false);
        AdBridge::showBanner(0);
        return sink.banners == before + 1;
    }
};

// The stage needs a platform: the case installs one for its own life.
struct StageHeld : Held {
    FakePlatform platform;
    std::unique_ptr<engine::Platform::Install> install =
        engine::Platform::current() ? nullptr : std::make_unique<engine::Platform::Install>(platform);
    engine::Stage stage{engine::StageConfig{"/nonexistent-assets", "", {}}, nullptr};
    bool inPlace() override { return engine::stage() == &stage; }
};

struct OwnerCase {
    const char* name;
    std::function<std::unique_ptr<Held>()> install;
    // Whether anything of the kind is installed at all.
    std::function<bool()> anyInstalled;
    std::string refusal;
};

std::vector<OwnerCase> ownerCases() {
    return {
        {"platform", [] { return std::make_unique<PlatformHeld>(); },
         [] { return engine::Platform::current() != nullptr; },
         "a platform is installed already: one at a time"},
        {"log route", [] { return std::make_unique<LogRouteHeld>(); },
         [] {
             // Without a route a line goes to standard error alone, which
             // no route's observer hears; so try to install one.
             try {
                 const engine::LogRoute probe(nullptr, false);
                 return false;
             } catch (const std::logic_error&) {
                 return true;
             }
         },
         "a log route is installed already: one at a time"},
        {"application", [] { return std::make_unique<ApplicationHeld>(); },
         [] { return engine::application() != nullptr || std::string(engine::logTag()) != "engine"; },
         "an application is installed already: one at a time"},
        {"advertising sink", [] { return std::make_unique<AdSinkHeld>(); },
         [] {
             try {
                 CountingSink probeSink;
                 const AdBridge::Reporting probe(probeSink);
                 return false;
             } catch (const std::logic_error&) {
                 return true;
             }
         },
         "an advertising sink is installed already: one at a time"},
        {"stage", [] { return std::make_unique<StageHeld>(); }, [] { return engine::stage() != nullptr; },
         "a stage is installed already: one at a time"},
    };
}

} // namespace

TEST(OneOwnerEach, ASecondInstallIsRefusedAndTheFirstStays) {
    for (const OwnerCase& c : ownerCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.anyInstalled());
        std::unique_ptr<Held> first = c.install();
        ASSERT_TRUE(first->inPlace());
        ASSERT_TRUE(c.anyInstalled());
        try {
            std::unique_ptr<Held> second = c.install();
            ADD_FAILURE() << "a second " << c.name << " was installed";
        } catch (const std::logic_error& refused) {
            EXPECT_EQ(refused.what(), c.refusal);
        }
        EXPECT_TRUE(first->inPlace());
        first.reset();
        EXPECT_FALSE(c.anyInstalled());
        // The next run installs its own.
        std::unique_ptr<Held> next = c.install();
        EXPECT_TRUE(next->inPlace());
    }
}

// A stage's end leaves the log where its owner routed it: the stage never
// takes the log over, nor hands it back to nobody.
TEST(OneOwnerEach, TheLogStaysWithItsRouteAcrossAStagesLife) {
    RecordingObserver heard;
    const engine::LogRoute route(&heard, false);
    FakePlatform platform;
    const engine::Platform::Install install(platform);
    RecordingObserver stageObserver;
    engine::logLine("test", "before");
    {
        engine::Stage stage(engine::StageConfig{"/nonexistent-assets", "", {}}, &stageObserver);
        engine::logLine("test", "during");
    }
    engine::logLine("test", "after");
    ASSERT_EQ(heard.logs.size(), 3u);
    EXPECT_EQ(heard.logs[0].second, "before");
    EXPECT_EQ(heard.logs[1].second, "during");
    EXPECT_EQ(heard.logs[2].second, "after");
    EXPECT_TRUE(stageObserver.logs.empty());
}

// A stage refused for want of a platform leaves no stage behind.
TEST(OneOwnerEach, AStageWithoutAPlatformIsRefusedAndLeavesNone) {
    ASSERT_EQ(engine::Platform::current(), nullptr);
    try {
        engine::Stage stage(engine::StageConfig{"/nonexistent-assets", "", {}}, nullptr);
        ADD_FAILURE() << "a stage was made without a platform";
    } catch (const std::logic_error& refused) {
        EXPECT_STREQ(refused.what(), "install a platform before creating the stage");
    }
    EXPECT_EQ(engine::stage(), nullptr);
}
