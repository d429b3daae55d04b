/*
 * Keeps a tree of owned nodes and works out where each lies. Setters only store a value and mark
 * what it makes stale; the local matrix and the list of drawable children are rebuilt when next
 * asked for. Actions and timers are passed on to the current stage, and without one those calls do
 * nothing.
 */
#include "engine/Node.h"

#include "engine/Action.h"
#include "engine/Stage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }
} // namespace

Node::Node() = default;

Node::~Node() {
    // Children go first, so that their timers and actions are gone before ours.
    children_.clear();
    ++drawingChanges_;
    if (Stage* stage = engine::stage()) {
        // The two flags spare a node that never had actions or timers a search of the stage's
        // lists.
        if (hasActions_) stage->actions().removeAllFrom(this);
        if (hasTimers_) stage->timers().removeAllFrom(this);
        for (const auto& listener : listeners_)
            stage->touches().forget(listener.get());
    }
}

void Node::attachChild(std::unique_ptr<Node> child, int z) {
    if (!child) return;
    child->parent_ = this;
    child->z_ = z;
    // Keep children sorted by z; equal z-orders stay in the order added.
    auto at = std::upper_bound(children_.begin(), children_.end(), z,
                               [](int zz, const std::unique_ptr<Node>& n) { return zz < n->z_; });
    // Taken before the insertion, since a first child can turn a transparent node from drawing
    // nothing to drawing something, and the parent's list must then be rebuilt.
    const bool drew = drawsAnything();
    children_.insert(at, std::move(child));
    drawnDirty_ = true;
    ++drawingChanges_;
    lookChanged(drew); // a transparent node with a child to draw
}

const std::vector<Node*>& Node::drawnChildren() const {
    if (drawnDirty_) {
        // The plain pointers stay good when children_ reallocates, because only the owning
        // pointers move, not the nodes.
        drawn_.clear();
        drawn_.reserve(children_.size());
        for (const auto& child : children_)
            if (child->drawsAnything()) drawn_.push_back(child.get());
        drawnDirty_ = false;
    }
    return drawn_;
}

Node* Node::lastDescendantNamed(std::string_view name) {
    Node* found = nullptr;
    forEachDescendant([&](Node& node) {
        // No early stop: each later match replaces the one before, which leaves the one drawn
        // last.
        if (node.name() == name) found = &node;
    });
    return found;
}

// fn runs on a child before that child's own children are walked. It must not add or remove
// siblings of the node it is given, as that would invalidate the loop over children_.
void Node::forEachDescendant(const std::function<void(Node&)>& fn) {
    for (const auto& child : children_) {
        fn(*child);
        child->forEachDescendant(fn);
    }
}

void Node::setPosition(Point p) {
    position_ = p;
    markTransformDirty();
}
void Node::setAnchor(Point a) {
    anchor_ = a;
    markTransformDirty();
}
void Node::setScale(float s) { setScale(s, s); }
void Node::setScale(float sx, float sy) {
    // Scale 0 on either axis stops the node and its children from drawing, so the scale setters
    // compare before and after, which the position and rotation setters need not do.
    const bool drew = drawsAnything();
    scaleX_ = sx;
    scaleY_ = sy;
    markTransformDirty();
    lookChanged(drew);
}
void Node::setScaleX(float s) {
    const bool drew = drawsAnything();
    scaleX_ = s;
    markTransformDirty();
    lookChanged(drew);
}
void Node::setScaleY(float s) {
    const bool drew = drawsAnything();
    scaleY_ = s;
    markTransformDirty();
    lookChanged(drew);
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}
void Node::setSkewX(float degrees) {
    skewX_ = degrees;
    markTransformDirty();
}
void Node::setSkewY(float degrees) {
    skewY_ = degrees;
    markTransformDirty();
}
void Node::setContentSize(Size s) {
    contentSize_ = s;
    markTransformDirty();
}

