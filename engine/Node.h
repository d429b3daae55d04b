// The scene graph's node: a transform, a colour and opacity, children in
// drawing order, and the timers, actions and touch listeners attached to it.
// Nodes own their children; everything else holds plain pointers to them.
#pragma once

#include "engine/DrawList.h"
#include "engine/Geometry.h"
#include "engine/Time.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Action;
class TouchListener;

// What the harness's "nodes" record shows of one node.
struct NodeInfo {
    std::string_view type; // "node", "sprite", "label", "particle", "progress", "menu", "button"
    std::string_view file; // image or particle file, empty when none
    std::string_view text; // label text
    float percent = -1;    // progress bars only
};

// Identifies a timer callback so that it can be cancelled again.
struct TimerKey {
    unsigned char bytes[2 * sizeof(void*)] = {};
    bool operator==(const TimerKey&) const = default;

    template <class T> static TimerKey of(void (T::*fn)(float)) {
        static_assert(sizeof(fn) <= sizeof(bytes));
        TimerKey k;
        std::memcpy(k.bytes, &fn, sizeof(fn));
        return k;
    }
};

class Node {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static std::unique_ptr<Node> create() { return std::make_unique<Node>(); }

    // --- children, in drawing order (z, then order of arrival) ---
    template <class T> T* addChild(std::unique_ptr<T> child, int z = 0) {
        T* raw = child.get();
        attachChild(std::unique_ptr<Node>(std::move(child)), z);
        return raw;
    }
    Node* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    int z() const { return z_; }
    // Every node below this one, depth first in drawing order.
    void forEachDescendant(const std::function<void(Node&)>& fn);
    // The node below this one called name that is drawn last (the one on
    // top); nullptr when none is.
    Node* lastDescendantNamed(std::string_view name);

