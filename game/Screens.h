// The scene factories of the six screens, for the screens that lead to one
// another. Each screen's source defines its own factory here, so that a
// screen knows the others only by these names.
#pragma once

#include "Layer.h"

#include <memory>

std::unique_ptr<engine::Scene> makeLoadingScene();     // LoadingScreen
std::unique_ptr<engine::Scene> makeHomeScene();        // HelloWorld
std::unique_ptr<engine::Scene> makeLevelSelectScene(); // Levels
std::unique_ptr<engine::Scene> makePlayScene();        // LevelsPlay
std::unique_ptr<engine::Scene> makeEvidenceScene();    // Avidance
std::unique_ptr<engine::Scene> makeLineUpScene();      // Level1_2
