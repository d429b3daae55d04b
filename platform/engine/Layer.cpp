/*
 * Sizes layers and scenes to the director's visible area, forwards touches to a layer's virtual
 * handlers and wraps a layer in a scene.
 */
#include "Layer.h"

#include "Director.h"

namespace engine {

Layer::Layer() { setAnchorPoint({0, 0}); }
Layer::~Layer() = default;

bool Layer::init() {
    // With no director the content size stays as it was, and init still succeeds.
    if (Director* director = Director::getInstance()) setContentSize(director->getVisibleSize());
    return true;
}

bool Layer::onTouchBegan(Touch*, Event*) { return false; }
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}

void Layer::listenToTouches(bool swallow) {
    auto listener = std::make_unique<TouchListener>();
    listener->swallowTouches = swallow;
    // The call is virtual, so a subclass's override gets the touch; the captured this must outlive
    // the listener.
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    addTouchListener(std::move(listener));
}

std::unique_ptr<Scene> Layer::wrap(std::unique_ptr<Layer> layer, std::string_view screenName) {
    auto scene = std::make_unique<Scene>();
    scene->screenName_ = std::string(screenName);
    // The move empties layer, so the scene keeps what addChild returns.
    scene->layer_ = scene->addChild(std::move(layer));
    if (Director* director = Director::getInstance()) director->getObserver().screenBuilt(screenName);
    return scene;
}

Scene::Scene() {
    setAnchorPoint({0, 0});
    if (Director* director = Director::getInstance()) setContentSize(director->getVisibleSize());
}

} // namespace engine
