// Finished nodes stay in the scene graph (found objects at scale 0, labels
// faded out, closed popups), and the frame skips them early: they add no
// quad, no batch and no visit, and a node that comes back is drawn again in
// its place.
#include "tests/engine/FakePlatform.h"

#include "engine/Action.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;
using enginetest::FakeEngine;

namespace {

// Writes its id to a string it does not own each time draw() is called, so the string shows which
// nodes the frame visited and in what order.
struct Drawn : Node {
    std::string* out;
    char id;
    Drawn(std::string* o, char c) : out(o), id(c) {}
    void draw(DrawList&, const Transform&, float) override { *out += id; }
};

// The string must be the one the Drawn nodes were given. It is cleared first because draw() only
// appends, and letters of an earlier frame would otherwise stay in front.
std::string drawnOrder(Stage& d, std::string& order) {
    order.clear();
    d.buildDrawList();
    return order;
}

// A quad has four vertices. Each call builds the draw list anew, so it sees changes made since the
// last one.
std::size_t quads(Stage& d) { return d.buildDrawList().vertices().size() / 4; }

} // namespace

TEST(DeadNodes, ThousandsOfFinishedNodesAddNothingToTheFrame) {
    FakeEngine engine;
    Stage& d = *engine.stage;
    d.start(Layer::makeScene<Layer>("Screen"));
    Layer* layer = d.runningLayer();
    layer->addChild(Sprite::create("live.png"));
    const std::size_t fresh = quads(d);
    const std::size_t freshBatches = d.buildDrawList().batches().size();
    // The remainder by 3 picks the way of finishing and the remainder by 2 the image, so each of
    // the six pairs comes up 500 times: node 1 is dead.png at scale 0, node 4 other.png at scale
    // 0.
    for (int i = 0; i < 3000; ++i) {
        Sprite* s = layer->addChild(Sprite::create(i % 2 ? "dead.png" : "other.png"));
        switch (i % 3) {
        case 0:
            s->setOpacity(0);
            break;
        case 1:
            s->setScale(0);
            break;
        default:
            s->setVisible(false);
        }
    }
    EXPECT_EQ(quads(d), fresh);
    EXPECT_EQ(d.buildDrawList().batches().size(), freshBatches);
    EXPECT_EQ(layer->drawnChildren().size(), 1u);
    EXPECT_EQ(layer->children().size(), 3001u) << "finished nodes stay in the scene graph";
}

TEST(DeadNodes, NodesThatComeBackAreDrawnAgainInTheirPlace) {
    FakeEngine engine;
    Stage& d = *engine.stage;
    d.start(Layer::makeScene<Layer>("Screen"));
    Layer* layer = d.runningLayer();
    std::string order;
    // The z orders run against the order of adding, so "cba" can only come from sorting by z.
    Node* a = layer->addChild(std::make_unique<Drawn>(&order, 'a'), 1);
    Node* b = layer->addChild(std::make_unique<Drawn>(&order, 'b'), 0);
    Node* c = layer->addChild(std::make_unique<Drawn>(&order, 'c'), -1);
    EXPECT_EQ(drawnOrder(d, order), "cba");

    struct Step {
        const char* what;
        std::function<void()> change;
        const char* expected;
    };
    // Each step starts from the state the one before it left, so their order matters. After "c
    // collapsed" both scales are 0; setScaleX(2) leaves the y scale at 0, so c still covers no
    // area and stays out.
    const Step steps[] = {
        {"b transparent", [&] { b->setOpacity(0); }, "ca"}, {"b back", [&] { b->setOpacity(255); }, "cba"},
        {"c collapsed", [&] { c->setScale(0); }, "ba"},     {"c half back", [&] { c->setScaleX(2); }, "ba"},
        {"c back", [&] { c->setScale(1); }, "cba"},         {"a hidden", [&] { a->setVisible(false); }, "cb"},
        {"a shown", [&] { a->setVisible(true); }, "cba"},   {"b flat", [&] { b->setScaleY(0); }, "ca"},
        {"b up", [&] { b->setScaleY(1); }, "cba"},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(drawnOrder(d, order), step.expected) << step.what;
    }
}

TEST(DeadNodes, ATransparentNodeDrawsItsChildrenButNotItself) {
    FakeEngine engine;
    Stage& d = *engine.stage;
    d.start(Layer::makeScene<Layer>("Screen"));
    Layer* layer = d.runningLayer();
    std::string order;
    Node* parent = layer->addChild(std::make_unique<Drawn>(&order, 'p'));
    parent->setOpacity(0);
    EXPECT_EQ(drawnOrder(d, order), "");
    // The parent has just been skipped as a transparent leaf, so adding a child must bring it back
    // into the frame.
    Node* child = parent->addChild(std::make_unique<Drawn>(&order, 'k'));
    EXPECT_EQ(drawnOrder(d, order), "k") << "its first child makes it worth a visit";
    parent->setOpacity(255);
    EXPECT_EQ(drawnOrder(d, order), "pk");
    // Hiding takes the whole subtree out, while opacity 0 silences only the node itself.
    parent->setVisible(false);
    EXPECT_EQ(drawnOrder(d, order), "");
    parent->setVisible(true);
    child->setOpacity(0);
    EXPECT_EQ(drawnOrder(d, order), "p");
}

TEST(DeadNodes, ActionsThatFinishANodeTakeItOutOfTheFrame) {
    FakeEngine engine;
    Stage& d = *engine.stage;
    d.start(Layer::makeScene<Layer>("Screen"));
    Layer* layer = d.runningLayer();
    Sprite* label = layer->addChild(Sprite::create("minus5.png"));
    Sprite* object = layer->addChild(Sprite::create("object.png"));
    // The zero-length fade comes after the half-second move, so the label still counts as a quad
    // after the first run and drops out in the second.
    label->runAction(Sequence::create(MoveTo::create(0.5f, {10, 60}), FadeOut::create(0)));
    object->runAction(ScaleTo::create(0.5f, 0, 0));
    engine.run(1);
    EXPECT_EQ(quads(d), 2u);
    engine.run(30);
    EXPECT_EQ(quads(d), 0u);
    EXPECT_TRUE(layer->drawnChildren().empty());
    // The object is at scale 0 and out of the drawn children, yet its action must still run, or it
    // could never grow back. The label stays faded, which leaves one quad.
    object->runAction(ScaleTo::create(0.5f, 1, 1));
    engine.run(2);
    EXPECT_EQ(quads(d), 1u);
}
