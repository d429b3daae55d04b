// The application object that the engine calls at launch and when the
// application leaves and re-enters the foreground. Exactly one exists.
#pragma once

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();

    virtual bool onLaunch() = 0;
    virtual void onBackground() = 0;
    virtual void onForeground() = 0;
    virtual void glContextAttributes() {}
};

// The one application; nullptr before it is made.
Application* application();

} // namespace engine
