// The game rig's player, the autoplay's, on the real game in this process:
// the whole road to each case's popup, the wrong tap the dead-label
// benchmark makes on every play screen, and the end of a wait for a move
// that never comes.
#include "app/PlayerMoves.h"
#include "app/ScreenTable.h"
#include "game/Globals.h"
#include "game/LevelTable.h"
#include "game/Screens.h"
#include "rig/GameRig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using bwrig::GameRig;

// The popup of the case before stays up until the player moves on, so the screen's name and its
// button alone would end the next wait at once. Comparing the scene's serial with that of the last
// line-up, passed as `before`, makes the wait last until a new line-up scene shows its button.
// With no scene or layer running the answer is false.
bool popupShownAfter(engine::Stage& stage, std::uint64_t before) {
    const engine::Scene* scene = stage.runningScene();
    engine::Layer* layer = stage.runningLayer();
    return scene && layer && scene->serial() != before && runningScreenName(stage) == kLineUpScreen &&
           layer->lastDescendantNamed("buttonMenu");
}

} // namespace

TEST(RigPlayer, PlaysFromLaunchToEveryCasesPopup) {
    GameRig rig(BW_ASSETS);
    engine::Stage& stage = rig.stage();
    LEVEL = 0;
    stage.start(makeLoadingScene());
    PlayerMoves player;
    std::uint64_t lineUp = 0;
    for (int level = 1; level <= levels::kLevelCount; ++level) {
        // The assertion must stop the test here, since the next line uses the running scene, which
        // only a popup that was found proves to be there.
        ASSERT_TRUE(rig.playUntil(player, [&] { return popupShownAfter(stage, lineUp); }))
            << "case " << level;
        lineUp = stage.runningScene()->serial();
        EXPECT_EQ(LEVEL, level);
    }
    // After the last case's popup the player has no way on.
    EXPECT_FALSE(player.next(stage, 1));
}

// The same miss is made twice, so each screen ends at 2 * -5 = -10. That total holds for each
// screen only if showing it starts the score afresh.
TEST(RigPlayer, WrongTapOnEveryPlayScreenCostsFivePointsAndFindsNothing) {
    GameRig rig(BW_ASSETS);
    PlayerMoves player;
    MemberValues members;
    for (const bwrig::ScreenCase& screen : bwrig::kScreenCases) {
        if (screen.screen != bwrig::Screen::Play) continue;
        rig.show(screen);
        const auto miss = player.wrongTap(rig.stage());
        ASSERT_TRUE(miss) << screen.name;
        rig.perform(*miss);
        rig.perform(*miss);
        members.readFrom(*rig.stage().runningLayer());
        EXPECT_EQ(score, -10) << screen.name;
        EXPECT_EQ(members.integer("foundCount"), 0) << screen.name;
    }
}

// The first tap is only asked for, not performed, so the score of -5 comes from the second alone.
// Had the player kept the old spot, the tap would land on the moved object.
TEST(RigPlayer, WrongTapKeepsClearOfAnObjectMovedOntoItsSpot) {
    GameRig rig(BW_ASSETS);
    PlayerMoves player;
    MemberValues members;
    // The index relies on the order of the table, here and in the test below.
    rig.show(bwrig::kScreenCases[3]); // play_1
    engine::Layer& play = *rig.stage().runningLayer();
    const auto first = player.wrongTap(rig.stage());
    ASSERT_TRUE(first);
    play.lastDescendantNamed("objects[1]")->setPosition(first->front().point);
    const auto miss = player.wrongTap(rig.stage());
    ASSERT_TRUE(miss);
    rig.perform(*miss);
    members.readFrom(play);
    EXPECT_EQ(score, -5);
    EXPECT_EQ(members.integer("foundCount"), 0);
}

TEST(RigPlayer, WrongTapOnlyOnAPlayScreenThatHearsTouches) {
    GameRig rig(BW_ASSETS);
    PlayerMoves player;
    rig.show(bwrig::kScreenCases[14]); // evidence
    EXPECT_FALSE(player.wrongTap(rig.stage()));
    rig.show(bwrig::kScreenCases[13]); // pause_popup
    EXPECT_FALSE(player.wrongTap(rig.stage()));
}

TEST(RigPlayer, GivesUpWithOneLineAfterAMinuteWithoutAMove) {
    GameRig rig(BW_ASSETS);
    // The last case's line-up: its popup's next button leads nowhere.
    constexpr bwrig::ScreenCase kLastLineUp{"line_up_10", bwrig::Screen::LineUp, levels::kLevelCount, 300,
                                            bwrig::kForever};
    rig.show(kLastLineUp);
    PlayerMoves player;
    // Counted from after the show, so that only the frames of the wait are compared: 60 * 60 =
    // 3600, a minute at 60 frames a second.
    const std::uint64_t before = rig.stage().frameCount();
    testing::internal::CaptureStderr();
    // The condition never holds, so only giving up can end this.
    const bool done = rig.playUntil(player, [] { return false; });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(done);
    EXPECT_EQ(rig.stage().frameCount() - before, 60u * 60u);
    EXPECT_EQ(err, "game rig: stuck on " + std::string(kLineUpScreen) + " at frame " +
                       std::to_string(rig.stage().frameCount()) + ": a minute of game time with no move\n");
}
