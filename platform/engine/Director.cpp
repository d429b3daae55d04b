#include "Director.h"

#include "AudioDevice.h"
#include "Layer.h"
#include "Log.h"
#include "ParticleSystem.h"
#include "Platform.h"
#include "RenderDevice.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {
Director* instance = nullptr;

// Images stay decoded this many screen changes after the last screen that
// loaded them: enough for the loading screen to find its own again after a
// case's play, evidence and line-up screens.
constexpr unsigned kScreensKept = 5;
} // namespace

Director::Director(const DirectorConfig& config, Observer* observer)
    : observer_(observer ? observer : &defaultObserver_), assets_(config.assetRoot),
      settings_(config.settingsFolder, observer_) {
    Platform* platform = Platform::current();
    if (!platform) throw std::logic_error("install a platform before creating the director");
    instance = this;
    setLogObserver(observer_);
    audio_ = std::make_unique<Audio>(platform->audioDevice(), assets_, *observer_);
}

Director::~Director() {
    // Scenes first: their nodes unregister from the services below.
    retired_.clear();
    outgoing_.reset();
    running_.reset();
    textures_.reset();
    setLogObserver(nullptr);
    if (instance == this) instance = nullptr;
}

Director* Director::getInstance() { return instance; }

void Director::setOpenGLView(std::unique_ptr<View> view) {
    view_ = std::move(view);
    textures_ = view_ ? std::make_unique<TextureCache>(view_->device(), assets_) : nullptr;
}

Size Director::getVisibleSize() const { return view_ ? view_->getFrameSize() : Size(); }

Layer* Director::getRunningLayer() const { return running_ ? running_->layer() : nullptr; }

void Director::runWithScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    touches_.cancel();
    running_ = std::move(scene);
}

void Director::replaceScene(std::unique_ptr<Scene> scene, float fadeSeconds) {
    if (!scene) return;
    observer_->transition(scene->screenName(), fadeSeconds);
    // A change during a fade cuts the older fade short. The screen it drops
    // may be the one asking for this change, from one of its own timers, so
    // it is released only once the frame is over.
    if (outgoing_) retired_.push_back(std::move(outgoing_));
    outgoing_ = std::move(running_);
    running_ = std::move(scene);
    fadeDuration_ = secondsToTicks(fadeSeconds);
    fadeElapsed_ = 0;
    fadeStartFrame_ = frame_;
}

void Director::pause() { paused_ = true; }
void Director::resume() { paused_ = false; }

void Director::stopAnimation() { animating_ = false; }

void Director::startAnimation() {
    if (animating_) return;
    animating_ = true;
    zeroNextStep_ = true;
}

void Director::queueTouch(TouchPhase phase, Vec2 location) { queued_.push_back({phase, location}); }

void Director::deliverTouches() {
    while (!queued_.empty()) {
        const QueuedTouch t = queued_.front();
        queued_.pop_front();
        if (isFading()) {
            if (t.phase == TouchPhase::Down || t.phase == TouchPhase::Up) touches_.cancel();
            observer_->touch(t.phase, t.location, false, "fade");
            continue;
        }
        const TouchOutcome outcome =
            touches_.dispatch(running_.get(), t.phase, t.location, getVisibleSize().height);
        observer_->touch(t.phase, t.location, outcome.claimed, outcome.ignored);
    }
}

void Director::frame(Ticks dt) {
    if (!animating_) return;
    if (zeroNextStep_) {
        dt = 0;
        zeroNextStep_ = false;
    }
    ++frame_;
    deliverTouches();
    if (!paused_) {
        runningTicks_ += dt;
        scheduler_.step(dt, frame_);
        actions_.step(dt, frame_);
        for (std::size_t i = 0; i < particles_.size(); ++i)
            if (particles_[i]->addedFrame() < frame_) particles_[i]->update(dt);
        stepFade(dt);
    }
    if (textures_) textures_->advanceDecoding(decodingDue());
    if (view_) view_->device().present(buildDrawList());
    if (!retired_.empty()) {
        retired_.clear();
        if (textures_) textures_->purgeStale(kScreensKept);
    }
}

float Director::decodingDue() const {
    // The new screen first shows halfway through its fade; by then its images
    // must be decoded, an even share of them each frame before.
    if (!outgoing_ || fadeDuration_ <= 0) return 0;
    return std::min(1.0f, 2 * static_cast<float>(fadeElapsed_) / static_cast<float>(fadeDuration_));
}

void Director::stepFade(Ticks dt) {
    if (!outgoing_ || fadeStartFrame_ >= frame_) return;
    fadeElapsed_ += dt;
    if (fadeElapsed_ >= fadeDuration_) releaseOutgoing();
}

void Director::releaseOutgoing() {
    outgoing_.reset();
    if (textures_) textures_->purgeStale(kScreensKept);
}

void Director::addParticleSystem(ParticleSystem* p) { particles_.push_back(p); }
void Director::removeParticleSystem(ParticleSystem* p) { std::erase(particles_, p); }

void Director::visit(Node& node, const AffineTransform& parent, float parentOpacity) {
    // Invisible and collapsed nodes draw nothing, and neither do their
    // children; those never come this far but for the scene itself.
    if (!node.drawsAnything()) return;
    const AffineTransform world = parent * node.getNodeToParentTransform();
    const std::vector<Node*>& children = node.getDrawnChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        visit(*children[i], world, parentOpacity);
    if (node.getOpacity() != 0) node.draw(drawList_, world, parentOpacity);
    for (; i < children.size(); ++i)
        visit(*children[i], world, parentOpacity);
}

const DrawList& Director::buildDrawList() {
    drawList_.clear();
    const Size size = getVisibleSize();
    drawList_.setViewHeight(size.height);
    Scene* shown = running_.get();
    float black = 0;
    if (outgoing_ && fadeDuration_ > 0) {
        // Through black: the old screen darkens over the first half, the new
        // one brightens over the second.
        const float t = std::clamp(static_cast<float>(fadeElapsed_) / static_cast<float>(fadeDuration_), 0.0f, 1.0f);
        if (t < 0.5f) {
            shown = outgoing_.get();
            black = t * 2;
        } else {
            black = (1 - t) * 2;
        }
    }
    if (shown) visit(*shown, AffineTransform{}, 1.0f);
    if (black > 0)
        drawList_.addQuad(nullptr, BlendMode::Blend, AffineTransform{}, size.width, size.height, 0, 0, 1, 1,
                          Color3B::BLACK, static_cast<std::uint8_t>(black * 255 + 0.5f));
    return drawList_;
}

bool Director::snapshot(const std::string& pngPath) {
    if (!view_) return false;
    return view_->device().snapshot(buildDrawList(), pngPath);
}

} // namespace engine
