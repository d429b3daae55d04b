/*
 * Loads an image through the stage, takes its pixel size as the node's size and draws it as one
 * quad.
 */
#include "Sprite.h"

#include "DrawList.h"
#include "ImageCache.h"
#include "Stage.h"
#include "Texture.h"

namespace engine {

std::unique_ptr<Sprite> Sprite::create(const std::string& file) { return std::make_unique<Sprite>(file); }

Sprite::Sprite(const std::string& file) { setImage(file); }
Sprite::~Sprite() = default;

void Sprite::setImage(const std::string& file) {
    file_ = file;
    drawingChanged();
    // Without a stage texture_ is left alone, and the size set below follows whatever it holds.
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
    // Opaque needs both full alpha and an image without transparency: an opaque image at alpha 254
    // still blends.
    const BlendMode blend = alpha == 255 && texture_->isOpaque() ? BlendMode::Opaque : BlendMode::Blend;
    list.addQuad(device, blend, toWorld, s.width, s.height, 0, 0, 1, 1, color(), alpha);
}

} // namespace engine
