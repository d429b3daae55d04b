/*
 * Carries one screen, or two during a fade, from queued input to a picture. Input waits in a queue
 * until step() delivers it, then timers, actions, particles and the fade advance by the same dt,
 * and draw() turns the scene tree into a draw list for the view. Two caches spare drawing work:
 * the whole list when nothing changed, and one quad per node when the list has to be rebuilt. A
 * platform must be installed before a stage is made, and the image, font, label and particle
 * caches exist only while there is a view.
 */
#include "engine/Stage.h"

#include "engine/AudioDevice.h"
#include "engine/Layer.h"
#include "engine/Limits.h"
#include "engine/Log.h"
#include "engine/ParticleEffect.h"
#include "engine/Platform.h"
#include "engine/RenderDevice.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {
// Null while no stage lives; the stage's installed_ member sets it and clears it again.
Stage* instance = nullptr;

Platform& installedPlatform() {
    Platform* platform = Platform::current();
    if (!platform) throw std::logic_error("install a platform before creating the stage");
    return *platform;
}

// Called among the constructor's initialisers, before installed_ is set, so stage() does not
// return the new stage yet.
std::unique_ptr<SettingsFile> openSettingsFile(const std::string& folder) {
    return folder.empty() ? nullptr : installedPlatform().openSettingsFile(folder);
}
} // namespace

Stage::Stage(const StageConfig& config, Observer* observer)
    : observer_(observer ? observer : &defaultObserver_), assets_(config.assetRoot),
      settings_(openSettingsFile(config.settingsFolder), observer_, config.settingsAtStart),
      installed_(instance, this, "a stage") {
    // Needed even when the settings stay in memory, since the audio device comes from the platform
    // too.
    Platform& platform = installedPlatform();
    audio_ = std::make_unique<Audio>(platform.audioDevice(), assets_, *observer_);
}

Stage::~Stage() {
    // Scenes first: their nodes unregister from the services below.
    retired_.clear();
    outgoing_.reset();
    running_.reset();
    releaseCaches();
}

Stage* stage() { return instance; }

// A null view leaves the stage without caches, so the accessors that dereference them must not be
// called until another view is set.
void Stage::setView(std::unique_ptr<View> view) {
    view_ = std::move(view);
    Platform* platform = Platform::current();
    if (view_ && !platform) throw std::logic_error("install a platform before giving the stage a view");
    releaseCaches();
    if (!view_) return;
    images_ = std::make_unique<ImageCache>(view_->device(), assets_, platform->imageReader());
    particleFiles_ = std::make_unique<ParticleFiles>(assets_);
    fonts_ = std::make_unique<FontCache>(assets_, platform->fontRasterizer());
    labelRenders_ = std::make_unique<LabelRenders>(view_->device(), *fonts_);
}

// Label renders go first because they were built with a reference to the font cache.
void Stage::releaseCaches() {
    labelRenders_.reset();
    fonts_.reset();
    particleFiles_.reset();
    images_.reset();
}

void Stage::purgeStaleCaches() {
    // The image and particle file caches are made and released together, so one test covers both.
    if (!images_) return;
    images_->purgeStale(kScreensImagesKept);
    particleFiles_->purgeStale(kScreensImagesKept);
}

Size Stage::visibleSize() const { return view_ ? view_->frameSize() : Size(); }

Layer* Stage::runningLayer() const { return running_ ? running_->layer() : nullptr; }

void Stage::start(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    // The touch in progress was routed into the scene about to be destroyed, so it is cancelled
    // while that scene still exists.
    touches_.cancel();
    running_ = std::move(scene);
}

void Stage::changeScreen(std::unique_ptr<Scene> scene, float fadeSeconds) {
    if (!scene) return;
    observer_->transition(scene->screenName(), fadeSeconds);
    // A change during a fade cuts the older fade short. The screen it drops
    // may be the one asking for this change, from one of its own timers, so
    // it is released only once the frame is over.
    if (outgoing_) retired_.push_back(std::move(outgoing_));
    // With no running scene this stays null: there is then no fade, and the new scene shows at
    // once.
    outgoing_ = std::move(running_);
    running_ = std::move(scene);
    fadeDuration_ = secondsToTicks(fadeSeconds);
    fadeElapsed_ = 0;
    // stepFade() counts only later frames, so a change made in frame 10 first advances in frame
    // 11.
    fadeStartFrame_ = frame_;
}

