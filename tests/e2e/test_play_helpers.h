// Shared by the play screen's tests: the view sizes, the script lines, the
// boxes of the `nodes` record and the tap points worked out from them.
#pragma once

#include "Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace playtest {

using bwtest::Harness;
using bwtest::Json;
using bwtest::nodeNamed;
using bwtest::RunResult;

// The loading screen builds the play screen in frame 607 (10.12 s) under a
// 1.0 s fade; from frame 667 on it hears touches, and its clock ticks every
// second from the build on.
inline constexpr int kPlayBuiltFrame = 607;
inline constexpr double kPlayScreenBuilt = 10.6; // built, fading in, clock at 00:00
inline constexpr double kPlayScreenReady = 11.2; // fade over: taps reach the screen

struct ViewSize {
    int width;
    int height;
    float scaleX() const { return static_cast<float>(width) / 1024; }
    float scaleY() const { return static_cast<float>(height) / 768; }
    std::string arg() const { return std::to_string(width) + "x" + std::to_string(height); }
};
inline constexpr ViewSize kDesignView{1024, 768};
inline constexpr ViewSize kWideView{1280, 720};

struct Point {
    double x;
    double y;
};

// A node's bounding box in the screen's coordinates, edges included.
struct Box {
    double x0, y0, x1, y1;
    bool contains(Point p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    // Inside with room to spare on every side.
    bool holdsWell(Point p, double margin) const {
        return p.x >= x0 + margin && p.x <= x1 - margin && p.y >= y0 + margin && p.y <= y1 - margin;
    }
    bool nearOrInside(Point p, double margin) const {
        return p.x >= x0 - margin && p.x <= x1 + margin && p.y >= y0 - margin && p.y <= y1 + margin;
    }
    Point centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
};

inline Box boxOf(const Json& node) {
    const Json& b = node.at("box");
    const double x = b[0].get<double>(), y = b[1].get<double>();
    return {x, y, x + b[2].get<double>(), y + b[3].get<double>()};
}

inline std::string objectName(int k) { return "objects[" + std::to_string(k) + "]"; }
inline std::string iconName(int k) { return "panelIcons[" + std::to_string(k) + "]"; }

inline Box objectBox(const Json& nodesRecord, int k) {
    const Json* node = nodeNamed(nodesRecord, objectName(k));
    EXPECT_NE(node, nullptr) << objectName(k);
    return node ? boxOf(*node) : Box{0, 0, 0, 0};
}

// The play area: taps here are searched against the objects.
inline Box playArea(ViewSize v) {
    return {0, 90.0 * v.scaleY(), static_cast<double>(v.width), 630.0 * v.scaleY()};
}

// Room kept from every edge that matters, so that the float the game reads
// back from the script is on the same side of it.
inline constexpr double kTapMargin = 0.25;

// A point in the box `target` (or anywhere, when none), inside the play
// area, and clear of every box in `avoid`; the one nearest the middle of
// what is allowed. Nothing when there is no such point.
inline std::optional<Point> pointClearOf(const std::optional<Box>& target, const std::vector<Box>& avoid,
                                         ViewSize v) {
    const Box area = playArea(v);
    Box region = area;
    if (target)
        region = {std::max(area.x0, target->x0), std::max(area.y0, target->y0), std::min(area.x1, target->x1),
                  std::min(area.y1, target->y1)};
    if (region.x1 - region.x0 <= 2 * kTapMargin || region.y1 - region.y0 <= 2 * kTapMargin)
        return std::nullopt;

    // A fine grid, plus the lines just beyond the edges of the boxes to
    // avoid, where a narrow free strip would start.
    std::vector<double> xs, ys;
    constexpr int kSteps = 96;
    for (int i = 0; i <= kSteps; ++i) {
        xs.push_back(region.x0 + (region.x1 - region.x0) * i / kSteps);
        ys.push_back(region.y0 + (region.y1 - region.y0) * i / kSteps);
    }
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

// Where to tap object k so that it, and no other object still unfound, is hit.
inline std::optional<Point> tapPointFor(const Json& nodesRecord, int k, const std::vector<int>& otherUnfound,
                                        ViewSize v) {
    std::vector<Box> avoid;
    for (int other : otherUnfound)
        if (other != k) avoid.push_back(objectBox(nodesRecord, other));
    return pointClearOf(objectBox(nodesRecord, k), avoid, v);
}

// A spot of bare background in the play area, outside every object's box.
inline std::optional<Point> bareSpot(const Json& nodesRecord, ViewSize v) {
    std::vector<Box> avoid;
    for (int k = 1; k <= 10; ++k)
        if (nodeNamed(nodesRecord, objectName(k))) avoid.push_back(objectBox(nodesRecord, k));
    return pointClearOf(std::nullopt, avoid, v);
}

// --- script lines ---

inline std::string waitLine(double seconds) {
    char line[64];
    std::snprintf(line, sizeof line, "wait %.6f\n", seconds);
    return line;
}

inline std::string tapLine(Point p) {
    char line[96];
    std::snprintf(line, sizeof line, "tap %.6f %.6f\n", p.x, p.y);
    return line;
}

inline std::string tapNodeLine(const std::string& name) { return "tapnode " + name + "\n"; }

// --- trace ---

inline int countEffects(const RunResult& r, const std::string& file) {
    int n = 0;
    for (const Json& e : r.all("effect"))
        if (e.at("file") == file) ++n;
    return n;
}

inline int countLogs(const RunResult& r, const std::string& text) {
    const auto lines = r.logTexts("Bramblewick");
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

inline std::vector<Json> storeSets(const RunResult& r) {
    std::vector<Json> out;
    for (const Json& s : r.all("store"))
        if (s.at("op") == "set") out.push_back(s);
    return out;
}

// Every node of a `nodes` record with this name, in drawing order.
inline std::vector<Json> nodesNamed(const Json& nodesRecord, const std::string& name) {
    std::vector<Json> out;
    for (const Json& n : nodesRecord.at("nodes"))
        if (n.at("name") == name) out.push_back(n);
    return out;
}

// What happened to the sound from a frame on, as short words: "effect
// Hints.wav", "effects stop", "music play Start.mp3 loop", "music stop".
inline std::vector<std::string> soundEvents(const RunResult& r, int fromFrame = 0) {
    std::vector<std::string> out;
    for (const Json& rec : r.trace) {
        if (rec.at("frame").get<int>() < fromFrame) continue;
        const std::string ev = rec.at("ev");
        if (ev == "effect") out.push_back("effect " + rec.at("file").get<std::string>());
        if (ev == "effects") out.push_back("effects " + rec.at("op").get<std::string>());
        if (ev == "music") {
            std::string word = "music " + rec.at("op").get<std::string>();
            if (rec.contains("file")) word += " " + rec.at("file").get<std::string>();
            if (rec.value("loop", false)) word += " loop";
            out.push_back(word);
        }
    }
    return out;
}

inline double num(const Json& node, const char* key) { return node.at(key).get<double>(); }

inline std::vector<std::string> levelArgs(int level, ViewSize v) {
    return {"--level", std::to_string(level), "--size", v.arg()};
}

// The `nodes` record of the play screen of a level just after its build; it
// gives the boxes that the tap points are worked out from.
inline Json layoutOf(Harness& h, int level, ViewSize v, std::vector<std::string> extraArgs = {}) {
    std::vector<std::string> args = levelArgs(level, v);
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    const RunResult r = h.run(waitLine(kPlayScreenBuilt) + "nodes\n", args);
    EXPECT_EQ(r.status, 0) << r.stderrText;
    const auto records = r.all("nodes");
    EXPECT_EQ(records.size(), 1u);
    if (records.empty()) return Json::object({{"nodes", Json::array()}});
    EXPECT_EQ(records[0].value("screen", ""), "LevelsPlay");
    return records[0];
}

// The settings store of a --data-dir folder, with the hint count already in it.
inline std::filesystem::path dataDirWithHints(const Harness& h, int hints) {
    const std::filesystem::path dir = h.dir() / "data";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "settings.json") << "{\"get_Hints\": " << hints << "}\n";
    return dir;
}

} // namespace playtest
