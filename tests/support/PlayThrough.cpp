/*
 * Finds where to tap on a level's play screen and writes the script text that plays the level
 * through. A first run of the game gives the layout, the point finders choose places from its
 * boxes, and the script builders turn these into taps and waits. Points hold only for the level
 * and view of the layout they came from. The script pieces join in a fixed order, search,
 * evidence, popup, and each counts its waits from where the one before ended.
 */
#include "tests/support/PlayThrough.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace bwtest {

std::vector<std::string> levelArgs(int level, View v) {
    return {"--level", std::to_string(level), "--size", v.arg()};
}

Json playLayout(Harness& h, int level, View v, const std::vector<std::string>& extraArgs) {
    std::vector<std::string> args = levelArgs(level, v);
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    const RunResult r = h.run(waitFrames(kPlayLayoutFrame) + "nodes\n", args);
    EXPECT_EQ(r.status, 0) << "the play screen of level " << level << ": " << r.stderrText;
    const auto records = r.all("nodes");
    EXPECT_EQ(records.size(), 1u);
    // The empty node list lets callers read "nodes" without a throw after the failure;
    // finishSearch tests for it.
    if (records.empty()) return Json::object({{"nodes", Json::array()}});
    EXPECT_EQ(records[0].value("screen", ""), "LevelsPlay");
    return records[0];
}

const Json& playLayout(int level, View v) {
    // The game runs once for each level and view size, and later calls share the layout. A
    // std::map does not move its entries, so references given out stay valid as others are added.
    static std::map<std::pair<int, std::string>, Json> layouts;
    const auto key = std::make_pair(level, v.arg());
    if (auto it = layouts.find(key); it != layouts.end()) return it->second;
    Harness h;
    return layouts[key] = playLayout(h, level, v);
}

// The full width, and the design heights 90 to 630 scaled to the view: at sy = 0.5, from 45 to
// 315.
Box playArea(View v) { return {0, 90.0 * v.sy(), static_cast<double>(v.width), 630.0 * v.sy()}; }

// The candidate nearest the middle of the target's part in the play area (of the whole area
// without a target) that keeps kTapMargin from the region's edges and from each box to avoid.
std::optional<Point> pointClearOf(const std::optional<Box>& target, const std::vector<Box>& avoid, View v) {
    const Box area = playArea(v);
    Box region = area;
    if (target)
        region = {std::max(area.x0, target->x0), std::max(area.y0, target->y0), std::min(area.x1, target->x1),
                  std::min(area.y1, target->y1)};
    // Too small to keep the margin on both sides. A target outside the play area ends here as
    // well, as its overlap has a negative size.
    if (region.x1 - region.x0 <= 2 * kTapMargin || region.y1 - region.y0 <= 2 * kTapMargin)
        return std::nullopt;

    // A fine grid, plus the lines just beyond the edges of the boxes to
    // avoid, where a narrow free strip would start.
    std::vector<double> xs, ys;
    // 96 steps make 97 lines each way: a region 192 wide is tried every 2 units.
    constexpr int kSteps = 96;
    for (int i = 0; i <= kSteps; ++i) {
        xs.push_back(region.x0 + (region.x1 - region.x0) * i / kSteps);
        ys.push_back(region.y0 + (region.y1 - region.y0) * i / kSteps);
    }
    // Two margins out, since nearOrInside still counts a point exactly one margin away as near.
    // Lines that fall outside the region are dropped by holdsWell below.
    for (const Box& b : avoid) {
        for (double x : {b.x0 - 2 * kTapMargin, b.x1 + 2 * kTapMargin})
            xs.push_back(x);
        for (double y : {b.y0 - 2 * kTapMargin, b.y1 + 2 * kTapMargin})
            ys.push_back(y);
    }
    const Point middle = region.centre();
    std::optional<Point> best;
    double bestDistance = 0;
    for (double x : xs)
        for (double y : ys) {
            const Point p{x, y};
            if (!region.holdsWell(p, kTapMargin)) continue;
            if (std::any_of(avoid.begin(), avoid.end(),
                            [&](const Box& b) { return b.nearOrInside(p, kTapMargin); }))
                continue;
            const double d = std::hypot(p.x - middle.x, p.y - middle.y);
            if (!best || d < bestDistance) {
                best = p;
                bestDistance = d;
            }
        }
    return best;
}

std::optional<Point> tapPointFor(const Json& layout, int k, const std::vector<int>& others, View v) {
    std::vector<Box> avoid;
    for (int other : others)
        if (other != k) avoid.push_back(objectBox(layout, other));
    return pointClearOf(objectBox(layout, k), avoid, v);
}

std::vector<int> othersThan(int k) {
    std::vector<int> out;
    for (int i = 1; i <= 10; ++i)
        if (i != k) out.push_back(i);
    return out;
}

