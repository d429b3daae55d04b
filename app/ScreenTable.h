// The six screens as the harness's players know them: the class name the
// trace reports, how a player gets on from each, the nodes the monkey's
// finger aims at and how many nodes each may make after its build. The
// autoplay and the monkey read this one table, so that a screen added or
// renamed is added or renamed once.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

// The two screens the players look at more closely than the others.
inline constexpr std::string_view kPlayScreen = "LevelsPlay"; // the search, its pause popup
inline constexpr std::string_view kLineUpScreen = "Level1_2"; // the arrest, its level-complete popup

// How a player gets on from a screen.
enum class WayOn {
    Wait,        // the loading screen fills its bar by itself
    TapOnward,   // a tap on the onward button
    PickLevel,   // a tap on the case's button, the onward array's element
    FindObjects, // the play screen: every object found
    DragGlass,   // the evidence: the glass dragged onto it, then the onward button
    NextCase,    // the line-up's popup: the onward button, but for after the last case
};

// The most nodes one touch can add to a screen, and the nodes its timers
// add by themselves (once), by its design.
struct NodeBudget {
    int perTouch;
    int byTimers;
};

struct ScreenFacts {
    std::string_view name; // the screen's class name
    WayOn wayOn;
    std::string_view onward; // the node (or array) a player taps to go on; empty for none
    std::span<const std::string_view> targets;
    NodeBudget nodes;
};

inline constexpr std::size_t kScreenCount = 6;
// In the order the game first shows them.
extern const ScreenFacts kScreens[kScreenCount];

// The screen called name, or nothing when none of the six is.
const ScreenFacts* screenNamed(std::string_view name);
// Its place in kScreens.
std::optional<std::size_t> screenIndex(std::string_view name);
