/*
 * Keeps each frame's time in milliseconds and works out the figures only when the summary is asked
 * for.
 */
#include "Stats.h"
#include "FrameFigures.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <numeric>

void Stats::add(std::chrono::steady_clock::duration frameTime) {
    milliseconds_.push_back(std::chrono::duration<double, std::milli>(frameTime).count());
}

std::string Stats::summary() const {
    double mean = 0, p99 = 0, max = 0;
    // Without frames the figures stay 0: the mean would divide by zero and max_element would
    // return the end.
    if (!milliseconds_.empty()) {
        mean = std::accumulate(milliseconds_.begin(), milliseconds_.end(), 0.0) /
               static_cast<double>(milliseconds_.size());
        p99 = figures::nearestRank(milliseconds_, 99);
        max = *std::max_element(milliseconds_.begin(), milliseconds_.end());
    }
    // The ordered kind keeps the fields in the order they are set.
    nlohmann::ordered_json out;
    out["frames"] = milliseconds_.size();
    out["mean_ms"] = mean;
    out["p99_ms"] = p99;
    out["max_ms"] = max;
    return out.dump();
}
