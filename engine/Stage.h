// The stage runs the frame loop. Frame n runs game time (n-1)/60 to n/60,
// headless as in the window and the page (whose StepClock turns real time
// into whole 1/60 s steps), in this order: the touches queued for it,
// timers, actions, particles and the fade, then drawing.
// Whatever starts in frame n is first stepped in frame n + 1.
//
// A screen change replaces the running scene by a newly built one under a
// fade through black. While the fade runs touches are ignored, the outgoing
// screen keeps running, and the incoming one runs from the moment it was
// built; the outgoing scene and all its nodes are released when it ends.
#pragma once

#include "engine/ActionRunner.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/DrawList.h"
#include "engine/FontCache.h"
#include "engine/ImageCache.h"
#include "engine/Installed.h"
#include "engine/LabelRenders.h"
#include "engine/Observer.h"
#include "engine/ParticleFiles.h"
#include "engine/SettingsStore.h"
#include "engine/Timers.h"
#include "engine/TouchRouter.h"
#include "engine/TwoFingers.h"
#include "engine/View.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Layer;
class ParticleEffect;
class Scene;

struct StageConfig {
    std::string assetRoot = "assets";
    std::string settingsFolder; // empty: settings in memory
    // What the settings in memory start with (a replay's); none from a folder.
    std::map<std::string, int> settingsAtStart;
};

class Stage {
public:
    // There is one stage; it installs itself as the one stage() returns for
    // as long as it lives, once the platform is installed. A second while
    // one lives is refused (std::logic_error). Log lines are not its
    // business: whoever runs the game routes them (LogRoute).
    Stage(const StageConfig& config, Observer* observer);
    ~Stage();

    // --- view ---
    View* view() const { return view_.get(); }
    void setView(std::unique_ptr<View> view);
    Size visibleSize() const;
    Point visibleOrigin() const { return {0, 0}; }
    Size viewSize() const { return visibleSize(); }

    // --- screens ---
    void start(std::unique_ptr<Scene> scene);
    void changeScreen(std::unique_ptr<Scene> scene, float fadeSeconds);
    Scene* runningScene() const { return running_.get(); }
    Layer* runningLayer() const;
    bool isFading() const { return outgoing_ != nullptr; }

    // --- engine pause: timers, actions, particles and fades stand still ---
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // --- frame loop ---
    void stopFrameLoop();
    void startFrameLoop(); // the first frame after it has a step of 0
    bool isFrameLoopRunning() const { return frameLoopRunning_; }
    // Queues a touch for the start of the next frame, in screen coordinates.
    void queueTouch(TouchPhase phase, Point location);
    // The view's input, queued with the touches and delivered in order at
    // the start of the next frame (engine/ViewInput.h): a second finger in
    // screen coordinates, which with the first pinches and pans
    // (engine/TwoFingers.h); a zoom by factor about a screen point (a wheel
    // or a trackpad's pinch: wheelZoomFactor()); a pan by a screen delta (a
    // drag of the right or middle button); a zoom key. All but the second
    // finger's are dropped during a fade; the running screen decides the
    // rest (Layer::zoomBy, panBy, zoomKey).
    void queueSecondTouch(TouchPhase phase, Point location);
    void queueZoom(float factor, Point at);
    void queuePan(Point delta);
    void queueZoomKey(ZoomKey key);
    // For a touch screen's platform: whether to hold a first finger's down
    // at this screen point back for a second finger (at most 100 ms), as
    // the running screen says (Layer::waitsForSecondFinger); never during a
    // fade.
    bool waitsForSecondFinger(Point location) const;
    // Runs one frame of dt ticks (ignored and replaced by 0 right after a
    // restart of the frame loop) and draws it: step(dt), then draw(). Does
    // nothing while the loop is stopped.
    void frame(Ticks dt);
    // One frame without its drawing, for a clock that runs several steps
    // for one picture on the screen; draw() shows where they have come to.
    void step(Ticks dt);
    // Hands the view the current frame's picture (built again only where
    // something changed). Does nothing while the loop is stopped.
    void draw();
    std::uint64_t frameCount() const { return frame_; }
    Ticks runningTime() const { return runningTicks_; }

