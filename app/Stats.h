// --stats: how long each frame took, update and drawing together, summed up
// at exit as {"frames": N, "mean_ms": ..., "p99_ms": ..., "max_ms": ...}.
#pragma once

#include <chrono>
#include <string>
#include <vector>

class Stats {
public:
    void add(std::chrono::steady_clock::duration frameTime);
    std::size_t frames() const { return milliseconds_.size(); }
    // The summary as one line of JSON, without the line break.
    std::string summary() const;

private:
    std::vector<double> milliseconds_;
};
