// Shared set-up for the engine core tests: a clean director and a running scene.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"

namespace coretest {

constexpr float kFrame = 1.0f / 60.0f;

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance().reset();
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        engine::Director::getInstance().reset();
        engine::setLogSink(nullptr);
    }
    // Runs a fresh scene and returns it (owned by the director).
    engine::Scene* runScene() {
        auto scene = engine::Scene::create();
        engine::Scene* raw = scene.get();
        engine::Director::getInstance().runWithScene(std::move(scene));
        return raw;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance().mainLoop(kFrame);
    }
    std::vector<std::string> logLines;
};

}  // namespace coretest
