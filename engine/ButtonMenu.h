// A menu of image buttons. It claims and swallows touches that go down on one
// of its buttons, shows the button's selected image while the finger is on
// it, and calls the button's callback when the finger lifts inside the same
// button. It keeps working while the engine is paused. A menu or button that
// is invisible, or at scale 0 anywhere up its parents, does not respond.
#pragma once

#include "engine/Node.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture;

class ImageButton : public Node {
public:
    static std::unique_ptr<ImageButton> create(const std::string& normal, const std::string& selected,
                                               std::function<void()> callback);
    ImageButton(const std::string& normal, const std::string& selected, std::function<void()> callback);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void activate();
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    const std::string& file() const { return normal_; }

    void draw(DrawList& list, const Transform& toWorld, float parentOpacity) override;
    NodeInfo describe() const override { return {"button", normal_, {}, -1}; }

private:
    std::string normal_;
    std::string selectedFile_;
    std::shared_ptr<Texture> normalTexture_;
    std::shared_ptr<Texture> selectedTexture_;
    std::function<void()> callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

class ButtonMenu : public Node {
public:
    static std::unique_ptr<ButtonMenu> create(std::vector<std::unique_ptr<ImageButton>> items);
    template <class... I> static std::unique_ptr<ButtonMenu> create(std::unique_ptr<I>... items) {
        std::vector<std::unique_ptr<ImageButton>> list;
        (list.push_back(std::move(items)), ...);
        return create(std::move(list));
    }
    explicit ButtonMenu(std::vector<std::unique_ptr<ImageButton>> items);

    NodeInfo describe() const override { return {"menu", {}, {}, -1}; }

private:
    ImageButton* buttonAt(Point worldPoint) const;
    bool respondsToTouches() const;

    ImageButton* tracked_ = nullptr;
};

} // namespace engine
