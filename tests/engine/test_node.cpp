// Node transforms and bounding boxes, and the order of children.
#include "engine/Node.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// These tests check node geometry against boxes and points worked out by hand, with y pointing up,
// and then the order in which children are kept and searched. Most build a node of a given content
// size, set its position, anchor, scale or rotation, and compare the resulting box within a small
// tolerance. Parents own their children, so the raw pointers that adding a child returns are valid
// only while the parent lives.
std::unique_ptr<Node> sized(float w, float h) {
    auto n = Node::create();
    n->setContentSize({w, h});
    return n;
}

void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3);
    EXPECT_NEAR(r.origin.y, y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, h, 1e-3);
}

} // namespace

TEST(Node, BoundingBoxFollowsPositionAnchorAndScale) {
    struct Case {
        const char* name;
        Point anchor;
        float sx, sy;
        Rect expected;
    };
    // In the uneven case 40 x 1.25 = 50 and 20 x 0.9375 = 18.75; half of each taken from 100 gives
    // the corner (75, 90.625). A negative scale must still give a positive width.
    const Case cases[] = {
        {"centre anchor", {0.5f, 0.5f}, 1, 1, {80, 90, 40, 20}},
        {"scaled unevenly", {0.5f, 0.5f}, 1.25f, 0.9375f, {75, 90.625f, 50, 18.75f}},
        {"left edge anchor (the gun)", {0, 0.5f}, 2, 1, {100, 90, 80, 20}},
        {"bottom-left anchor", {0, 0}, 1, 1, {100, 100, 40, 20}},
        {"scale zero", {0.5f, 0.5f}, 0, 0, {100, 100, 0, 0}},
        {"negative scale flips", {0.5f, 0.5f}, -1, 1, {80, 90, 40, 20}},
    };
    for (const Case& c : cases) {
        auto n = sized(40, 20);
        n->setPosition(100, 100);
        n->setAnchor(c.anchor);
        n->setScale(c.sx, c.sy);
        SCOPED_TRACE(c.name);
        expectRect(n->box(), c.expected.origin.x, c.expected.origin.y, c.expected.size.width,
                   c.expected.size.height);
    }
}

TEST(Node, RotationAndSkewGiveTheAxisAlignedBoxOfTheContent) {
    auto n = sized(40, 20);
    n->setPosition(100, 100);
    n->setRotation(90);
    // A quarter turn about the centre swaps the sides: 20 wide and 40 high around (100, 100), so
    // the corner is (90, 80).
    expectRect(n->box(), 90, 80, 20, 40);

    auto s = sized(10, 10);
    s->setAnchor({0, 0});
    s->setSkewX(45); // x shifts by y
    // The top edge, at y = 10, moves right by 10 x tan 45 = 10, which makes the box 20 wide.
    expectRect(s->box(), 0, 0, 20, 10);
}

TEST(Node, RotationIsClockwise) {
    auto n = sized(10, 10);
    n->setAnchor({0, 0});
    n->setRotation(90);
    // The node's x axis points down the screen after a clockwise quarter turn.
    const Point p = n->toParent().apply({10, 0});
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, -10, 1e-4);
}

TEST(Node, EdgesCountAsInside) {
    auto n = sized(40, 20);
    n->setPosition(100, 100);
    const Rect box = n->box();
    EXPECT_TRUE(box.contains({80, 90}));
    EXPECT_TRUE(box.contains({120, 110}));
    EXPECT_FALSE(box.contains({120.01f, 110}));
    EXPECT_TRUE(box.intersects({120, 110, 5, 5}));
    EXPECT_FALSE(box.intersects({120.5f, 110, 5, 5}));
}

TEST(Node, BoxesAndPointsThroughParents) {
    auto parent = sized(0, 0);
    parent->setAnchor({0, 0});
    parent->setPosition(50, 50);
    parent->setScale(2);
    Node* child = parent->addChild(sized(10, 10));
    child->setPosition(10, 10);
    // The default anchor is the centre, so the box starts at 10 - 5 = 5 in the parent's space.
    expectRect(child->box(), 5, 5, 10, 10);
    // Null asks for world space: 50 + 2 x 5 = 60, with the sides doubled to 20.
    expectRect(child->boxIn(nullptr), 60, 60, 20, 20);
    // Undoes the parent first, (70 - 50) / 2 = 10, then the child's corner, 10 - 5 = 5.
    const Point local = child->worldToLocal({70, 70});
    EXPECT_NEAR(local.x, 5, 1e-4);
    EXPECT_NEAR(local.y, 5, 1e-4);
    const Point back = child->localToWorld(local);
    EXPECT_NEAR(back.x, 70, 1e-4);
}

TEST(Node, ChildrenKeepZOrderThenOrderOfArrival) {
    auto root = Node::create();
    const char* names[] = {"a", "b", "c", "d", "e"};
    // Sorted by z this gives d, then a and c, then b and e; equal z keeps the order of adding.
    const int zs[] = {0, 10, 0, -1, 10};
    for (int i = 0; i < 5; ++i)
        root->addChild(Node::create(), zs[i])->setName(names[i]);
    std::string order;
    for (const auto& c : root->children())
        order += c->name();
    EXPECT_EQ(order, "dacbe");
}

TEST(Node, TransformIsRecomputedOnlyAfterAChange) {
    auto n = sized(10, 10);
    n->setPosition(5, 5);
    const Transform* first = &n->toParent();
    // Copied as a value, because the pointer refers to the node's own transform, which changes
    // after the move.
    const float tx = first->tx;
    EXPECT_EQ(&n->toParent(), first);
    n->setPosition(6, 5);
    EXPECT_FLOAT_EQ(n->toParent().tx, tx + 1);
}

TEST(Node, TheDescendantNamedIsTheOneDrawnLast) {
    auto root = Node::create();
    auto named = [](const char* name) {
        auto n = Node::create();
        n->setName(name);
        return n;
    };
    // Added later but under the other: drawing order is z first.
    Node* onTop = root->addChild(named("button"), 2);
    Node* parent = root->addChild(named("popup"), 1);
    parent->addChild(named("button"));
    EXPECT_EQ(root->lastDescendantNamed("button"), onTop);
    EXPECT_EQ(root->lastDescendantNamed("popup"), parent);
    EXPECT_EQ(root->lastDescendantNamed("nothing"), nullptr);
    EXPECT_EQ(root->lastDescendantNamed(""), nullptr);
}
