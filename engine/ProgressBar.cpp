/*
 * Draws the left part of a sprite's texture as one quad, cut at the percentage last set. The
 * sprite itself is not drawn: it lends its texture, size and file name, while colour and opacity
 * are the bar's own.
 */
#include "engine/ProgressBar.h"

#include "engine/DrawList.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

#include <algorithm>

namespace engine {

std::unique_ptr<ProgressBar> ProgressBar::create(std::unique_ptr<Sprite> sprite) {
    return std::make_unique<ProgressBar>(std::move(sprite));
}

ProgressBar::ProgressBar(std::unique_ptr<Sprite> sprite) : sprite_(std::move(sprite)) {
    // Taken once, here; without a sprite the size is left alone and draw() adds nothing.
    if (sprite_) setContentSize(sprite_->contentSize());
}

ProgressBar::~ProgressBar() = default;

void ProgressBar::setPercent(float percent) {
    percent_ = std::clamp(percent, 0.0f, 100.0f);
    drawingChanged();
}

void ProgressBar::draw(DrawList& list, const Transform& toWorld, float parentOpacity) {
    if (!sprite_ || !sprite_->texture() || percent_ <= 0) return;
    const Size s = contentSize();
    // Scales both the quad's width and its texture span: at 25 percent, a bar 200 wide draws 50
    // units.
    const float fraction = percent_ / 100.0f;
    const auto alpha = drawnAlpha(opacity(), parentOpacity);
    // Fills from the left: the left part of the image, unstretched.
    list.addQuad(sprite_->texture()->device(), BlendMode::Blend, toWorld, s.width * fraction, s.height, 0, 0,
                 fraction, 1, color(), alpha);
}

NodeInfo ProgressBar::describe() const {
    return {"progress", sprite_ ? std::string_view(sprite_->file()) : std::string_view(), {}, percent_};
}

} // namespace engine
