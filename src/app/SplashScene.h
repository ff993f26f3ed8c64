// The splash: one picture for one second, then the main screen.
#pragma once
#include <memory>

#include "engine/Layer.h"

class SplashScene : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    bool init() override;
};