    // --- transform ---
    void setPosition(Point p);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    Point position() const { return position_; }
    float x() const { return position_.x; }
    float y() const { return position_.y; }
    void setAnchor(Point a);
    Point anchor() const { return anchor_; }
    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float s);
    void setScaleY(float s);
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setRotation(float degrees); // clockwise
    float rotation() const { return rotation_; }
    void setSkewX(float degrees);
    void setSkewY(float degrees);
    float skewX() const { return skewX_; }
    float skewY() const { return skewY_; }
    void setContentSize(Size s);
    Size contentSize() const { return contentSize_; }

    // The node's space mapped into its parent's, from every property above.
    const Transform& toParent() const;
    // The node's space mapped into an ancestor's (nullptr: the root's).
    Transform toAncestor(const Node* ancestor) const;
    // The content rectangle under the node-to-parent transform, in the
    // parent's space: it follows scale actions, and scale 0 gives size 0.
    Rect box() const;
    // The same box in an ancestor's space.
    Rect boxIn(const Node* ancestor) const;
    Point worldToLocal(Point worldPoint) const;
    Point localToWorld(Point nodePoint) const;

    // --- look ---
    // A node's opacity is its own: at 0 the node draws nothing, its children
    // still do.
    void setVisible(bool v) {
        const bool drew = drawsAnything();
        visible_ = v;
        ++drawingChanges_;
        lookChanged(drew);
    }
    bool isVisible() const { return visible_; }
    void setOpacity(std::uint8_t o) {
        const bool drew = drawsAnything();
        opacity_ = o;
        drawingChanged();
        lookChanged(drew);
    }
    std::uint8_t opacity() const { return opacity_; }
    void setColor(Color c) {
        color_ = c;
        drawingChanged();
    }
    Color color() const { return color_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& name() const { return name_; }

    // --- actions (run by the stage's action runner) ---
    Action* runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    int runningActionCount() const;

    // --- timers of this node (run by the stage's timer list) ---
    template <class T> void startTimer(void (T::*fn)(float), float interval) {
        addTimer(
            TimerKey::of(fn), [this, fn](float dt) { (static_cast<T*>(this)->*fn)(dt); }, interval, true);
    }
    template <class T> void startOneShot(void (T::*fn)(float), float delay) {
        addTimer(
            TimerKey::of(fn), [this, fn](float dt) { (static_cast<T*>(this)->*fn)(dt); }, delay, false);
    }
    template <class T> void cancelTimer(void (T::*fn)(float)) { removeTimer(TimerKey::of(fn)); }
    void cancelAllTimers();

    // --- touch listeners attached to this node ---
    TouchListener* addTouchListener(std::unique_ptr<TouchListener> listener);
    const std::vector<std::unique_ptr<TouchListener>>& touchListeners() const { return listeners_; }

    // --- drawing and the harness ---
    // Whether the node or a child of it can draw anything: not when it is
    // invisible or at scale 0 (its children neither), nor when it is
    // transparent and has no children.
    bool drawsAnything() const {
        return visible_ && scaleX_ != 0 && scaleY_ != 0 && (opacity_ != 0 || !children_.empty());
    }
    // The children that can draw anything, in drawing order. Kept between
    // frames and made again only after a child's look or the children
    // changed, so that a screen's finished nodes (labels faded out, objects
    // shrunk away, closed popups) cost the frame nothing.
    const std::vector<Node*>& drawnChildren() const;
    // Appends this node's own quads (not its children's) to the draw list.
    // A draw that calls drawnFromOwnLook() and appends one quad or none has
    // it kept and copied into later frames' lists instead of being called
    // again, until the node's transform, colour or opacity, or a parent's
    // transform, changes, or the node calls drawingChanged(): most of a
    // screen stands still. While no node changes at all, and every node
    // drawn said so, the stage keeps the whole frame's list.
    virtual void draw(DrawList& list, const Transform& toWorld, float parentOpacity);
    // Counts the changes of any node that can change what a frame draws.
    static std::uint64_t drawingChanges() { return drawingChanges_; }
    virtual NodeInfo describe() const { return {"node", {}, {}, -1}; }

protected:
    void markTransformDirty() {
        transformDirty_ = true;
        worldDirty_ = true;
        ++drawingChanges_;
    }
    // Called from draw(): what it appends follows from the transform, the
    // colour, the opacity and whatever drawingChanged() reports alone.
    void drawnFromOwnLook() { drawnFromOwnLook_ = true; }
    // What draw() appends changed for a reason the node alone knows (an
    // image, a text, a button pressed).
    void drawingChanged() {
        kept_.valid = false;
        ++drawingChanges_;
    }
    // Tells the parent when the node starts or stops drawing anything.
    void lookChanged(bool drewBefore) {
        if (parent_ && drewBefore != drawsAnything()) parent_->drawnDirty_ = true;
    }

private:
    friend class Stage;
    // The quad that draw() appended last, with what it was drawn under.
    struct KeptQuad {
        Vertex vertices[4];
        DeviceTexture* texture = nullptr;
        BlendMode blend = BlendMode::Blend;
        float parentOpacity = 0;
        float viewHeight = 0;
        bool valid = false;
        bool hasQuad = false;
    };
    // The node's space mapped into the view's, kept between frames: made
    // again only after the node's own transform changed or its parent's was
    // made again. worldStamp_ counts the makings; parentStamp_ is the
    // parent's count the kept one was made under, so that a node hidden
    // while its parent moved is brought up to date when it shows again.
    const Transform& worldUnder(const Transform& parentWorld, std::uint32_t parentStamp) {
        if (worldDirty_ || parentStamp_ != parentStamp) {
            world_ = parentWorld * toParent();
            parentStamp_ = parentStamp;
            ++worldStamp_;
            worldDirty_ = false;
            kept_.valid = false;
        }
        return world_;
    }

    void attachChild(std::unique_ptr<Node> child, int z);
    void addTimer(TimerKey key, std::function<void(float)> fn, float seconds, bool repeat);
    void removeTimer(TimerKey key);

    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    mutable std::vector<Node*> drawn_; // see drawnChildren()
    mutable bool drawnDirty_ = true;
    int z_ = 0;

    Point position_;
    Point anchor_{0.5f, 0.5f};
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0, skewX_ = 0, skewY_ = 0;
    mutable Transform transform_;
    mutable bool transformDirty_ = true;
    Transform world_;
    std::uint32_t worldStamp_ = 0;
    std::uint32_t parentStamp_ = 0;
    bool worldDirty_ = true;
    bool drawnFromOwnLook_ = false;
    inline static std::uint64_t drawingChanges_ = 0;
    KeptQuad kept_;

    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    Color color_;
    std::string name_;

    std::vector<std::unique_ptr<TouchListener>> listeners_;
    bool hasTimers_ = false;
    bool hasActions_ = false;
    friend class ActionRunner;
    friend class Timers;
};

} // namespace engine
