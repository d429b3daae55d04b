// The game's application object: the engine calls it at launch and when the
// application leaves or re-enters the foreground. Exactly one exists, made
// when the game is loaded, before the engine starts; it has no data of its
// own. Its log lines and the engine's carry the tag "Bramblewick".
#pragma once

#include "engine/Application.h"

class GameApp : public engine::Application {
public:
    GameApp();
    ~GameApp() override;

    // Creates the view if there is none, reads the stored hints and runs the
    // loading screen. Fails only when the platform cannot make a view.
    bool onLaunch() override;
    // Stops the frame loop, then pauses the music.
    void onBackground() override;
    // Restarts the frame loop only; the music stays paused.
    void onForeground() override;
    // 8/8/8/8 colour, 24 depth, 8 stencil; before the view is created.
    void glContextAttributes() override;
};