    // --- drawing ---
    const DrawList& buildDrawList();
    bool snapshot(const std::string& pngPath);

    // --- services ---
    Timers& timers() { return timers_; }
    ActionRunner& actions() { return actions_; }
    // The caches, made with the view (there are none without one).
    ImageCache& images() { return *images_; }
    ParticleFiles& particleFiles() { return *particleFiles_; }
    FontCache& fonts() { return *fonts_; }
    LabelRenders& labelRenders() { return *labelRenders_; }
    Audio& audio() { return *audio_; }
    SettingsStore& settings() { return settings_; }
    const Assets& assets() const { return assets_; }
    Observer& observer() { return *observer_; }
    TouchRouter& touches() { return touches_; }

    // Particle effects register themselves so that they are stepped.
    void addParticleEffect(ParticleEffect* p);
    void removeParticleEffect(ParticleEffect* p);

private:
    struct QueuedTouch {
        bool firstFinger = true; // else view input
        TouchPhase phase = TouchPhase::Down;
        Point location;
        ViewInput input;
    };
    void deliverTouches();
    void deliverViewInput(const ViewInput& input);
    bool secondDownFollows() const;
    void moveView(const TwoFingers::Step& step);
    // Tells the observer of the running screen's view when it changed.
    void reportView();
    void stepFade(Ticks dt);
    float decodingDue() const;
    void visit(Node& node, const Transform& parentWorld, std::uint32_t parentStamp, float parentOpacity);
    // The node's own quads: copied from the last frame's when nothing they
    // depend on changed, drawn (and kept) otherwise.
    void draw(Node& node, const Transform& world, float parentOpacity);
    void releaseOutgoing();
    void releaseCaches();
    // A replaced screen released: what the last screens loaded is kept.
    void purgeStaleCaches();

    Observer defaultObserver_;
    Observer* observer_;
    Assets assets_;
    SettingsStore settings_;
    std::unique_ptr<View> view_;
    std::unique_ptr<ImageCache> images_;
    std::unique_ptr<ParticleFiles> particleFiles_;
    std::unique_ptr<FontCache> fonts_;
    std::unique_ptr<LabelRenders> labelRenders_; // renders with fonts_
    std::unique_ptr<Audio> audio_;
    Timers timers_;
    ActionRunner actions_;
    TouchRouter touches_;
    std::vector<ParticleEffect*> particles_;
    std::deque<QueuedTouch> queued_;
    TwoFingers fingers_;
    ZoomView reportedView_;

    std::unique_ptr<Scene> running_;
    std::unique_ptr<Scene> outgoing_;
    std::vector<std::unique_ptr<Scene>> retired_; // released at the end of the frame
    Ticks fadeDuration_ = 0;
    Ticks fadeElapsed_ = 0;
    std::uint64_t fadeStartFrame_ = 0;

    DrawList drawList_;
    // What drawList_ was built from; valid while every node drawn into it
    // said it draws from its own look alone.
    struct KeptFrame {
        std::uint64_t shown = 0; // the shown scene's serial: a new scene may take a freed one's place
        float black = 0;
        Size size;
        std::uint64_t changes = 0;
        bool valid = false;
        bool operator==(const KeptFrame&) const = default;
    };
    KeptFrame keptFrame_;
    std::uint64_t frame_ = 0;
    Ticks runningTicks_ = 0;
    bool paused_ = false;
    bool frameLoopRunning_ = true;
    bool zeroNextStep_ = false;
    // Last: stage() is this one from before the constructor's body until
    // after the destructor's.
    Installed<Stage> installed_;
};

// The one stage; nullptr while none is made (nodes may live without one).
Stage* stage();

} // namespace engine
