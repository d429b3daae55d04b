// A horizontal bar that shows the left part of an image sprite, from 0 to
// 100 percent. Its content size is the sprite's.
#pragma once

#include "engine/Node.h"

#include <memory>

namespace engine {

class Sprite;

class ProgressBar : public Node {
public:
    static std::unique_ptr<ProgressBar> create(std::unique_ptr<Sprite> sprite);
    explicit ProgressBar(std::unique_ptr<Sprite> sprite);
    ~ProgressBar() override;

    // Bar type and fill direction: the game only uses a horizontal bar that
    // fills from the left (midpoint (0, 0), change rate (1, 0)); these are
    // kept so that a caller states them.
    void setMidpoint(Point p) { midpoint_ = p; }
    void setChangeRate(Point r) { changeRate_ = r; }
    // Clamped to 0..100.
    void setPercent(float percent);
    float percent() const { return percent_; }
    Sprite* sprite() const { return sprite_.get(); }

    void draw(DrawList& list, const Transform& toWorld, float parentOpacity) override;
    NodeInfo describe() const override;

private:
    std::unique_ptr<Sprite> sprite_;
    Point midpoint_{0, 0};
    Point changeRate_{1, 0};
    float percent_ = 0;
};

} // namespace engine
