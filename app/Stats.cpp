#include "Stats.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <numeric>

void Stats::add(std::chrono::steady_clock::duration frameTime) {
    milliseconds_.push_back(std::chrono::duration<double, std::milli>(frameTime).count());
}

std::string Stats::summary() const {
    double mean = 0, p99 = 0, max = 0;
    if (!milliseconds_.empty()) {
        std::vector<double> sorted = milliseconds_;
        std::sort(sorted.begin(), sorted.end());
        mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(sorted.size());
        // The nearest-rank percentile: the smallest time that at least 99 %
        // of the frames stay within.
        const std::size_t rank = (sorted.size() * 99 + 99) / 100;
        p99 = sorted[rank - 1];
        max = sorted.back();
    }
    nlohmann::ordered_json out;
    out["frames"] = milliseconds_.size();
    out["mean_ms"] = mean;
    out["p99_ms"] = p99;
    out["max_ms"] = max;
    return out.dump();
}