// Each object has to avoid only those not yet found: for the order 3, 1, 2, object 3 keeps clear
// of 1 and 2, object 1 of 2, and object 2 of none. An entry is empty where no such point exists.
std::vector<std::optional<Point>> tapPointsInOrder(const Json& layout, const std::vector<int>& order,
                                                   View v) {
    std::vector<std::optional<Point>> points;
    std::vector<int> unfound = order;
    for (int k : order) {
        unfound.erase(std::find(unfound.begin(), unfound.end(), k));
        points.push_back(tapPointFor(layout, k, unfound, v));
    }
    return points;
}

std::optional<Point> bareSpot(const Json& layout, View v, const std::optional<Box>& within) {
    std::vector<Box> avoid;
    for (int k = 1; k <= 10; ++k)
        avoid.push_back(objectBox(layout, k));
    return pointClearOf(within, avoid, v);
}

namespace {

const char* const kPlayButtons[] = {"hintButton", "pauseButton", "soundButton"};

} // namespace

// Other objects are not avoided here, unlike in tapPointFor. With nothing to avoid, the grid's
// 48th step wins: the exact middle of the object's part in the play area.
Point findTapPoint(const Json& layout, int k, View v) {
    const auto p = pointClearOf(objectBox(layout, k), {}, v);
    if (!p) {
        ADD_FAILURE() << "object " << k << " cannot be tapped in the play area";
        return objectBox(layout, k).centre();
    }
    for (const char* button : kPlayButtons)
        if (boxOf(layout, button).contains(*p))
            ADD_FAILURE() << "object " << k << "'s tap point is on " << button;
    return *p;
}

Point wrongTapPoint(const Json& layout, View v) {
    const Box area = playArea(v);
    auto occupied = [&](Point p) {
        for (const Json& n : layout.at("nodes")) {
            const std::string name = n.value("name", "");
            // Only the objects and the three buttons block a point; rfind at position 0 tests for
            // the prefix. Other nodes may lie under the tap.
            if (name.rfind("objects[", 0) != 0 &&
                std::none_of(std::begin(kPlayButtons), std::end(kPlayButtons),
                             [&](const char* b) { return name == b; }))
                continue;
            if (boxOf(n).nearOrInside(p, 2)) return true;
        }
        return false;
    };
    // Goes row by row from the top left and takes the first free point, so one layout always gives
    // the same answer.
    for (double y = area.y0 + 10; y < area.y1 - 10; y += 7)
        for (double x = area.x0 + 10; x < area.x1 - 10; x += 7)
            if (!occupied({x, y})) return {x, y};
    ADD_FAILURE() << "no free point in the play area";
    return {0, 0};
}

std::string finishSearch(int level, int wrongTaps, View v) {
    const Json& layout = playLayout(level, v);
    if (layout.at("nodes").empty()) return "";
    std::string script;
    const Point miss = wrongTapPoint(layout, v);
    // All the wrong taps go to the same point.
    for (int i = 0; i < wrongTaps; ++i)
        script += tapLine(miss) + waitFrames(4);
    for (int k = 1; k <= 10; ++k) {
        script += tapLine(findTapPoint(layout, k, v));
        // No wait after the tenth tap, so the caller's wait counts from it.
        if (k < 10) script += waitFrames(4);
    }
    return script;
}

std::string playLevelToEvidence(int level, int wrongTaps, View v, bool soundOff) {
    std::string script = waitFrames(kPlayReadyFrame);
    if (soundOff) script += tapNodeLine("soundButton") + waitFrames(2);
    return script + finishSearch(level, wrongTaps, v) + waitFrames(kFadeFrames);
}

// The lift repeats the place of the last move, with a frame between the steps so that the game
// sees each one.
std::string dragGlassOntoEvidence(View v) {
    const Point target = v.at(kTargetX, kTargetY);
    return touchLine("down", v.at(kGripX, kGripY)) + waitFrames(1) + touchLine("move", v.at(650, 300)) +
           waitFrames(1) + touchLine("move", target) + waitFrames(1) + touchLine("up", target) +
           waitFrames(1);
}

std::string solveEvidence(View v) {
    return dragGlassOntoEvidence(v) + waitFrames(kNextButtonFrames + 2) + tapNodeLine("nextButton") +
           waitFrames(kFadeFrames);
}

// solveEvidence has already waited kFadeFrames after its tap on nextButton, so only the rest is
// added: kPopupFrames + 2 from that tap in all.
std::string playCaseToPopup(int level, int wrongTaps, View v, bool soundOff) {
    return playLevelToEvidence(level, wrongTaps, v, soundOff) + solveEvidence(v) +
           waitFrames(kPopupFrames - kFadeFrames + 2);
}

} // namespace bwtest