void Stage::pause() { paused_ = true; }
void Stage::resume() { paused_ = false; }

void Stage::stopFrameLoop() { frameLoopRunning_ = false; }

void Stage::startFrameLoop() {
    if (frameLoopRunning_) return;
    frameLoopRunning_ = true;
    // The time spent stopped must not reach the game as one long step.
    zeroNextStep_ = true;
}

void Stage::queueTouch(TouchPhase phase, Point location) { queued_.push_back({true, phase, location, {}}); }

void Stage::queueSecondTouch(TouchPhase phase, Point location) {
    // The phase is stored twice: secondDownFollows() reads the outer one, deliverViewInput() the
    // one inside the input.
    queued_.push_back({false, phase, location, {ViewInput::Kind::SecondTouch, phase, location}});
}

void Stage::queueZoom(float factor, Point at) {
    // Down only fills the field here; secondDownFollows() also checks the kind, so a queued zoom
    // does not pass for a finger.
    queued_.push_back({false, TouchPhase::Down, at, {ViewInput::Kind::Zoom, TouchPhase::Down, at, factor}});
}

void Stage::queuePan(Point delta) {
    queued_.push_back({false, TouchPhase::Down, delta, {ViewInput::Kind::Pan, TouchPhase::Down, delta}});
}

void Stage::queueZoomKey(ZoomKey key) {
    ViewInput input;
    input.kind = ViewInput::Kind::Key;
    input.key = key;
    queued_.push_back({false, TouchPhase::Down, {}, input});
}

bool Stage::waitsForSecondFinger(Point location) const {
    const Layer* layer = runningLayer();
    return layer && !isFading() && layer->waitsForSecondFinger(location);
}

// Tells whether a second finger lands before the first one lifts, as far as the queue shows. First
// down, second down, first up gives true; first down, first up, second down gives false.
bool Stage::secondDownFollows() const {
    // The queue's front is the first finger's down being delivered.
    for (std::size_t i = 1; i < queued_.size(); ++i) {
        const QueuedTouch& t = queued_[i];
        if (t.firstFinger && t.phase == TouchPhase::Up) return false;
        if (!t.firstFinger && t.input.kind == ViewInput::Kind::SecondTouch && t.phase == TouchPhase::Down)
            return true;
    }
    return false;
}

void Stage::moveView(const TwoFingers::Step& step) {
    Layer* layer = runningLayer();
    if (!step.moves || !layer || isFading()) return;
    if (step.factor != 1) layer->zoomBy(step.factor, step.at);
    if (step.pan != Point{}) layer->panBy(step.pan);
}

void Stage::deliverViewInput(const ViewInput& input) {
    observer_->viewInput(input, isFading() ? "fade" : "");
    Layer* layer = runningLayer();
    switch (input.kind) {
    case ViewInput::Kind::SecondTouch: {
        // The finger tracker is fed during a fade as well, so it does not lose count of the
        // fingers; moveView() drops the movement itself.
        const TwoFingers::Step step = fingers_.second(input.phase, input.point);
        // The first finger may already be playing as a game touch when the gesture takes it over.
        if (step.cancelGameTouch) touches_.cancel();
        moveView(step);
        return;
    }
    case ViewInput::Kind::Zoom:
        if (layer && !isFading()) layer->zoomBy(input.factor, input.point);
        return;
    case ViewInput::Kind::Pan:
        if (layer && !isFading()) layer->panBy(input.point);
        return;
    case ViewInput::Kind::Key:
        if (layer && !isFading()) layer->zoomKey(input.key);
        return;
    }
}

// Runs at the end of the step, so several changes within a frame give one report, and none if the
// view ends where it was.
void Stage::reportView() {
    const Layer* layer = runningLayer();
    const ZoomView now = layer ? layer->zoomView() : ZoomView{};
    if (now == reportedView_) return;
    reportedView_ = now;
    observer_->view(now);
}

