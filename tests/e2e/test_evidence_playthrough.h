// Real play-throughs of a case for the tests of the evidence and line-up
// screens: the search of a level finished by taps computed from the play
// screen's own node boxes, the glass dragged onto the evidence, and the way
// on to the line-up's popup. Each piece is script text; the tests put the
// pieces together and add their own checks between them.
#pragma once

#include "Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace casetest {

using bwtest::Json;

struct View {
    int width = 1024;
    int height = 768;

    std::string arg() const { return std::to_string(width) + "x" + std::to_string(height); }
    float sx() const { return static_cast<float>(width) / 1024; }
    float sy() const { return static_cast<float>(height) / 768; }
    // A design point of the 1024 x 768 layout on this view.
    std::pair<float, float> at(float x, float y) const { return {x * sx(), y * sy()}; }
};

inline const View kDesignView{1024, 768};
inline const View kWideView{1280, 720};

// The game's clock: the trace counts frames of 1/60 s.
inline std::string waitFrames(int frames) {
    char line[64];
    std::snprintf(line, sizeof line, "wait %.6f\n", frames / 60.0);
    return line;
}
inline std::string waitSeconds(double seconds) { return waitFrames(static_cast<int>(seconds * 60 + 0.5)); }

inline std::string command(const char* verb, float x, float y) {
    char line[96];
    std::snprintf(line, sizeof line, "%s %.4f %.4f\n", verb, x, y);
    return line;
}
inline std::string command(const char* verb, std::pair<float, float> p) {
    return command(verb, p.first, p.second);
}

// From launch with --level N (loading screen, then its 1 s fade) until the
// play screen answers taps.
inline constexpr int kLaunchToPlayFrames = 672;
// From the tap on the line-up's next button until the next level's play
// screen answers taps: the fade, the loading screen, the fade.
inline constexpr int kNextToPlayFrames = 672;
// A 1 s fade and a little.
inline constexpr int kFadeFrames = 66;
// The line-up's popup comes 4 s after the line-up was built.
inline constexpr int kPopupFrames = 240;
// The evidence screen's next button shows 8 s after the glass reached
// the evidence.
inline constexpr int kNextButtonFrames = 480;

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    bool contains(double px, double py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};

inline Box boxOf(const Json& nodes, const std::string& name) {
    const Json* node = bwtest::nodeNamed(nodes, name);
    if (!node) {
        ADD_FAILURE() << "no node " << name;
        return {};
    }
    const Json& b = node->at("box");
    return {b[0].get<double>(), b[1].get<double>(), b[2].get<double>(), b[3].get<double>()};
}

// The play screen of a level as its "nodes" record shows it, from a run that
// starts on that level; the layout does not depend on how the screen was
// reached. Kept per test process.
inline const Json& playLayout(int level, const View& view) {
    static std::map<std::pair<int, std::string>, Json> layouts;
    const auto key = std::make_pair(level, view.arg());
    if (auto it = layouts.find(key); it != layouts.end()) return it->second;
    bwtest::Harness h;
    const bwtest::RunResult r = h.run(waitFrames(kLaunchToPlayFrames) + "nodes\n",
                                      {"--level", std::to_string(level), "--size", view.arg()});
    const auto records = r.all("nodes");
    if (r.status != 0 || records.size() != 1 || records[0].value("screen", "") != "LevelsPlay") {
        ADD_FAILURE() << "no play screen of level " << level << ": " << r.stderrText;
        return layouts[key] = Json::object();
    }
    return layouts[key] = records[0];
}

// Taps of the search land only in the play area, between the bottom and top
// bands and inside the view's edges.
struct PlayArea {
    double left, right, bottom, top;
    explicit PlayArea(const View& v) : left(0), right(v.width), bottom(90.0 * v.sy()), top(630.0 * v.sy()) {}
};

// A point in the play area outside every object and button: a tap there is
// a wrong tap.
inline std::pair<float, float> wrongTapPoint(const Json& layout, const View& view) {
    const PlayArea area(view);
    auto occupied = [&](double x, double y) {
        for (const Json& n : layout.at("nodes")) {
            const std::string name = n.value("name", "");
            if (name.rfind("objects[", 0) != 0 && name != "hintButton" && name != "pauseButton" &&
                name != "soundButton")
                continue;
            const Json& b = n.at("box");
            const Box box{b[0].get<double>() - 2, b[1].get<double>() - 2, b[2].get<double>() + 4,
                          b[3].get<double>() + 4};
            if (box.contains(x, y)) return true;
        }
        return false;
    };
    for (double y = area.bottom + 10; y < area.top - 10; y += 7)
        for (double x = area.left + 10; x < area.right - 10; x += 7)
            if (!occupied(x, y)) return {static_cast<float>(x), static_cast<float>(y)};
    ADD_FAILURE() << "no free point in the play area";
    return {0, 0};
}

