#include "engine/Sprite.h"

#include "engine/DrawList.h"
#include "engine/ImageCache.h"
#include "engine/Stage.h"
#include "engine/Texture.h"

namespace engine {

std::unique_ptr<Sprite> Sprite::create(const std::string& file) { return std::make_unique<Sprite>(file); }

Sprite::Sprite(const std::string& file) { setImage(file); }
Sprite::~Sprite() = default;

void Sprite::setImage(const std::string& file) {
    file_ = file;
    drawingChanged();
    if (Stage* stage = engine::stage()) texture_ = stage->images().load(file);
    setContentSize(texture_
                       ? Size(static_cast<float>(texture_->width()), static_cast<float>(texture_->height()))
                       : Size());
}

void Sprite::draw(DrawList& list, const Transform& toWorld, float parentOpacity) {
    drawnFromOwnLook();
    if (!texture_) return;
    const Size s = contentSize();
    DeviceTexture* device = texture_->device();
    const std::uint8_t alpha = drawnAlpha(opacity(), parentOpacity);
    const BlendMode blend = alpha == 255 && texture_->isOpaque() ? BlendMode::Opaque : BlendMode::Blend;
    const std::vector<PixelRect>& regions = texture_->visibleRegions();
    // In parts only where each part lands on the view's pixels as the whole
    // would: upright and one texel a pixel. Turned or scaled, SDL's software
    // renderer resamples each part on its own, and their seams would show.
    const bool oneToOne = toWorld.a == 1 && toWorld.d == 1 && toWorld.b == 0 && toWorld.c == 0 &&
                          s.width == static_cast<float>(texture_->width()) &&
                          s.height == static_cast<float>(texture_->height());
    if (regions.empty() || !oneToOne) {
        list.addQuad(device, blend, toWorld, s.width, s.height, 0, 0, 1, 1, color(), alpha);
        return;
    }
    // Only the parts that show anything, each where it lies in the whole
    // (node space is y up, the picture's rows go down).
    const float tw = s.width, th = s.height;
    for (const PixelRect& r : regions) {
        const auto left = static_cast<float>(r.x), right = static_cast<float>(r.x + r.width);
        const auto top = static_cast<float>(r.y), bottom = static_cast<float>(r.y + r.height);
        list.addQuad(device, blend, toWorld, left, th - bottom, right, th - top, left / tw, top / th,
                     right / tw, bottom / th, color(), alpha);
    }
}

} // namespace engine
