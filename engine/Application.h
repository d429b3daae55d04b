// The application object that the engine calls at launch and when the
// application leaves and re-enters the foreground. Exactly one exists: it
// installs itself as the one application() returns, and its tag as the
// log's, for as long as it lives; a second while it lives is refused
// (std::logic_error).
#pragma once

#include "engine/Installed.h"

#include <string>

namespace engine {

class Application {
public:
    // logTag: the tag of the application's log lines, and of the engine's.
    explicit Application(std::string logTag);
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    const std::string& logTag() const { return logTag_; }

    virtual bool onLaunch() = 0;
    virtual void onBackground() = 0;
    virtual void onForeground() = 0;
    virtual void glContextAttributes() {}

private:
    std::string logTag_;
    Installed<Application> installed_;
};

// The one application; nullptr before it is made.
Application* application();

} // namespace engine