void Stage::deliverTouches() {
    while (!queued_.empty()) {
        // A copy, because the entry is popped before its handlers run.
        const QueuedTouch t = queued_.front();
        if (!t.firstFinger) {
            queued_.pop_front();
            deliverViewInput(t.input);
            continue;
        }
        // Asked before the pop, since the scan skips the front entry as the down in hand.
        const bool follows = t.phase == TouchPhase::Down && secondDownFollows();
        queued_.pop_front();
        const TwoFingers::Step finger = fingers_.first(t.phase, t.location, follows);
        if (!finger.toGame) {
            // The gesture's: never the game's touch.
            observer_->touch(t.phase, t.location, false, "pinch");
            moveView(finger);
            continue;
        }
        // Asked anew for each touch: if one makes the game change the screen, the touches queued
        // behind it are dropped as "fade".
        if (isFading()) {
            // A touch held from before the fade is cancelled at its up, or at a new down, instead
            // of being routed; other phases are only reported.
            if (t.phase == TouchPhase::Down || t.phase == TouchPhase::Up) touches_.cancel();
            observer_->touch(t.phase, t.location, false, "fade");
            continue;
        }
        const TouchOutcome outcome =
            touches_.route(running_.get(), t.phase, t.location, visibleSize().height);
        observer_->touch(t.phase, t.location, outcome.claimed, outcome.ignored);
    }
}

void Stage::frame(Ticks dt) {
    step(dt);
    draw();
}

void Stage::draw() {
    if (frameLoopRunning_ && view_) view_->device().present(buildDrawList());
}

void Stage::step(Ticks dt) {
    if (!frameLoopRunning_) return;
    if (zeroNextStep_) {
        dt = 0;
        zeroNextStep_ = false;
    }
    // Counted before the touches are delivered, so whatever they start belongs to this frame and
    // waits for the next one to be stepped.
    ++frame_;
    deliverTouches();
    if (!paused_) {
        runningTicks_ += dt;
        timers_.step(dt, frame_);
        actions_.step(dt, frame_);
        // By index, as an effect added during an update may reallocate the vector.
        for (std::size_t i = 0; i < particles_.size(); ++i)
            if (particles_[i]->addedFrame() < frame_) particles_[i]->update(dt);
        stepFade(dt);
    }
    // Follows stepFade() so that the share due includes this frame's time. It runs during a pause
    // too, but the share then stands still with the fade.
    if (images_) images_->advanceDecoding(decodingDue());
    if (!retired_.empty()) {
        retired_.clear();
        purgeStaleCaches();
    }
    reportView();
}

float Stage::decodingDue() const {
    // The new screen first shows halfway through its fade; by then its images
    // must be decoded, an even share of them each frame before.
    if (!outgoing_ || fadeDuration_ <= 0) return 0;
    // With a duration of 60 ticks, 15 elapsed gives 0.5 and 30 gives 1, where it stays for the
    // second half.
    return std::min(1.0f, 2 * static_cast<float>(fadeElapsed_) / static_cast<float>(fadeDuration_));
}

void Stage::stepFade(Ticks dt) {
    if (!outgoing_ || fadeStartFrame_ >= frame_) return;
    fadeElapsed_ += dt;
    // A fade of zero length ends here in the first frame after the change, as 0 >= 0.
    if (fadeElapsed_ >= fadeDuration_) releaseOutgoing();
}

void Stage::releaseOutgoing() {
    // Released before the purge, so its sprites no longer share ownership of their textures when
    // the caches are gone through.
    outgoing_.reset();
    purgeStaleCaches();
}

void Stage::addParticleEffect(ParticleEffect* p) { particles_.push_back(p); }
void Stage::removeParticleEffect(ParticleEffect* p) { std::erase(particles_, p); }

