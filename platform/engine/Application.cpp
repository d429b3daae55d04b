/*
 * Keeps the most recently constructed Application reachable through application().
 */
#include "Application.h"

namespace engine {

namespace {
Application* instance = nullptr;
}

Application::Application() { instance = this; }
Application::~Application() {
    // An older object's destruction leaves a newer one registered.
    if (instance == this) instance = nullptr;
}
Application* application() { return instance; }

} // namespace engine
