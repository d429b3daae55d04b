/*
 * Ties a file-local pointer and the log tag to one object's lifetime; the destructor resets the
 * tag to null.
 */
#include "engine/Application.h"

#include "engine/Log.h"

namespace engine {

namespace {
Application* instance = nullptr;
}

Application::Application(std::string logTag)
    : logTag_(std::move(logTag)), installed_(instance, this, "an application") {
    setLogTag(logTag_.c_str());
}
Application::~Application() { setLogTag(nullptr); }
Application* application() { return instance; }

} // namespace engine
