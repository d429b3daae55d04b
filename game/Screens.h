// The scene factories of the six screens, for the screens that lead to one
// another. Each screen's source defines its own factory here, so that a
// screen knows the others only by these names.
#pragma once

#include "engine/Layer.h"

#include <memory>
#include <string>
#include <vector>

std::unique_ptr<engine::Scene> makeLoadingScene();     // LoadingScreen
std::unique_ptr<engine::Scene> makeHomeScene();        // HelloWorld
std::unique_ptr<engine::Scene> makeLevelSelectScene(); // Levels
std::unique_ptr<engine::Scene> makePlayScene();        // LevelsPlay
std::unique_ptr<engine::Scene> makeEvidenceScene();    // Avidance
std::unique_ptr<engine::Scene> makeLineUpScene();      // Level1_2

// The pictures of the loading screen, the first screen of a launch, each
// once, in the order it adds them: the launch decodes them while the view
// starts.
std::vector<std::string> loadingScreenPictures();
