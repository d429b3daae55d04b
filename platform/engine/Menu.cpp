/*
 * Shows image buttons and turns a touch into a press of one of them. The menu's listener keeps the
 * button under the finger in tracked_, moves the selected look along with the finger, and
 * activates a button only when the finger lifts over it. itemAt() finds the button and
 * respondsToTouches() rules out a menu that is not showing.
 */
#include "Menu.h"

#include "Director.h"
#include "DrawList.h"
#include "Texture.h"
#include "TextureCache.h"
#include "Touch.h"

namespace engine {

std::unique_ptr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selected,
                                                     std::function<void()> callback) {
    return std::make_unique<MenuItemImage>(normal, selected, std::move(callback));
}

MenuItemImage::MenuItemImage(const std::string& normal, const std::string& selected,
                             std::function<void()> callback)
    : normal_(normal), selectedFile_(selected), callback_(std::move(callback)) {
    if (Director* director = Director::getInstance()) {
        normalTexture_ = director->getTextureCache().load(normal);
        // One file for both looks is loaded once and shared. The size comes from the normal
        // picture alone, so the area that takes touches stays the same while the button is
        // pressed.
        selectedTexture_ = selected == normal ? normalTexture_ : director->getTextureCache().load(selected);
    }
    if (normalTexture_)
        setContentSize({static_cast<float>(normalTexture_->width()), static_cast<float>(normalTexture_->height())});
}

void MenuItemImage::setSelected(bool selected) { selected_ = selected; }

void MenuItemImage::activate() {
    if (enabled_ && callback_) callback_();
}

void MenuItemImage::draw(DrawList& list, const AffineTransform& toWorld, float parentOpacity) {
    const std::shared_ptr<Texture>& texture = selected_ && selectedTexture_ ? selectedTexture_ : normalTexture_;
    if (!texture) return;
    const Size s = getContentSize();
    // The cast cuts off the fraction, so the added 0.5 rounds to the nearest: 255 under a parent's
    // 0.5 is 127.5, drawn as 128.
    const auto alpha = static_cast<std::uint8_t>(static_cast<float>(getOpacity()) * parentOpacity + 0.5f);
    list.addQuad(texture->device(), BlendMode::Blend, toWorld, s.width, s.height, 0, 0, 1, 1, getColor(), alpha);
}

std::unique_ptr<Menu> Menu::create(std::vector<std::unique_ptr<MenuItemImage>> items) {
    return std::make_unique<Menu>(std::move(items));
}

Menu::Menu(std::vector<std::unique_ptr<MenuItemImage>> items) {
    setAnchorPoint({0, 0});
    for (auto& item : items) addChild(std::move(item));

    auto listener = std::make_unique<TouchListener>();
    listener->swallowTouches = true;
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        // Returning false here, or when no button is hit, declines the touch and leaves tracked_
        // without a new button.
        if (!respondsToTouches()) return false;
        tracked_ = itemAt(touch->getLocation());
        if (!tracked_) return false;
        tracked_->setSelected(true);
        return true;
    };
    listener->onTouchMoved = [this](Touch* touch, Event*) {
        MenuItemImage* now = itemAt(touch->getLocation());
        if (now == tracked_) return;
        if (tracked_) tracked_->setSelected(false);
        // Becomes null when the finger slides off the buttons; sliding onto any button, even
        // another than the first, selects that one.
        tracked_ = now;
        if (tracked_) tracked_->setSelected(true);
    };
    listener->onTouchEnded = [this](Touch* touch, Event*) {
        MenuItemImage* item = tracked_;
        // Cleared, and the button deselected below, before the callback can run. The menu may have
        // been hidden since the touch began, so it is asked again whether it responds.
        tracked_ = nullptr;
        if (!item) return;
        item->setSelected(false);
        // The callback may replace the screen; nothing of this menu is used
        // after it.
        if (respondsToTouches() && itemAt(touch->getLocation()) == item) item->activate();
    };
    addTouchListener(std::move(listener));
}

bool Menu::respondsToTouches() const {
    // A hidden or zero-scaled ancestor hides the menu as well, so the whole chain up to the root
    // is tested.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible() || n->getScaleX() == 0 || n->getScaleY() == 0) return false;
    return true;
}

MenuItemImage* Menu::itemAt(Vec2 worldPoint) const {
    // The topmost button under the finger wins.
    const auto& children = getChildren();
    // From the back, since later children lie over earlier ones. Children that are not buttons are
    // passed over.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(it->get());
        if (!item || !item->isVisible() || !item->isEnabled() || item->getScaleX() == 0 || item->getScaleY() == 0)
            continue;
        // In the menu's own space, because a button's bounding box is given in its parent's space.
        const Vec2 local = convertToNodeSpace(worldPoint);
        if (item->getBoundingBox().containsPoint(local)) return item;
    }
    return nullptr;
}

} // namespace engine
