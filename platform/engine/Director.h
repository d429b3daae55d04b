// The director runs the frame loop. Frame n runs game time (n-1)/60 to n/60
// headless (a measured step in the window), in this order: the touches
// queued for it, timers, actions, particles and the fade, then drawing.
// Whatever starts in frame n is first stepped in frame n + 1.
//
// A screen change replaces the running scene by a newly built one under a
// fade through black. While the fade runs touches are ignored, the outgoing
// screen keeps running, and the incoming one runs from the moment it was
// built; the outgoing scene and all its nodes are released when it ends.
#pragma once

#include "ActionManager.h"
#include "Assets.h"
#include "Audio.h"
#include "DrawList.h"
#include "Observer.h"
#include "Scheduler.h"
#include "SettingsStore.h"
#include "TextureCache.h"
#include "TouchDispatcher.h"
#include "View.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Layer;
class ParticleSystem;
class Scene;

struct DirectorConfig {
    std::string assetRoot = "assets";
    std::string settingsFolder; // empty: settings in memory
};

class Director {
public:
    // There is one director; it installs itself as the instance.
    Director(const DirectorConfig& config, Observer* observer);
    ~Director();
    static Director* getInstance();

    // --- view ---
    View* getOpenGLView() const { return view_.get(); }
    void setOpenGLView(std::unique_ptr<View> view);
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    Size getWinSize() const { return getVisibleSize(); }

    // --- screens ---
    void runWithScene(std::unique_ptr<Scene> scene);
    void replaceScene(std::unique_ptr<Scene> scene, float fadeSeconds);
    Scene* getRunningScene() const { return running_.get(); }
    Layer* getRunningLayer() const;
    bool isFading() const { return outgoing_ != nullptr; }

    // --- engine pause: timers, actions, particles and fades stand still ---
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // --- frame loop ---
    void stopAnimation();
    void startAnimation(); // the first frame after it has a step of 0
    bool isAnimating() const { return animating_; }
    // Queues a touch for the start of the next frame, in screen coordinates.
    void queueTouch(TouchPhase phase, Vec2 location);
    // Runs one frame of dt ticks (ignored and replaced by 0 right after a
    // restart of the frame loop). Does nothing while the loop is stopped.
    void frame(Ticks dt);
    std::uint64_t getFrameCount() const { return frame_; }
    Ticks getRunningTime() const { return runningTicks_; }

    // --- drawing ---
    const DrawList& buildDrawList();
    bool snapshot(const std::string& pngPath);

    // --- services ---
    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actions_; }
    TextureCache& getTextureCache() { return *textures_; }
    Audio& getAudio() { return *audio_; }
    SettingsStore& getSettings() { return settings_; }
    const Assets& getAssets() const { return assets_; }
    Observer& getObserver() { return *observer_; }
    TouchDispatcher& getTouchDispatcher() { return touches_; }

    // Particle systems register themselves so that they are stepped.
    void addParticleSystem(ParticleSystem* p);
    void removeParticleSystem(ParticleSystem* p);

private:
    struct QueuedTouch {
        TouchPhase phase;
        Vec2 location;
    };
    void deliverTouches();
    void stepFade(Ticks dt);
    float decodingDue() const;
    void visit(Node& node, const AffineTransform& parent, float parentOpacity);
    void releaseOutgoing();

    Observer defaultObserver_;
    Observer* observer_;
    Assets assets_;
    SettingsStore settings_;
    std::unique_ptr<View> view_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<Audio> audio_;
    Scheduler scheduler_;
    ActionManager actions_;
    TouchDispatcher touches_;
    std::vector<ParticleSystem*> particles_;
    std::deque<QueuedTouch> queued_;

    std::unique_ptr<Scene> running_;
    std::unique_ptr<Scene> outgoing_;
    std::vector<std::unique_ptr<Scene>> retired_; // released at the end of the frame
    Ticks fadeDuration_ = 0;
    Ticks fadeElapsed_ = 0;
    std::uint64_t fadeStartFrame_ = 0;

    DrawList drawList_;
    std::uint64_t frame_ = 0;
    Ticks runningTicks_ = 0;
    bool paused_ = false;
    bool animating_ = true;
    bool zeroNextStep_ = false;
};

} // namespace engine