// A point of object k's box inside the play area: the middle of the part of
// the box that lies there (level 7's objects 9 and 10 reach into it only
// from the top band).
inline std::pair<float, float> findTapPoint(const Json& layout, const View& view, int k) {
    const Box box = boxOf(layout, "objects[" + std::to_string(k) + "]");
    const PlayArea area(view);
    const double x0 = std::max(box.x, area.left + 1), x1 = std::min(box.x + box.w, area.right - 1);
    const double y0 = std::max(box.y, area.bottom + 1), y1 = std::min(box.y + box.h, area.top - 1);
    if (x0 > x1 || y0 > y1) ADD_FAILURE() << "object " << k << " cannot be tapped in the play area";
    for (const char* button : {"hintButton", "pauseButton", "soundButton"})
        if (boxOf(layout, button).contains((x0 + x1) / 2, (y0 + y1) / 2))
            ADD_FAILURE() << "object " << k << "'s tap point is on " << button;
    return {static_cast<float>((x0 + x1) / 2), static_cast<float>((y0 + y1) / 2)};
}

// Finishes the running play screen's search: `wrongTaps` wrong taps first
// (5 points each), then the ten objects in their order (10 each), 0.1 s
// apart. The score at the end is 100 - 5 x wrongTaps. Ends as the tenth find
// starts the fade to the evidence screen.
inline std::string finishSearch(int level, int wrongTaps, const View& view) {
    const Json& layout = playLayout(level, view);
    if (!layout.contains("nodes")) return "";
    std::string script;
    const auto miss = wrongTapPoint(layout, view);
    for (int i = 0; i < wrongTaps; ++i)
        script += command("tap", miss) + waitFrames(4);
    for (int k = 1; k <= 10; ++k) {
        script += command("tap", findTapPoint(layout, view, k));
        if (k < 10) script += waitFrames(4);
    }
    return script;
}

// From launch with --level N until the evidence screen answers touches.
inline std::string playLevelToEvidence(int level, int wrongTaps, const View& view) {
    return waitFrames(kLaunchToPlayFrames) + finishSearch(level, wrongTaps, view) + waitFrames(kFadeFrames);
}

// The grip and the target of the evidence screen, in design coordinates.
inline constexpr float kGripX = 759, kGripY = 164;
inline constexpr float kTargetX = 549, kTargetY = 421;

// Picks the glass up by its grip, drags it onto the evidence and lets go.
// The glass reaches the evidence with the second move.
inline std::string dragGlassOntoEvidence(const View& view) {
    return command("down", view.at(kGripX, kGripY)) + waitFrames(1) + command("move", view.at(650, 300)) +
           waitFrames(1) + command("move", view.at(kTargetX, kTargetY)) + waitFrames(1) +
           command("up", view.at(kTargetX, kTargetY)) + waitFrames(1);
}

// On a ready evidence screen: the glass onto the evidence, the wait for the
// next button, the tap on it, and the fade to the line-up.
inline std::string solveEvidence(const View& view) {
    return dragGlassOntoEvidence(view) + waitFrames(kNextButtonFrames + 2) + "tapnode nextButton\n" +
           waitFrames(kFadeFrames);
}

// From launch with --level N until the line-up's popup is up.
inline std::string playCaseToPopup(int level, int wrongTaps, const View& view) {
    return playLevelToEvidence(level, wrongTaps, view) + solveEvidence(view) +
           waitFrames(kPopupFrames - kFadeFrames + 2);
}

inline std::vector<std::string> launchArgs(int level, const View& view) {
    return {"--level", std::to_string(level), "--size", view.arg()};
}

// A field of a node in a "nodes" record; null (and a failure) when the node
// is not there.
inline Json nodeField(const Json& nodes, const std::string& name, const char* key) {
    const Json* node = bwtest::nodeNamed(nodes, name);
    if (!node) {
        ADD_FAILURE() << "no node " << name << " on " << nodes.value("screen", "?");
        return nullptr;
    }
    return node->value(key, Json());
}

// The number a record holds under key.
inline double num(const Json& record, const char* key) { return record.at(key).get<double>(); }

} // namespace casetest
