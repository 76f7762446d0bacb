// Fixture for the animation tests: a scratch asset folder for clip and controller files, a world, and a small
// skeleton under a character object, stepped frame by frame.
#pragma once

#include "common/TempDir.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vt::test {

struct AnimFixture : ::testing::Test {
    TempDir assets;
    World world;
    GameObject* character = nullptr;

    AnimFixture() {
        Assets::setRoot(assets.path());
        resetProcessState();
        Log::setEcho(false);
    }
    ~AnimFixture() override { Assets::setRoot(VT_SOURCE_DIR "/assets"); }

    void write(const std::string& rel, const std::string& json) { assets.write(rel, json); }

    // "Ninja" with hips, a left leg (thigh and shin 0.5 long each, pointing down) and a chest with a head.
    GameObject& makeCharacter() {
        character = &world.createObject("Ninja");
        auto add = [&](const char* name, const char* parent, Vec3 at) {
            Transform* p = parent ? bones_.at(parent) : &character->transform();
            GameObject& g = world.createObject(name, p);
            g.transform().setLocalPosition(at);
            bones_[name] = &g.transform();
        };
        add("hips", nullptr, {0, 1, 0});
        add("upperLeg.L", "hips", {-0.1f, 0, 0});
        add("lowerLeg.L", "upperLeg.L", {0, -0.5f, 0});
        add("foot.L", "lowerLeg.L", {0, -0.5f, 0});
        add("chest", "hips", {0, 0.4f, 0});
        add("head", "chest", {0, 0.3f, 0});
        return *character;
    }

    Animator& addAnimator(const std::string& controllerPath) {
        if (!character) makeCharacter();
        Animator& a = character->addComponent<Animator>();
        a.controller = AnimatorController::load(controllerPath);
        return a;
    }

    Transform& bone(const std::string& name) { return *bones_.at(name); }

    // Frames of `dt` seconds, `count` times.
    void run(int count, float dt = 1.0f / 64) {
        for (int i = 0; i < count; ++i) world.frame(dt);
    }

private:
    std::map<std::string, Transform*> bones_;
};

// A one-second clip that holds the hips at `position` (x, y, z), optionally looping.
inline std::string holdClip(const std::string& position, bool loop = true, float length = 1) {
    std::string len = std::to_string(length);
    return R"({"length": )" + len + R"(, "loop": )" + (loop ? "true" : "false") +
           R"(, "bones": {"hips": {"position": [[0, )" + position + "], [" + len + ", " + position + "]]}}}";
}

} // namespace vt::test
