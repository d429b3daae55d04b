// What the tests of the home screen and the level select share: their
// layouts on several views, and a touch that hits none of their buttons.
#pragma once

#include "tests/support/Harness.h"
#include "tests/support/Nodes.h"
#include "tests/support/Script.h"

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bwtest {

// One node of a screen as built: at its design position and scaled to the
// view, anchored at (anchorX, 0.5), visible.
struct LaidOut {
    const char* name;
    const char* type;
    const char* file;
    float x, y; // design position
    int z = 0;
    float anchorX = 0.5f;
};

// Runs `script` on each view; its one `nodes` record is of `screen` and
// holds exactly the `expected` nodes, in that order, and the screen's scale
// members are the view's. `more` checks the rest of the record.
void expectLayoutOnViews(const std::string& script, std::string_view screen,
                         std::span<const LaidOut> expected, std::initializer_list<View> views,
                         const std::function<void(const Json& nodesRecord, View view)>& more = {});

// A touch that hits no button: down, then moved twice and lifted where the
// second move went. Its script has a `nodes` record before it, and after
// it; a state after the down, after the moves, and after the lift.
struct StrayTouch {
    Point down, via, up;

    std::string script() const;
    // None of the buttons' boxes in the `nodes` record holds a point of it.
    void expectHitsNone(const Json& nodesRecord, std::span<const char* const> buttons) const;
    // touchLocation in the three states: where the touch went down, then
    // where it was moved to, also after the lift.
    void expectTouchLocations(const std::vector<Json>& states) const;
};

} // namespace bwtest
