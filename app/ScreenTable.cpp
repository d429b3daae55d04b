#include "app/ScreenTable.h"

namespace {

// The nodes a finger aims at on each screen: its buttons, and on the play
// screen the objects and the pause popup's buttons too.
constexpr std::string_view kLoadingTargets[] = {"progressBar", "percentLabel", "barFrame"};
constexpr std::string_view kHomeTargets[] = {"playButton", "soundButton", "moreButton"};
constexpr std::string_view kLevelSelectTargets[] = {"levelButtons[1]",  "levelButtons[2]", "levelButtons[3]",
                                                    "levelButtons[4]",  "levelButtons[5]", "levelButtons[6]",
                                                    "levelButtons[7]",  "levelButtons[8]", "levelButtons[9]",
                                                    "levelButtons[10]", "homeButton",      "moreButton"};
constexpr std::string_view kPlayTargets[] = {"pauseButton", "soundButton", "hintButton", "resumeItem",
                                             "restartItem", "homeItem",    "objects[1]", "objects[2]",
                                             "objects[3]",  "objects[4]",  "objects[5]", "objects[6]",
                                             "objects[7]",  "objects[8]",  "objects[9]", "objects[10]"};
constexpr std::string_view kEvidenceTargets[] = {"magnifierSpot", "magnifier", "evidenceSpot", "evidenceItem",
                                                 "nextButton"};
constexpr std::string_view kLineUpTargets[] = {"homeButton", "restartButton", "nextButton", "criminal"};

} // namespace

// The node budgets: the play screen's touch-down can open the pause popup
// (background, frame, title, menu and three buttons), spend a hint (its
// effect) and find an object (the "+10" and the find's effect) all at once.
// The line-up's timer builds its popup once: background, title, three
// stars, the menu and its three buttons. Nothing else makes nodes after the
// build.
const ScreenFacts kScreens[kScreenCount] = {
    {"LoadingScreen", WayOn::Wait, "", kLoadingTargets, {0, 0}},
    {"HelloWorld", WayOn::TapOnward, "playButton", kHomeTargets, {0, 0}},
    {"Levels", WayOn::PickLevel, "levelButtons", kLevelSelectTargets, {0, 0}},
    {kPlayScreen, WayOn::FindObjects, "", kPlayTargets, {7 + 1 + 2, 0}},
    {"Avidance", WayOn::DragGlass, "nextButton", kEvidenceTargets, {0, 0}},
    {kLineUpScreen, WayOn::NextCase, "nextButton", kLineUpTargets, {0, 9}},
};

const ScreenFacts* screenNamed(std::string_view name) {
    for (const ScreenFacts& screen : kScreens)
        if (screen.name == name) return &screen;
    return nullptr;
}

std::optional<std::size_t> screenIndex(std::string_view name) {
    const ScreenFacts* screen = screenNamed(name);
    if (!screen) return std::nullopt;
    return static_cast<std::size_t>(screen - kScreens);
}
