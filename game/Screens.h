// The scene factories of the six screens, for the screens that lead to one
// another. Each screen's source defines its own factory here, so that a
// screen knows the others only by these names.
#pragma once

#include "Layer.h"

#include <memory>

std::unique_ptr<engine::Scene> createLoadingScene();     // LoadingScreen
std::unique_ptr<engine::Scene> createHomeScene();        // HelloWorld
std::unique_ptr<engine::Scene> createLevelSelectScene(); // Levels
std::unique_ptr<engine::Scene> createPlayScene();        // LevelsPlay
std::unique_ptr<engine::Scene> createEvidenceScene();    // Avidance
std::unique_ptr<engine::Scene> createLineUpScene();      // Level1_2
