// The application: the engine's hooks and the start-up sequence.
#pragma once
#include "engine/Application.h"

class AppDelegate : public engine::Application {
public:
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void checkDevice();
};
