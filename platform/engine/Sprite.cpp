#include "Sprite.h"

#include "Director.h"
#include "DrawList.h"
#include "Texture.h"
#include "TextureCache.h"

namespace engine {

namespace {
std::uint8_t alphaOf(std::uint8_t opacity, float parentOpacity) {
    return static_cast<std::uint8_t>(static_cast<float>(opacity) * parentOpacity + 0.5f);
}
} // namespace

std::unique_ptr<Sprite> Sprite::create(const std::string& file) { return std::make_unique<Sprite>(file); }

Sprite::Sprite(const std::string& file) { setTexture(file); }
Sprite::~Sprite() = default;

void Sprite::setTexture(const std::string& file) {
    file_ = file;
    if (Director* director = Director::getInstance()) texture_ = director->getTextureCache().load(file);
    setContentSize(texture_ ? Size(static_cast<float>(texture_->width()), static_cast<float>(texture_->height()))
                            : Size());
}

void Sprite::draw(DrawList& list, const AffineTransform& toWorld, float parentOpacity) {
    if (!texture_) return;
    const Size s = getContentSize();
    list.addQuad(texture_->device(), BlendMode::Blend, toWorld, s.width, s.height, 0, 0, 1, 1, getColor(),
                 alphaOf(getOpacity(), parentOpacity));
}

} // namespace engine
