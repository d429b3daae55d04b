// Real play-throughs of the game's cases through the harness: the play
// screen's layout as its `nodes` record shows it, tap points worked out from
// the boxes there, and the scripts that finish a search, solve the evidence
// and reach the line-up's popup. Each piece of script is text; the tests put
// the pieces together and add their own checks between them.
#pragma once

#include "tests/support/Harness.h"
#include "tests/support/Nodes.h"
#include "tests/support/Script.h"

#include <optional>
#include <string>
#include <vector>

namespace bwtest {

// --- the play screen's clock ---

// Launched with --level N, the loading screen builds the play screen in
// frame 607 under a 1.0 s fade; from frame 667 on it hears touches, and its
// clock ticks every second from the build on.
inline constexpr int kPlayBuiltFrame = kLoadingHandOverFrame;
// Built, fading in, the clock at 00:00: where its layout is read.
inline constexpr int kPlayLayoutFrame = 636;
// From launch until the play screen answers taps, with a few frames to spare.
inline constexpr int kPlayReadyFrame = 672;
// From the tap on the line-up's next button until the next level's play
// screen answers taps: the fade, the loading screen, the fade.
inline constexpr int kNextToPlayFrames = 672;
// A 1 s fade and a little.
inline constexpr int kFadeFrames = 66;
// The line-up's popup comes 4 s after the line-up was built.
inline constexpr int kPopupFrames = 240;
// The evidence screen's next button shows 8 s after the glass reached the
// evidence.
inline constexpr int kNextButtonFrames = 480;

std::vector<std::string> levelArgs(int level, View v);

// --- the play screen's layout ---

inline std::string objectName(int k) { return "objects[" + std::to_string(k) + "]"; }
inline std::string iconName(int k) { return "panelIcons[" + std::to_string(k) + "]"; }

// The `nodes` record of the play screen of a level just after its build,
// from a run of h; the layout does not depend on how the screen was reached.
Json playLayout(Harness& h, int level, View v, const std::vector<std::string>& extraArgs = {});
// The same from a harness of its own, kept per test process.
const Json& playLayout(int level, View v);

// Object k's box; a failure, and an empty box, when it is not there.
inline Box objectBox(const Json& layout, int k) { return boxOf(layout, objectName(k)); }

// The play area: taps here are searched against the objects; the bands
// below and above it are not.
Box playArea(View v);

// Room kept from every edge that matters, so that the float the game reads
// back from the script is on the same side of it.
inline constexpr double kTapMargin = 0.25;

// A point in the box `target` (or anywhere, when none), inside the play
// area, and clear of every box in `avoid`; the one nearest the middle of
// what is allowed. Nothing when there is no such point.
std::optional<Point> pointClearOf(const std::optional<Box>& target, const std::vector<Box>& avoid, View v);

// Where to tap object k so that it, and none of the objects `others`, is
// hit.
std::optional<Point> tapPointFor(const Json& layout, int k, const std::vector<int>& others, View v);
// The objects but k.
std::vector<int> othersThan(int k);
// A tap point for each object of `order`, clear of the objects after it,
// which are still unfound when it is tapped.
std::vector<std::optional<Point>> tapPointsInOrder(const Json& layout, const std::vector<int>& order, View v);

// Where to tap object k when the objects before it are found: the middle of
// the part of its box in the play area (level 7's objects 9 and 10 reach
// into it only from the top band); a failure when that is on a button.
// Where objects overlap, a tap finds the lowest-numbered unfound one: the
// one aimed at.
Point findTapPoint(const Json& layout, int k, View v);

// A point of bare background in the play area (in `within`, when given),
// outside every object's box.
std::optional<Point> bareSpot(const Json& layout, View v, const std::optional<Box>& within = std::nullopt);

// The first point, from the play area's lower left corner on, outside every
// object and button: a tap there is a wrong tap.
Point wrongTapPoint(const Json& layout, View v);

// --- play-throughs ---

// Finishes the running play screen's search: `wrongTaps` wrong taps first
// (5 points each), then the ten objects in their order (10 each), 4 frames
// apart. The score at the end is 100 - 5 x wrongTaps. Ends as the tenth find
// starts the fade to the evidence screen.
std::string finishSearch(int level, int wrongTaps, View v);

// From launch with --level N until the evidence screen answers touches;
// with soundOff, the play screen's sound button is switched off first.
std::string playLevelToEvidence(int level, int wrongTaps, View v, bool soundOff = false);

// The grip and the target of the evidence screen, in design coordinates.
inline constexpr float kGripX = 759, kGripY = 164;
inline constexpr float kTargetX = 549, kTargetY = 421;

// Picks the glass up by its grip, drags it onto the evidence and lets go.
// The glass reaches the evidence with the second move.
std::string dragGlassOntoEvidence(View v);

// On a ready evidence screen: the glass onto the evidence, the wait for the
// next button, the tap on it, and the fade to the line-up.
std::string solveEvidence(View v);

// From launch with --level N until the line-up's popup is up.
std::string playCaseToPopup(int level, int wrongTaps, View v, bool soundOff = false);

// The sound as a test's parameter: on, or switched off on the play screen
// before the search.
struct SoundCase {
    const char* name;
    bool soundOff;
};
inline constexpr SoundCase kSoundOnAndOff[] = {{"SoundOn", false}, {"SoundOff", true}};

} // namespace bwtest
