/*
 * Lays the base of a screen: a layer sized to the stage's visible area by build(), and the scene
 * that wrap() makes to hold it. The stage's observer hears of the screen once the layer is in its
 * scene.
 */
#include "engine/Layer.h"

#include "engine/Stage.h"

namespace engine {

Layer::Layer() { setAnchor({0, 0}); }
Layer::~Layer() = default;

bool Layer::build() {
    if (Stage* stage = engine::stage()) setContentSize(stage->visibleSize());
    return true;
}

bool Layer::touchDown(Touch*) { return false; }
void Layer::touchMove(Touch*) {}
void Layer::touchUp(Touch*) {}

// The callbacks hold a bare pointer to this layer, so the listener must not be called once the
// layer is gone.
void Layer::listenToTouches(bool swallow) {
    auto listener = std::make_unique<TouchListener>();
    listener->swallowTouches = swallow;
    listener->touchDown = [this](Touch* t) { return touchDown(t); };
    listener->touchMove = [this](Touch* t) { touchMove(t); };
    listener->touchUp = [this](Touch* t) { touchUp(t); };
    addTouchListener(std::move(listener));
}

std::unique_ptr<Scene> Layer::wrap(std::unique_ptr<Layer> layer, std::string_view screenName) {
    auto scene = std::make_unique<Scene>();
    scene->screenName_ = std::string(screenName);
    // The layer pointer is empty after the move, so layer_ keeps what addChild() returns.
    scene->layer_ = scene->addChild(std::move(layer));
    if (Stage* stage = engine::stage()) stage->observer().screenBuilt(screenName);
    return scene;
}

namespace {
std::uint64_t nextSceneSerial() {
    static std::uint64_t last = 0;
    return ++last;
}
} // namespace

Scene::Scene() : serial_(nextSceneSerial()) {
    setAnchor({0, 0});
    if (Stage* stage = engine::stage()) setContentSize(stage->visibleSize());
}

} // namespace engine
