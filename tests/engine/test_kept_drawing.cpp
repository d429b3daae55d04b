// Nodes keep their world transform and their quad between frames, and the
// walk copies what did not change. Whatever changes, the frame's draw list
// must be the very one a walk that works everything out afresh builds: the
// same vertices to the bit, the same indices and batches.
#include "engine/ButtonMenu.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/ParticleEffect.h"
#include "engine/Sprite.h"
#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace engine;
using enginetest::HeadlessEngine;
using enginetest::TempDir;

namespace {

// The walk as it was before anything was kept.
void walkAfresh(Node& node, const Transform& parent, DrawList& out) {
    // A node that draws nothing ends the walk here, so its children are not visited either.
    if (!node.drawsAnything()) return;
    // The parent's transform stands on the left, so a point passes through the node's own
    // transform first. It is worked out again on each call, with nothing read from an earlier
    // frame.
    const Transform world = parent * node.toParent();
    const std::vector<Node*>& children = node.drawnChildren();
    std::size_t i = 0;
    // Both loops share i and rely on drawnChildren() being in ascending z. With children at -5, 0
    // and 2, the first loop draws -5 and stops, the node draws itself, and the second loop goes on
    // with 0 and 2.
    for (; i < children.size() && children[i]->z() < 0; ++i)
        walkAfresh(*children[i], world, out);
    // Zero opacity skips the node's own drawing but not its children, and a parent's opacity is
    // not handed down: the last argument is 1.0f at any depth.
    if (node.opacity() != 0) node.draw(out, world, 1.0f);
    for (; i < children.size(); ++i)
        walkAfresh(*children[i], world, out);
}

// A failed ASSERT here returns from this helper alone, so the caller goes on with its next step.
// The size checks come first because the loops index both lists by the length of the fresh one.
void expectSameLists(const DrawList& kept, const DrawList& fresh, const char* what) {
    ASSERT_EQ(kept.vertices().size(), fresh.vertices().size()) << what;
    for (std::size_t i = 0; i < fresh.vertices().size(); ++i) {
        const Vertex& a = kept.vertices()[i];
        const Vertex& b = fresh.vertices()[i];
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.r == b.r && a.g == b.g &&
                    a.b == b.b && a.a == b.a)
            << what << ": vertex " << i << " is (" << a.x << ", " << a.y << ") alpha " << int(a.a)
            << ", afresh (" << b.x << ", " << b.y << ") alpha " << int(b.a);
    }
    // With both ends given for each range, std::equal also fails on differing lengths, so the
    // indices need no size check of their own.
    EXPECT_TRUE(std::equal(kept.indices().begin(), kept.indices().end(), fresh.indices().begin(),
                           fresh.indices().end()))
        << what;
    ASSERT_EQ(kept.batches().size(), fresh.batches().size()) << what;
    for (std::size_t i = 0; i < fresh.batches().size(); ++i) {
        const Batch& a = kept.batches()[i];
        const Batch& b = fresh.batches()[i];
        EXPECT_TRUE(a.texture == b.texture && a.blend == b.blend && a.firstIndex == b.firstIndex &&
                    a.indexCount == b.indexCount)
            << what << ": batch " << i;
    }
}

} // namespace

