// --stats: how long each frame took, update and drawing together, summed up
// at exit as {"frames": N, "mean_ms": ..., "p99_ms": ..., "max_ms": ...}.
// On the null drawing device it also tells how much of the view each frame
// blends (window areas, BlendedArea.h): the worst frame, the worst frame of
// a fade, and per screen the worst and the median of its frames without a
// fade.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace engine {
class Stage;
}
namespace backend::null {
class RenderDevice;
}

class Stats {
public:
    // Figures of the blended area too, when the stage draws on the null
    // device; the stage outlives the figures' gathering.
    void watchBlending(const engine::Stage* stage) { stage_ = stage; }
    // Called after each frame, before the next one starts.
    void add(std::chrono::steady_clock::duration frameTime);
    std::size_t frames() const { return milliseconds_.size(); }
    // The summary as one line of JSON, without the line break.
    std::string summary() const;

private:
    struct ScreenBlending {
        std::string name;
        std::vector<double> areas;
    };
    void addBlending();

    std::vector<double> milliseconds_;
    const engine::Stage* stage_ = nullptr;
    const backend::null::RenderDevice* device_ = nullptr;
    bool blending_ = false; // whether any frame was measured
    double blendedMax_ = 0;
    double fadeMax_ = 0;
    std::vector<ScreenBlending> screens_; // in the order first shown
};
