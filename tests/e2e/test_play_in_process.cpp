// The play screen run in this process on the headless backend, for what the
// harness cannot reach: a LEVEL outside 1 to 10 (the command line refuses
// one), and the play screen during its fade-out after the tenth find (the
// harness only shows the screen fading in).
#include "backends/headless/HeadlessPlatform.h"
#include "engine/Log.h"
#include "engine/Stage.h"
#include "game/Globals.h"
#include "game/LevelsPlay.h"
#include "game/Screens.h"
#include "tests/support/PlayThrough.h"

#include <gtest/gtest.h>

#include <map>

using namespace bwtest;

namespace {

struct Members : engine::MemberWriter {
    std::map<std::string, double> numbers;
    std::vector<int> foundFlags;
    void add(std::string_view name, int value) override { numbers[std::string(name)] = value; }
    void add(std::string_view name, bool value) override { numbers[std::string(name)] = value; }
    void add(std::string_view name, float value) override { numbers[std::string(name)] = value; }
    void add(std::string_view, engine::Point) override {}
    void add(std::string_view, std::span<const int> values) override {
        foundFlags.assign(values.begin(), values.end());
    }
};

Members membersOf(const engine::Layer& layer) {
    Members m;
    layer.dumpMembers(m);
    return m;
}

struct Heard : engine::Observer {
    std::vector<std::string> effects;
    std::vector<std::string> logs;
    void effect(std::string_view file) override { effects.emplace_back(file); }
    void log(std::string_view, std::string_view text) override { logs.emplace_back(text); }
};

// One play screen on a 1024 x 768 headless view, from a fresh launch.
class PlayInProcess {
public:
    explicit PlayInProcess(int level) {
        stage_ = std::make_unique<engine::Stage>(engine::StageConfig{BW_ASSETS, "", {}}, &heard);
        stage_->setView(platform_.createView("Bramblewick", {}));
        MUSIC = 1;
        HINTS = 2;
        score = 0;
        LEVEL = level;
        stage_->start(makePlayScene());
        play = stage_->runningLayer();
    }
    ~PlayInProcess() {
        stage_.reset();
        LEVEL = 0;
    }

    engine::Stage& stage() { return *stage_; }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            stage_->frame(engine::kTicksPerFrame);
    }
    void tap(Point p) {
        const engine::Point at(static_cast<float>(p.x), static_cast<float>(p.y));
        stage_->queueTouch(engine::TouchPhase::Down, at);
        frames(1);
        stage_->queueTouch(engine::TouchPhase::Up, at);
        frames(1);
    }
    engine::Node* named(const std::string& name) const { return play->lastDescendantNamed(name); }
    Box boxOf(const std::string& name) const {
        const engine::Rect r = named(name)->box();
        return {r.minX(), r.minY(), r.maxX(), r.maxY()};
    }
    void tapNode(const std::string& name) { tap(boxOf(name).centre()); }

    Heard heard;
    engine::Layer* play = nullptr;

private:
    backend::headless::Platform platform_{engine::Size(1024, 768)};
    engine::Platform::Install installed_{platform_};
    engine::LogRoute heardLog_{&heard, false};
    std::unique_ptr<engine::Stage> stage_;
};

} // namespace

