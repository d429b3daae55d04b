/*
 * Shows one line of text as a single tinted quad. Construction and each change of text go through
 * render(), which takes a shared texture and its size from the stage's LabelRenders; draw() only
 * places that texture.
 */
#include "engine/Label.h"

#include "engine/DrawList.h"
#include "engine/LabelRenders.h"
#include "engine/Stage.h"
#include "engine/Texture.h"

#include <cmath>

namespace engine {

std::unique_ptr<Label> Label::create(const std::string& text, const std::string& fontFile, float fontSize) {
    return std::make_unique<Label>(text, fontFile, fontSize);
}

Label::Label(const std::string& text, const std::string& fontFile, float fontSize)
    : text_(text), fontFile_(fontFile), fontSize_(fontSize) {
    render();
}

Label::~Label() = default;

void Label::setText(const std::string& text) {
    if (text == text_ && renders_ > 0) return;
    text_ = text;
    render();
}

void Label::render() {
    ++renders_;
    drawingChanged();
    texture_.reset();
    Stage* stage = engine::stage();
    // Without a stage or a view the label stays empty: no texture, so draw() adds no quad.
    if (!stage || !stage->view()) return setContentSize({});
    // At least one point: a size of 0.4 rounds to 0 and is raised to 1.
    const int points = std::max(1, static_cast<int>(std::lround(fontSize_)));
    Size size;
    texture_ = stage->labelRenders().text(fontFile_, points, text_, &size);
    setContentSize(size);
}

void Label::draw(DrawList& list, const Transform& toWorld, float parentOpacity) {
    drawnFromOwnLook();
    if (!texture_) return;
    const Size s = contentSize();
    const auto alpha = drawnAlpha(opacity(), parentOpacity);
    list.addQuad(texture_->device(), BlendMode::Blend, toWorld, s.width, s.height, 0, 0, 1, 1, color(),
                 alpha);
}

} // namespace engine