// One scene lives through all the steps and their changes add up, so a step starts from what the
// earlier ones left. Moving or removing one alters what the later ones exercise.
TEST(KeptDrawing, EveryChangeShowsInTheNextFrameAsIfDrawnAfresh) {
    TempDir dir;
    enginetest::writeSolidPng(dir.file("a.png"), 8, 4, {255, 255, 255, 255});
    enginetest::writeSolidPng(dir.file("b.png"), 16, 16, {255, 0, 0, 255});
    enginetest::writeSolidPng(dir.file("wide.png"), 40, 10, {0, 255, 0, 255});
    std::filesystem::create_directories(dir.file("fonts"));
    // With an error code the copy reports a missing font instead of throwing. The label is then
    // left out, and its step changes nothing.
    std::error_code noFont;
    std::filesystem::copy_file("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                               dir.file("fonts/arial.ttf"), noFont);
    enginetest::writeFile(dir.file("sparks.plist"),
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                          "<key>maxParticles</key><real>300</real><key>particleLifespan</key><real>1</real>"
                          "<key>duration</key><real>-1</real><key>speed</key><real>40</real>"
                          "<key>angleVariance</key><real>180</real><key>startParticleSize</key><real>6</real>"
                          "<key>startColorAlpha</key><real>1</real><key>finishColorAlpha</key><real>1</real>"
                          "<key>textureFileName</key><string>b.png</string></dict></plist>\n");
    HeadlessEngine engine(dir.path());
    Stage& d = *engine.stage;
    d.start(Layer::makeScene<Layer>("Kept"));
    Layer* layer = d.runningLayer();

    // addChild takes ownership and returns a plain pointer. The steps below use these pointers, so
    // the scene has to stay in place until the last one has run.
    Node* group = layer->addChild(Node::create());
    group->setPosition(200, 150);
    Sprite* first = group->addChild(Sprite::create("a.png"));
    Sprite* second = group->addChild(Sprite::create("b.png"), 2);
    second->setPosition(30, 10);
    // At z -1 this child is drawn before its own parent, which takes the walk through its first
    // loop.
    Sprite* inner = second->addChild(Sprite::create("a.png"), -1);
    inner->setPosition(4, 4);
    Sprite* alone = layer->addChild(Sprite::create("b.png"), 1);
    alone->setPosition(600, 400);
    ImageButton* button = nullptr;
    auto menu = ButtonMenu::create(ImageButton::create("a.png", "wide.png", [] {}));
    // The button's pointer is taken while menu still owns the node; after the std::move below,
    // menu is null. The cast holds because the menu was created with an ImageButton as its first
    // child.
    button = static_cast<ImageButton*>(menu->children()[0].get());
    menu->setPosition(700, 100);
    layer->addChild(std::move(menu), 3);
    Label* label = noFont ? nullptr : layer->addChild(Label::create("12:00", "fonts/arial.ttf", 20), 4);
    if (label) label->setPosition(500, 600);
    ParticleEffect* sparks = layer->addChild(ParticleEffect::create("sparks.plist"), 5);
    sparks->setPosition(300, 500);

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"nothing changed", [] {}},
        {"the group moves", [&] { group->setPosition(210, 140); }},
        {"the group turns", [&] { group->setRotation(30); }},
        {"a child grows", [&] { second->setScale(1.5f); }},
        {"a child's colour", [&] { first->setColor(Color::YELLOW); }},
        {"a child half transparent", [&] { second->setOpacity(128); }},
        {"a child's anchor",
         [&] {
             first->setAnchor({0, 0});
         }},
        {"a child's image", [&] { first->setImage("wide.png"); }},
        {"the layer is skewed", [&] { layer->setSkewX(10); }},
        {"the group moves while hidden",
         [&] {
             // The lists built in between make the stage pass through frames with the group
             // hidden, before and after it moves. Without them the three changes would fall into
             // one build, and a position kept from before the hiding could not show up.
             group->setVisible(false);
             d.buildDrawList();
             group->setPosition(100, 100);
             d.buildDrawList();
             group->setVisible(true);
         }},
        {"a grandchild's parent moves while it is transparent",
         [&] {
             // The same for opacity: inner draws nothing while second goes from (30, 10) to (50,
             // 20), yet must appear at the place its parent has moved to.
             inner->setOpacity(0);
             d.buildDrawList();
             second->setPosition(50, 20);
             d.buildDrawList();
             inner->setOpacity(255);
         }},
        {"a child added below the others", [&] { group->addChild(Sprite::create("b.png"), -5); }},
        {"a button pressed", [&] { button->setSelected(true); }},
        {"a button let go", [&] { button->setSelected(false); }},
        {"a label's text",
         [&] {
             // The text grows from 5 characters to 14, so the label's share of the list changes in
             // length and not just in content.
             if (label) label->setText("12:01 and more");
         }},
        {"a child hidden", [&] { alone->setVisible(false); }},
        {"a child shown", [&] { alone->setVisible(true); }},
        {"the effect runs a frame", [&] { engine.stage->frame(kTicksPerFrame); }},
        {"the effect runs another", [&] { engine.stage->frame(kTicksPerFrame); }},
        {"a paused frame",
         [&] {
             // The stage is resumed within the step because the next one needs a running frame.
             engine.stage->pause();
             engine.stage->frame(kTicksPerFrame);
             engine.stage->resume();
         }},
        {"the effect runs after the pause", [&] { engine.stage->frame(kTicksPerFrame); }},
        {"nothing changed again", [] {}},
    };
    const Size view = d.visibleSize();
    for (const Step& step : steps) {
        step.change();
        // The kept list is built before the fresh walk, which calls draw on the same nodes.
        // Whatever those calls leave in the nodes cannot have helped this step's kept list.
        const DrawList& kept = d.buildDrawList();
        DrawList fresh;
        // The fresh list gets the stage's view height before the walk, so that both are built for
        // the same view.
        fresh.setViewHeight(view.height);
        walkAfresh(*d.runningScene(), Transform{}, fresh);
        expectSameLists(kept, fresh, step.what);
    }
}

namespace {
// Counts the calls to draw and passes them on unchanged, so a sprite that reaches the list without
// a call can be told from one drawn again.
struct CountedSprite : Sprite {
    using Sprite::Sprite;
    void draw(DrawList& list, const Transform& toWorld, float parentOpacity) override {
        ++draws;
        Sprite::draw(list, toWorld, parentOpacity);
    }
    int draws = 0;
};
} // namespace

// A screen that stands still costs a frame no walk: its list is the last
// frame's. The first change draws again what it touched, and only that.
TEST(KeptDrawing, AStillScreenIsNotDrawnAgain) {
    TempDir dir;
    enginetest::writeSolidPng(dir.file("a.png"), 8, 4, {255, 255, 255, 255});
    HeadlessEngine engine(dir.path());
    Stage& d = *engine.stage;
    d.start(Layer::makeScene<Layer>("Still"));
    Layer* layer = d.runningLayer();
    // Made with make_unique, not Sprite::create, so that addChild returns the counting type and
    // draws can be read.
    auto* moved = layer->addChild(std::make_unique<CountedSprite>("a.png"));
    auto* still = layer->addChild(std::make_unique<CountedSprite>("a.png"));
    still->setPosition(100, 100);
    for (int i = 0; i < 10; ++i)
        d.frame(kTicksPerFrame);
    // Ten frames have run, but each sprite was drawn in just one of them.
    EXPECT_EQ(moved->draws, 1);
    EXPECT_EQ(still->draws, 1);
    const DrawList& before = d.buildDrawList();
    // The number is copied out before the move because before is a reference, and the next build
    // may refill the same list. Vertex 0 is taken to belong to moved, which was added first.
    const float x = before.vertices()[0].x;
    moved->setPosition(50, 0);
    const DrawList& after = d.buildDrawList();
    EXPECT_EQ(moved->draws, 2);
    // The list was built again, yet still was not asked to draw.
    EXPECT_EQ(still->draws, 1);
    EXPECT_FLOAT_EQ(after.vertices()[0].x, x + 50);
}
