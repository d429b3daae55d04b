#include "game/GameApp.h"

#include "engine/ImageCache.h"
#include "engine/Platform.h"
#include "engine/Stage.h"
#include "engine/View.h"
#include "game/Globals.h"
#include "game/Screens.h"

#include <algorithm>

GameApp::GameApp() : Application("Bramblewick") {}

GameApp::~GameApp() = default;

bool GameApp::onLaunch() {
    engine::Stage* stage = engine::stage();
    // The view gets no design resolution of its own: the screens scale their
    // 1024 x 768 layouts onto whatever size it has.
    if (!stage->view()) {
        // Making the view starts its renderer, most of the launch on a machine
        // without a GPU; the loading screen's pictures are decoded meanwhile,
        // so that its first frame only has to make their textures.
        engine::EarlyImages early(stage->assets(), engine::Platform::current()->imageReader());
        for (const std::string& file : loadingScreenPictures())
            early.prepare(file);
        stage->setView(engine::View::create("Bramblewick"));
        // Without a view there is nothing to launch into.
        if (!stage->view()) return false;
        stage->images().adopt(std::move(early));
    }

    // Hints earned or spent in an earlier session are kept; a first launch
    // starts with the usual two.
    // A count below zero can only come from a damaged file: the game never
    // stores one, and spends hints only while some are left.
    HINTS = std::max(0, stage->settings().intValue(kHintsKey, kStartingHints));

    stage->start(makeLoadingScene());
    return true;
}

void GameApp::onBackground() {
    engine::Stage* stage = engine::stage();
    stage->stopFrameLoop();
    stage->audio().pauseMusic();
}

void GameApp::onForeground() {
    // The first frame after the restart has a zero step, so nothing counts
    // the time spent away. The music is left paused, as the game has it.
    engine::stage()->startFrameLoop();
}

void GameApp::glContextAttributes() {
    engine::GLContextAttributes attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::View::setGLContextAttributes(attrs);
}
