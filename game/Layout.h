// How every screen lays out its nodes. A screen keeps its nodes as rows of a
// table in units of the 1024 x 768 design layout, in the order they are
// added (equal z-orders draw in that order), and places each with place():
// named, positioned and scaled for the view, then added with its z-order.
#pragma once

#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "game/LevelTable.h"

#include <memory>
#include <optional>

namespace layout {

using levels::DesignPoint;

inline constexpr float kDesignWidth = 1024;
inline constexpr float kDesignHeight = 768;

// A node's scale as a multiple of the screen scale, worked out in double
// and rounded once, so 0.9 of the screen scale is the same float on every
// screen. Unscaled nodes keep the scale they were made with.
struct ScaleRule {
    double x = 1;
    double y = 1;
    bool applies = true;
};
inline constexpr ScaleRule kScreenScale{};
inline constexpr ScaleRule kUnscaled{1, 1, false};

// Where a row's position comes from. The view's centre is half the view,
// which for most view heights is not quite 384 units times the screen scale.
enum class Origin { Design, ViewCentre };

struct Row {
    const char* name;
    // nullptr when the screen picks the file as it builds (a level's
    // picture, the sound button's state).
    const char* file;
    DesignPoint at;
    int z = 0;
    ScaleRule scale = kScreenScale;
    std::optional<engine::Point> anchor = std::nullopt;
    Origin origin = Origin::Design;
};

// The view a screen is built for and its scale against the design layout.
struct Screen {
    engine::Size view;
    float scaleX;
    float scaleY;
};

inline engine::Point toView(DesignPoint p, float scaleX, float scaleY) {
    return {p.x * scaleX, p.y * scaleY};
}
inline engine::Point toView(DesignPoint p, const Screen& screen) {
    return toView(p, screen.scaleX, screen.scaleY);
}

inline engine::Point positionOf(const Row& row, const Screen& screen) {
    if (row.origin == Origin::ViewCentre) return {screen.view.width / 2, screen.view.height / 2};
    return toView(row.at, screen);
}

// Names, positions and scales a node that some other node takes in (a
// menu's buttons).
inline void arrange(engine::Node& node, const Row& row, const Screen& screen) {
    node.setName(row.name);
    node.setPosition(positionOf(row, screen));
    if (row.scale.applies)
        node.setScale(static_cast<float>(row.scale.x * screen.scaleX),
                      static_cast<float>(row.scale.y * screen.scaleY));
    if (row.anchor) node.setAnchor(*row.anchor);
}

template <class N>
N* place(engine::Node& parent, std::unique_ptr<N> node, const Row& row, const Screen& screen) {
    arrange(*node, row, screen);
    return parent.addChild(std::move(node), row.z);
}

// The plain picture of a row: its own file.
inline engine::Sprite* place(engine::Node& parent, const Row& row, const Screen& screen) {
    return place(parent, engine::Sprite::create(row.file), row, screen);
}

} // namespace layout
