#include "engine/Application.h"

#include "engine/Log.h"

namespace engine {

namespace {
Application* instance = nullptr;
}

Application::Application(std::string logTag) : logTag_(std::move(logTag)) {
    instance = this;
    setLogTag(logTag_.c_str());
}
Application::~Application() {
    if (instance != this) return;
    instance = nullptr;
    setLogTag(nullptr);
}
Application* application() { return instance; }

} // namespace engine
