// A line of text in a TTF font. The text is rendered white into a texture and
// tinted by the node's colour; it is rendered again only when the text
// changes, and labels that show the same text in the same font and size
// share one rendering. The content size is the rendered text's size.
#pragma once

#include "engine/Node.h"

#include <memory>
#include <string>

namespace engine {

class Texture;

class Label : public Node {
public:
    static std::unique_ptr<Label> create(const std::string& text, const std::string& fontFile,
                                         float fontSize);
    Label(const std::string& text, const std::string& fontFile, float fontSize);
    ~Label() override;

    void setText(const std::string& text);
    const std::string& text() const { return text_; }
    float fontSize() const { return fontSize_; }
    // Number of times the text was set to a new one (a re-render only on
    // change; shared with another label's rendering, it costs nothing).
    int renderCount() const { return renders_; }

    void draw(DrawList& list, const Transform& toWorld, float parentOpacity) override;
    NodeInfo describe() const override { return {"label", fontFile_, text_, -1}; }

private:
    void render();

    std::string text_;
    std::string fontFile_;
    float fontSize_;
    std::shared_ptr<Texture> texture_;
    int renders_ = 0;
};

} // namespace engine
