/*
 * Draws image buttons and turns touches on them into callbacks. The menu's constructor takes the
 * buttons as children and registers one listener whose handlers share tracked_, the button now
 * under the finger or null. touchDown sets it, touchMove moves the highlight with it, and touchUp
 * clears it and may activate the button. All three rely on buttonAt() for hit testing.
 */
#include "engine/ButtonMenu.h"

#include "engine/DrawList.h"
#include "engine/ImageCache.h"
#include "engine/Stage.h"
#include "engine/Texture.h"
#include "engine/Touch.h"

namespace engine {

std::unique_ptr<ImageButton> ImageButton::create(const std::string& normal, const std::string& selected,
                                                 std::function<void()> callback) {
    return std::make_unique<ImageButton>(normal, selected, std::move(callback));
}

ImageButton::ImageButton(const std::string& normal, const std::string& selected,
                         std::function<void()> callback)
    : normal_(normal), selectedFile_(selected), callback_(std::move(callback)) {
    // Without a stage no image is loaded, so the size is not set here and draw() adds nothing.
    if (Stage* stage = engine::stage()) {
        normalTexture_ = stage->images().load(normal);
        selectedTexture_ = selected == normal ? normalTexture_ : stage->images().load(selected);
    }
    if (normalTexture_)
        setContentSize(
            {static_cast<float>(normalTexture_->width()), static_cast<float>(normalTexture_->height())});
}

void ImageButton::setSelected(bool selected) {
    if (selected != selected_) drawingChanged();
    selected_ = selected;
}

void ImageButton::activate() {
    if (enabled_ && callback_) callback_();
}

void ImageButton::draw(DrawList& list, const Transform& toWorld, float parentOpacity) {
    drawnFromOwnLook();
    // A selected button whose selected texture is null falls back to the normal one.
    const std::shared_ptr<Texture>& texture =
        selected_ && selectedTexture_ ? selectedTexture_ : normalTexture_;
    if (!texture) return;
    const Size s = contentSize();
    const auto alpha = drawnAlpha(opacity(), parentOpacity);
    list.addQuad(texture->device(), BlendMode::Blend, toWorld, s.width, s.height, 0, 0, 1, 1, color(), alpha);
}

std::unique_ptr<ButtonMenu> ButtonMenu::create(std::vector<std::unique_ptr<ImageButton>> items) {
    return std::make_unique<ButtonMenu>(std::move(items));
}

ButtonMenu::ButtonMenu(std::vector<std::unique_ptr<ImageButton>> items) {
    setAnchor({0, 0});
    for (auto& item : items)
        addChild(std::move(item));

    auto listener = std::make_unique<TouchListener>();
    listener->swallowTouches = true;
    listener->touchDown = [this](Touch* touch) {
        if (!respondsToTouches()) return false;
        tracked_ = buttonAt(touch->location());
        if (!tracked_) return false;
        tracked_->setSelected(true);
        return true;
    };
    // A finger that goes down on A and slides to B deselects A and selects B, so lifting on B
    // activates B. Off every button tracked_ is null until the finger slides back onto one.
    listener->touchMove = [this](Touch* touch) {
        ImageButton* now = buttonAt(touch->location());
        if (now == tracked_) return;
        if (tracked_) tracked_->setSelected(false);
        tracked_ = now;
        if (tracked_) tracked_->setSelected(true);
    };
    listener->touchUp = [this](Touch* touch) {
        ImageButton* item = tracked_;
        // Cleared before the callback, which may destroy the menu and this member with it.
        tracked_ = nullptr;
        if (!item) return;
        item->setSelected(false);
        // The callback may replace the screen; nothing of this menu is used
        // after it.
        if (respondsToTouches() && buttonAt(touch->location()) == item) item->activate();
    };
    addTouchListener(std::move(listener));
}

// Walks from the menu up to the root, since a hidden or zero-scaled ancestor must silence the menu
// as well.
bool ButtonMenu::respondsToTouches() const {
    for (const Node* n = this; n; n = n->parent())
        if (!n->isVisible() || n->scaleX() == 0 || n->scaleY() == 0) return false;
    return true;
}

ImageButton* ButtonMenu::buttonAt(Point worldPoint) const {
    // The topmost button under the finger wins.
    const auto& buttons = children();
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        // Children are held as plain nodes; one that is not an ImageButton casts to null and is
        // skipped.
        auto* item = dynamic_cast<ImageButton*>(it->get());
        if (!item || !item->isVisible() || !item->isEnabled() || item->scaleX() == 0 || item->scaleY() == 0)
            continue;
        // The point is converted into the menu's space, and the button's box is tested there.
        const Point local = worldToLocal(worldPoint);
        if (item->box().contains(local)) return item;
    }
    return nullptr;
}

} // namespace engine