// position * rotation * skew * scale * (-anchor in points)
const Transform& Node::toParent() const {
    if (!transformDirty_) return transform_;
    const float ax = anchor_.x * contentSize_.width;
    const float ay = anchor_.y * contentSize_.height;
    // Puts the anchor at the origin, so that skew and rotation turn about it. With a width of 100,
    // anchor 0.5 and scale 2, tx is -100, and the anchor's x of 50 lands on 100 - 100 = 0.
    Transform m{scaleX_, 0, 0, scaleY_, -ax * scaleX_, -ay * scaleY_};
    if (skewX_ != 0 || skewY_ != 0) {
        const Transform skew{1, std::tan(radians(skewY_)), std::tan(radians(skewX_)), 1, 0, 0};
        m = skew * m;
    }
    if (rotation_ != 0) {
        // Clockwise on screen, with y pointing up.
        const float r = -radians(rotation_);
        // At 90 degrees c is 0 and s is -1, so the node's x axis comes to point down the screen.
        const float c = std::cos(r), s = std::sin(r);
        m = Transform{c, s, -s, c, 0, 0} * m;
    }
    // Added last, so the position is in the parent's units, untouched by this node's own scale,
    // skew or rotation.
    m.tx += position_.x;
    m.ty += position_.y;
    transform_ = m;
    transformDirty_ = false;
    return transform_;
}

// Each parent's matrix goes on the left, as it applies after those below it. The ancestor's own
// matrix is left out. An ancestor never met on the way up, such as the node itself, gives the same
// result as nullptr.
Transform Node::toAncestor(const Node* ancestor) const {
    Transform t = toParent();
    for (const Node* p = parent_; p && p != ancestor; p = p->parent_)
        t = p->toParent() * t;
    return t;
}

Rect Node::box() const { return toParent().applyToRect({0, 0, contentSize_.width, contentSize_.height}); }

Rect Node::boxIn(const Node* ancestor) const {
    return toAncestor(ancestor).applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

Point Node::worldToLocal(Point worldPoint) const { return toAncestor(nullptr).inverted().apply(worldPoint); }

Point Node::localToWorld(Point nodePoint) const { return toAncestor(nullptr).apply(nodePoint); }

Action* Node::runAction(std::unique_ptr<Action> action) {
    Stage* stage = engine::stage();
    if (!stage || !action) return nullptr;
    // Set before the action is handed over, as the destructor relies on it to take this node's
    // actions off the stage.
    hasActions_ = true;
    return stage->actions().add(this, std::move(action), stage->frameCount());
}

void Node::stopAllActions() {
    if (Stage* stage = engine::stage()) stage->actions().removeAllFrom(this);
}

int Node::runningActionCount() const {
    Stage* stage = engine::stage();
    return stage ? stage->actions().countFor(this) : 0;
}

void Node::addTimer(TimerKey key, std::function<void(float)> fn, float seconds, bool repeat) {
    Stage* stage = engine::stage();
    if (!stage) return;
    hasTimers_ = true;
    stage->timers().add(this, key, std::move(fn), secondsToTicks(seconds), repeat, stage->frameCount());
}

void Node::removeTimer(TimerKey key) {
    if (Stage* stage = engine::stage()) stage->timers().remove(this, key);
}

void Node::cancelAllTimers() {
    if (Stage* stage = engine::stage()) stage->timers().removeAllFrom(this);
}

TouchListener* Node::addTouchListener(std::unique_ptr<TouchListener> listener) {
    listeners_.push_back(std::move(listener));
    // The listener has its own allocation, so this pointer survives later growth of the vector;
    // the node remains the owner.
    return listeners_.back().get();
}

// A plain node appends nothing, but must still say so, or the stage could not keep the whole
// frame's list while such a node is drawn.
void Node::draw(DrawList&, const Transform&, float) { drawnFromOwnLook(); }

} // namespace engine