TEST(PlayWithoutLevel, BuildsWithoutLevelContentAndNoTapEverFindsAnything) {
    for (const int level : {0, 11, -1}) {
        SCOPED_TRACE("LEVEL " + std::to_string(level));
        PlayInProcess game(level);
        ASSERT_NE(game.play, nullptr);
        EXPECT_EQ(game.named("background"), nullptr);
        for (int k = 1; k <= 10; ++k) {
            EXPECT_EQ(game.named(objectName(k)), nullptr);
            EXPECT_EQ(game.named(iconName(k)), nullptr);
        }
        for (const char* name : {"panel", "hintButton", "pauseButton", "soundButton", "scoreLabel"})
            EXPECT_NE(game.named(name), nullptr) << name;

        // Every tap of the play area is a wrong tap; a hint is spent on
        // nothing and pardons the next one; the popup works.
        const Point middle{512, 384};
        game.tap(middle);
        EXPECT_EQ(score, -5);
        game.tapNode("hintButton");
        EXPECT_EQ(HINTS, 1);
        EXPECT_EQ(game.named("hintEffect"), nullptr);
        game.tap(middle);
        EXPECT_EQ(score, -5);
        game.tapNode("pauseButton");
        EXPECT_TRUE(game.stage().isPaused());
        game.tapNode("resumeItem");
        EXPECT_FALSE(game.stage().isPaused());
        game.tap(middle);
        EXPECT_EQ(score, -10);
        EXPECT_EQ(membersOf(*game.play).foundFlags, std::vector<int>(10, 0));
        game.frames(120);
        EXPECT_EQ(membersOf(*game.play).numbers.at("seconds"), 2);
    }
}

TEST(PlayEnd, TheTenthFindStopsTheClockAndTheScreenHearsNoMoreWhileItFadesOut) {
    PlayInProcess game(2);
    std::vector<int> unfound{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (int k = 1; k <= 10; ++k) {
        unfound.erase(unfound.begin());
        std::vector<Box> avoid;
        for (int other : unfound)
            avoid.push_back(game.boxOf(objectName(other)));
        const auto p = pointClearOf(game.boxOf(objectName(k)), avoid, kDesignView);
        ASSERT_TRUE(p) << k;
        if (k == 10) {
            // The clock ticks in frames 60, 120, ...: find the tenth just
            // after a tick, so that another would come during the fade.
            while (game.stage().frameCount() % 60 != 1)
                game.frames(1);
        }
        game.tap(*p);
    }
    EXPECT_EQ(score, 100);
    ASSERT_TRUE(game.stage().isFading());
    ASSERT_NE(game.stage().runningLayer(), game.play) << "the evidence screen fades in";
    // The play screen lives on under the fade until it ends.
    EXPECT_FALSE(game.play->isTouchEnabled());
    EXPECT_FALSE(game.stage().timers().isScheduled(game.play, engine::TimerKey::of(&LevelsPlay::timer)));
    const Members atTheEnd = membersOf(*game.play);
    EXPECT_EQ(atTheEnd.numbers.at("scoredFinds"), 10);
    game.frames(57);
    ASSERT_TRUE(game.stage().isFading());
    const Members later = membersOf(*game.play);
    EXPECT_EQ(later.numbers.at("seconds"), atTheEnd.numbers.at("seconds"));
    EXPECT_EQ(later.numbers.at("minutes"), atTheEnd.numbers.at("minutes"));

    const auto& effects = game.heard.effects;
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "level_end.wav"), 1);
    game.frames(60);
    EXPECT_FALSE(game.stage().isFading());
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "level_end.wav"), 1);
    EXPECT_EQ(std::count(game.heard.logs.begin(), game.heard.logs.end(), "you win"), 1);
}

// The pause popup's six pictures are decoded while the play screen fades in,
// not in the frame the popup opens in: that frame took 15 to 20 ms when it
// decoded them there.
TEST(PlayPause, ThePopupsPicturesAreDecodedBeforeItFirstOpens) {
    PlayInProcess game(1);
    game.frames(60); // the fade in: the decoder works behind it
    // A loaded machine's decoding thread may lag behind the frames, which
    // run here faster than real time.
    for (int i = 0; i < 1000 && game.stage().images().pendingCount() > 0; ++i)
        game.stage().images().advanceDecoding(1);
    const std::size_t decodedBefore = game.stage().images().decodeCount();
    game.tapNode("pauseButton");
    ASSERT_NE(game.play->lastDescendantNamed("pauseFrame"), nullptr) << "the popup opened";
    EXPECT_EQ(game.stage().images().decodeCount(), decodedBefore);
    EXPECT_EQ(game.stage().images().pendingCount(), 0u);
}
