// The page's download in packs: the loading screen's files come with the
// page, the rest in packs fetched in the background (see tools/page_packs.py
// for what each holds). A screen is never built before its files are in:
// the frame loop asks these two questions, and the game is held where it is
// (nothing runs, no time counts) until the packs it waits for arrive.
//  - "front": the home screen and the level select, which the loading screen
//    leads to at launch;
//  - "play": what every case's play, evidence and line-up screens share;
//  - "case1" to "case10": each case's own pictures.
#pragma once

#include "engine/Geometry.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Stage;
}

class PagePacks {
public:
    // `want` hears the packs the game waits for, once per hold, most needed
    // first, so that the page can fetch them before any other.
    explicit PagePacks(std::function<void(const std::vector<std::string>&)> want) : want_(std::move(want)) {}

    // A pack's files are in the asset folder.
    void arrived(const std::string& pack) { arrived_.insert(pack); }
    bool has(const std::string& pack) const { return arrived_.count(pack) != 0; }

    // Before a touch-down reaches the game: on the level select, a touch on
    // a case's button whose packs are not all in is held.
    bool holdTouchDown(engine::Stage& stage, engine::Point at);
    // Before each step: the loading screen about to hand over (its bar full)
    // to a screen whose packs are not all in is held.
    bool holdStep(engine::Stage& stage);
    // What the game waits for now; empty once it may go on.
    std::vector<std::string> missing() const;

    // The packs of case n's screens, in the order they are needed.
    static std::vector<std::string> caseNeeds(int level);

private:
    bool waitFor(std::vector<std::string> needs);

    std::function<void(const std::vector<std::string>&)> want_;
    std::set<std::string> arrived_;
    std::vector<std::string> waiting_;
};
