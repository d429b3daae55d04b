#include "GameApp.h"

#include "Globals.h"
#include "Screens.h"
#include "Stage.h"
#include "View.h"

#include <algorithm>

GameApp::GameApp() : Application("Bramblewick") {}

GameApp::~GameApp() = default;

bool GameApp::onLaunch() {
    engine::Stage* stage = engine::stage();
    // The view gets no design resolution of its own: the screens scale their
    // 1024 x 768 layouts onto whatever size it has.
    if (!stage->view()) stage->setView(engine::View::create("Bramblewick"));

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
