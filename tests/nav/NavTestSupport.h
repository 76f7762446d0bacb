// Small levels for the navigation tests: a floor, walls and agents, on a scratch asset and bake folder.
#pragma once

#include "common/TempDir.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

#include <string>

namespace vt::test {

struct NavFixture {
    TempDir dir;
    World world;
    NavMeshSystem* nav = nullptr;

    NavFixture() {
        Assets::setRoot(dir.path());
        resetProcessState();
        Log::setEcho(false);
        world.addSystem<PhysicsWorld>();
        nav = &world.addSystem<NavMeshSystem>(dir.file("nav"));
    }
    ~NavFixture() { Assets::setRoot(VT_SOURCE_DIR "/assets"); }

    // A solid box whose centre is `center` and whose size is `size`.
    BoxCollider& box(const std::string& name, Vec3 center, Vec3 size) {
        GameObject& g = world.createObject(name);
        g.transform().setPosition(center);
        auto& c = g.addComponent<BoxCollider>();
        c.size = size;
        return c;
    }
    // A 20 x 20 m floor whose top is at y = 0.
    void floor() { box("Floor", {0, -0.1f, 0}, {20, 0.2f, 20}); }
    NavMeshAgent& agent(const std::string& name, Vec3 at) {
        GameObject& g = world.createObject(name);
        g.transform().setPosition(at);
        return g.addComponent<NavMeshAgent>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(1.0f / 60);
    }
};

} // namespace vt::test
