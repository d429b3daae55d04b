// The application object that the engine calls at launch and when the
// application leaves and re-enters the foreground. Exactly one exists.
#pragma once

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void initGLContextAttrs() {}
};

} // namespace engine
