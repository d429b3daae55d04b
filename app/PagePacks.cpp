#include "app/PagePacks.h"

#include "engine/Layer.h"
#include "engine/ProgressBar.h"
#include "engine/Stage.h"
#include "game/Globals.h"
#include "game/LevelTable.h"

#include <string>

std::vector<std::string> PagePacks::caseNeeds(int level) { return {"play", "case" + std::to_string(level)}; }

std::vector<std::string> PagePacks::missing() const {
    std::vector<std::string> out;
    for (const std::string& pack : waiting_)
        if (!has(pack)) out.push_back(pack);
    return out;
}

bool PagePacks::waitFor(std::vector<std::string> needs) {
    waiting_ = std::move(needs);
    const std::vector<std::string> absent = missing();
    if (absent.empty()) {
        waiting_.clear();
        return false;
    }
    if (want_) want_(absent);
    return true;
}

// The level select's buttons by the names the harness knows them by; a touch
// during a fade is ignored by the game, so it waits for nothing.
bool PagePacks::holdTouchDown(engine::Stage& stage, engine::Point at) {
    const engine::Scene* scene = stage.runningScene();
    engine::Layer* layer = stage.runningLayer();
    if (!scene || !layer || stage.isFading() || scene->screenName() != "Levels") return false;
    for (int level = 1; level <= levels::kLevelCount; ++level) {
        const engine::Node* button =
            layer->lastDescendantNamed("levelButtons[" + std::to_string(level) + "]");
        if (button && button->box().contains(at)) return waitFor(caseNeeds(level));
    }
    return false;
}

// The loading screen hands over on the tick after its bar is full: to the
// home screen at launch, else to the case of LEVEL.
bool PagePacks::holdStep(engine::Stage& stage) {
    const engine::Scene* scene = stage.runningScene();
    engine::Layer* layer = stage.runningLayer();
    if (!scene || !layer || stage.isFading() || scene->screenName() != "LoadingScreen") return false;
    const auto* bar = dynamic_cast<const engine::ProgressBar*>(layer->lastDescendantNamed("progressBar"));
    if (!bar || bar->percent() < 100) return false;
    return waitFor(LEVEL == 0 ? std::vector<std::string>{"front"} : caseNeeds(LEVEL));
}
