// A world with the interface service and a scene built from inline JSON, for the interface tests.
#pragma once

#include "platform/core/Data.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace vt::test {

struct UiFixture {
    World world;
    UiSystem& ui = world.addSystem<UiSystem>(world);

    UiFixture(int width = 1280, int height = 720) {
        resetProcessState();
        Log::setEcho(false);
        ui.setScreenSize(width, height);
    }
    void build(const std::string& json) {
        Document doc = Document::parse(json);
        ASSERT_TRUE(world.buildFromData(doc.root(), "ui-test.json"))
            << (Log::captured().empty() ? "" : Log::captured().back());
    }
    GameObject& object(const std::string& path) {
        GameObject* g = world.findAny(path);
        EXPECT_NE(g, nullptr) << path;
        return *g;
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) world.frame(1.0f / 60);
    }
    // A press and release at one point, as a tap.
    void tap(Vec2 p, int pointer = 0) {
        ui.pointerDown(pointer, p);
        ui.pointerUp(pointer, p);
    }
};

} // namespace vt::test
