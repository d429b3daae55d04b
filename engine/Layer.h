// A screen of the game is one Scene holding one Layer subclass. The layer
// fills the view, lies at the origin unscaled, and hears touches through the
// listener its build step registers.
#pragma once

#include "engine/Node.h"
#include "engine/Touch.h"
#include "engine/ViewInput.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class Scene;

// Receives a screen's members by name for the harness's "state" record.
class MemberWriter {
public:
    virtual ~MemberWriter() = default;
    virtual void add(std::string_view name, int value) = 0;
    virtual void add(std::string_view name, bool value) = 0;
    virtual void add(std::string_view name, float value) = 0;
    virtual void add(std::string_view name, Point value) = 0;
    virtual void add(std::string_view name, std::span<const int> values) = 0;
};

class Layer : public Node {
public:
    Layer();
    ~Layer() override;

    // The build step. The base sets the layer's size to the visible size.
    virtual bool build();

    virtual bool touchDown(Touch* touch);
    virtual void touchMove(Touch* touch);
    virtual void touchUp(Touch* touch);

    // Registers the one-touch-at-a-time listener at the layer's place in the
    // scene graph, calling the three handlers above.
    void listenToTouches(bool swallow);

    // The view hooks (engine/ViewInput.h), each called at the start of a
    // step, outside fades, in the order the input was queued; by default a
    // screen has no view to move. zoomBy: a pinch or a wheel asks for the
    // zoom times factor, keeping the screen point `at` over the same
    // place; panBy: a pan moves the view by delta (screen pixels, y up);
    // zoomKey: the keyboard's +, - and 0.
    virtual void zoomBy(float /*factor*/, Point /*at*/) {}
    virtual void panBy(Point /*delta*/) {}
    virtual void zoomKey(ZoomKey) {}
    // The view as it is now; the stage tells the observer when it changes.
    virtual ZoomView zoomView() const { return {}; }
    // Asked by a touch screen's platform before it hands over a first
    // finger's down at this screen point: true where a second finger may
    // follow to pinch, so the platform may hold the down back (at most
    // 100 ms) and give both fingers in one step. Never asked headless or of
    // a mouse, whose downs go at once.
    virtual bool waitsForSecondFinger(Point /*screen*/) const { return false; }

    // The layer's own touch switch: a flag that screens read; it does not
    // affect the listener.
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }

    // The screen's members, for the harness.
    virtual void dumpMembers(MemberWriter&) const {}

    // Builds a new scene with one new T: runs T's build step and, when it
    // succeeds, reports the finished screen to the observer. Returns nullptr
    // when the build step fails.
    template <class T> static std::unique_ptr<Scene> makeScene(std::string_view screenName);

private:
    static std::unique_ptr<Scene> wrap(std::unique_ptr<Layer> layer, std::string_view screenName);
    bool touchEnabled_ = true;
};

class Scene : public Node {
public:
    Scene();
    const std::string& screenName() const { return screenName_; }
    // Each scene made gets a number of its own, never given again: a new
    // screen may well be made where the last one's memory was, so its
    // address does not tell one screen from the next.
    std::uint64_t serial() const { return serial_; }
    Layer* layer() const { return layer_; }

private:
    friend class Layer;
    std::string screenName_;
    Layer* layer_ = nullptr;
    std::uint64_t serial_;
};

template <class T> std::unique_ptr<Scene> Layer::makeScene(std::string_view screenName) {
    auto layer = std::make_unique<T>();
    if (!layer->build()) return nullptr;
    return wrap(std::move(layer), screenName);
}

} // namespace engine
