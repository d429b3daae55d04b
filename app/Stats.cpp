/*
 * Collects one time per frame and, on the null drawing device, the blended area too, then sums
 * both up as JSON. add() stores the time and calls addBlending() while a stage is watched;
 * summary() only reads what they gathered, so calling it changes nothing.
 */
#include "app/Stats.h"
#include "app/FrameFigures.h"
#include "app/PlayerMoves.h"

#include "backends/null/NullRenderDevice.h"
#include "engine/Stage.h"
#include "engine/View.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <numeric>

void Stats::add(std::chrono::steady_clock::duration frameTime) {
    milliseconds_.push_back(std::chrono::duration<double, std::milli>(frameTime).count());
    if (stage_) addBlending();
}

void Stats::addBlending() {
    if (!device_) {
        engine::View* view = stage_->view();
        // Without a view nothing is decided yet, and the next frame tries again.
        if (!view) return;
        device_ = dynamic_cast<const backend::null::RenderDevice*>(&view->device());
        if (!device_) {
            stage_ = nullptr; // another device: nothing to measure
            return;
        }
    }
    const double area = device_->lastBlendedArea();
    blending_ = true;
    // Counts fades as well: with a fade frame of 5 and screen frames of 1 and 3, blended_max is 5
    // and the screen's max is 3.
    blendedMax_ = std::max(blendedMax_, area);
    // A fade shows the screen before and then the next one, under black.
    if (stage_->isFading()) {
        fadeMax_ = std::max(fadeMax_, area);
        return;
    }
    const std::string_view name = runningScreenName(*stage_);
    if (name.empty()) return;
    auto screen =
        std::find_if(screens_.begin(), screens_.end(), [&](const auto& s) { return s.name == name; });
    if (screen == screens_.end()) screen = screens_.insert(screens_.end(), {std::string(name), {}});
    screen->areas.push_back(area);
}

std::string Stats::summary() const {
    double mean = 0, p99 = 0, max = 0;
    // Without frames the figures stay 0, which avoids a division by zero and reading from an empty
    // list.
    if (!milliseconds_.empty()) {
        mean = std::accumulate(milliseconds_.begin(), milliseconds_.end(), 0.0) /
               static_cast<double>(milliseconds_.size());
        p99 = figures::nearestRank(milliseconds_, 99);
        max = *std::max_element(milliseconds_.begin(), milliseconds_.end());
    }
    nlohmann::ordered_json out;
    out["frames"] = milliseconds_.size();
    out["mean_ms"] = mean;
    out["p99_ms"] = p99;
    out["max_ms"] = max;
    if (blending_) {
        out["blended_max"] = blendedMax_;
        out["blended_fade_max"] = fadeMax_;
        nlohmann::ordered_json screens = nlohmann::ordered_json::object();
        // A screen is listed only when it gets an area, so no list here is empty.
        for (const ScreenBlending& s : screens_)
            screens[s.name] = {{"max", *std::max_element(s.areas.begin(), s.areas.end())},
                               {"median", figures::nearestRank(s.areas, 50)}};
        out["blended_screens"] = screens;
    }
    return out.dump();
}
