// An image on screen. Its content size is the image's pixel size.
#pragma once

#include "engine/Node.h"

#include <memory>
#include <string>

namespace engine {

class Texture;

class Sprite : public Node {
public:
    // Loads through the image cache; a file that cannot be loaded gives a
    // placeholder and one log line, never nullptr.
    static std::unique_ptr<Sprite> create(const std::string& file);
    explicit Sprite(const std::string& file);
    ~Sprite() override;

    // Swaps the image; position, anchor and scale stay.
    void setImage(const std::string& file);
    const std::string& file() const { return file_; }
    const Texture* texture() const { return texture_.get(); }

    void draw(DrawList& list, const Transform& toWorld, float parentOpacity) override;
    NodeInfo describe() const override { return {"sprite", file_, {}, -1}; }

private:
    std::string file_;
    std::shared_ptr<Texture> texture_;
};

} // namespace engine
