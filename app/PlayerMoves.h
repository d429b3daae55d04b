// What a player does on each screen, worked out the way a player would: from
// what the running screen shows. Points come from the nodes' boxes (nodes
// are found by their member names), and a move is only offered when the
// screen is ready for it: no fade running, the popup shown, the button
// opaque. The autoplay plays the whole road with these moves; the monkey
// mixes them into its random touches.
#pragma once

#include "app/Gesture.h"
#include "app/ScreenTable.h"
#include "engine/Layer.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Stage;
}

// The running screen's class name; empty when nothing runs.
std::string_view runningScreenName(const engine::Stage& stage);

// The bounding box of the node called name that is drawn last, in the
// layer's (the screen's) coordinates.
std::optional<engine::Rect> boxOf(engine::Layer& layer, std::string_view name);
// Drawn and not collapsed: a popup's button a finger can use.
bool isShown(const engine::Node& node);

// "objects[3]": the harness's name of an array element, counted from 1.
std::string elementName(std::string_view array, int k);

// A screen's own numbers and flags, read through its dumpMembers.
class MemberValues : public engine::MemberWriter {
public:
    void readFrom(const engine::Layer& layer);
    // Ints, and bools as 0 or 1.
    std::optional<int> integer(std::string_view name) const;
    std::span<const int> array(std::string_view name) const;

    void add(std::string_view name, int value) override;
    void add(std::string_view name, bool value) override;
    void add(std::string_view, float) override {}
    void add(std::string_view, engine::Point) override {}
    void add(std::string_view name, std::span<const int> values) override;

private:
    std::vector<std::pair<std::string, int>> integers_;
    std::vector<std::pair<std::string, std::vector<int>>> arrays_;
    std::size_t arraysUsed_ = 0;
};

// A point inside target and inside the open rectangle area, outside every
// box of avoid (edges included, as the game's tests include them). Of the
// free cells that the boxes' edges cut the target into, it takes the middle
// of the widest, so it keeps as far from every edge as the layout allows;
// nothing when no free cell is at least a pixel wide.
std::optional<engine::Point> freePoint(const engine::Rect& target, const engine::Rect& area,
                                       const std::vector<engine::Rect>& avoid);

// How fast the player's fingers go.
struct PlayerPace {
    int holdFrames = 1;    // frames between a tap's down and up
    int dragMoves = 12;    // moves of the glass from the grip to the evidence
    int framesPerMove = 1; // frames between two moves of a drag
};

class PlayerMoves {
public:
    explicit PlayerMoves(PlayerPace pace = {}) : pace_(pace) {}

    // The move a player makes now, or nothing while the screen leaves them
    // nothing to do (a fade, the loading bar, the glass's sweep, the arrest
    // scene, the last case's popup). level is the case to pick in the
    // level select.
    std::optional<Gesture> next(engine::Stage& stage, int level);

    // The play screen: a tap that finds one object, the lowest-numbered that
    // can be tapped alone. Nothing when none is left to find.
    std::optional<Gesture> findObject(engine::Layer& play);

    // The play screen: the hint button pressed and, framesBetween frames
    // (at least 1) after it is let go, a tap that finds the object the hint
    // points at, the lowest-numbered not found, while it swells. Nothing
    // while the screen hears no touches or has no object left to find.
    std::optional<Gesture> hintThenFind(engine::Stage& stage, int framesBetween);

    // The play screen: a tap in the play area on no object and no button,
    // a wrong tap, in the middle of the widest free part of the area.
    // Nothing while the screen hears no touches or has no free spot.
    std::optional<Gesture> wrongTap(engine::Stage& stage);

private:
    std::optional<Gesture> tapNode(engine::Layer& layer, std::string_view name) const;
    std::optional<Gesture> onPlay(engine::Stage& stage, engine::Layer& play);
    std::optional<Gesture> onEvidence(engine::Layer& evidence, std::string_view onward);
    std::optional<Gesture> onLineUp(engine::Layer& lineUp, std::string_view onward);
    Gesture drag(engine::Point from, engine::Point to) const;

    PlayerPace pace_;
    MemberValues members_;
};