void Stage::visit(Node& node, const Transform& parentWorld, std::uint32_t parentStamp, float parentOpacity) {
    // Invisible and collapsed nodes draw nothing, and neither do their
    // children; those never come this far but for the scene itself.
    if (!node.drawsAnything()) return;
    const Transform& world = node.worldUnder(parentWorld, parentStamp);
    const std::uint32_t stamp = node.worldStamp_;
    const std::vector<Node*>& children = node.drawnChildren();
    // Relies on the children being in ascending z order: with z of -2, -1, 0 and 3, the first two
    // are drawn, then the node itself, then the other two over it.
    std::size_t i = 0;
    for (; i < children.size() && children[i]->z() < 0; ++i)
        visit(*children[i], world, stamp, parentOpacity);
    // Children receive parentOpacity and not this node's own opacity, so a node at opacity 0 hides
    // itself but not them.
    if (node.opacity() != 0) draw(node, world, parentOpacity);
    for (; i < children.size(); ++i)
        visit(*children[i], world, stamp, parentOpacity);
}

void Stage::draw(Node& node, const Transform& world, float parentOpacity) {
    Node::KeptQuad& kept = node.kept_;
    // Neither the transform nor the look is compared here, so kept.valid has to be cleared
    // wherever either of them changes.
    if (kept.valid && kept.parentOpacity == parentOpacity && kept.viewHeight == drawList_.viewHeight()) {
        if (kept.hasQuad) drawList_.addQuad(kept.texture, kept.blend, kept.vertices);
        return;
    }
    const std::size_t before = drawList_.quadCount();
    // Cleared first, because the node's draw() sets it again through drawnFromOwnLook(), as Sprite
    // does.
    node.drawnFromOwnLook_ = false;
    node.draw(drawList_, world, parentOpacity);
    // Such a node may look different next time without any change being noted, so the whole list
    // must be built again next frame.
    if (!node.drawnFromOwnLook_) keptFrame_.valid = false;
    const std::size_t added = drawList_.quadCount() - before;
    // There is room for one quad only; a sprite drawn in several parts is drawn afresh at each
    // rebuild.
    if (!node.drawnFromOwnLook_ || added > 1) return;
    kept.hasQuad = added == 1;
    if (kept.hasQuad) {
        // Each quad has four vertices: with 10 quads before it, the new one is at 40 to 43. It was
        // added last, so the last batch holds its texture and blend.
        std::copy_n(drawList_.vertices().data() + before * 4, 4, kept.vertices);
        kept.texture = drawList_.batches().back().texture;
        kept.blend = drawList_.batches().back().blend;
    }
    kept.parentOpacity = parentOpacity;
    kept.viewHeight = drawList_.viewHeight();
    kept.valid = true;
}

const DrawList& Stage::buildDrawList() {
    const Size size = visibleSize();
    Scene* shown = running_.get();
    float black = 0;
    if (outgoing_ && fadeDuration_ > 0) {
        // Through black: the old screen darkens over the first half, the new
        // one brightens over the second.
        const float t =
            std::clamp(static_cast<float>(fadeElapsed_) / static_cast<float>(fadeDuration_), 0.0f, 1.0f);
        // At t = 0.25 the old screen shows half darkened, at 0.5 the new one takes over fully
        // black, and at 0.75 it is half bright.
        if (t < 0.5f) {
            shown = outgoing_.get();
            black = t * 2;
        } else {
            black = (1 - t) * 2;
        }
    }
    // A screen that stands still draws the frame it drew before.
    const KeptFrame now{shown ? shown->serial() : 0, black, size, Node::drawingChanges(), true};
    if (keptFrame_.valid && now == keptFrame_) return drawList_;
    // Stored before the visit, since draw() may clear its valid flag on the way.
    keptFrame_ = now;
    drawList_.clear();
    drawList_.setViewHeight(size.height);
    drawList_.setPartsExact(view_ && view_->device().drawsPartsExactly());
    if (shown) visit(*shown, Transform{}, 0, 1.0f);
    // Comes after the visit so that it covers everything drawn.
    if (black > 0) drawList_.darken(drawnAlpha(255, black));
    return drawList_;
}

// Works while the frame loop is stopped as well, unlike draw().
bool Stage::snapshot(const std::string& pngPath) {
    if (!view_) return false;
    return view_->device().snapshot(buildDrawList(), pngPath);
}

} // namespace engine
