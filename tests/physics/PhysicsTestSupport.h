// A small physics scene for the tests: a world with the physics system, builders for bodies and colliders,
// and a component that records the contact events it receives.
#pragma once

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vt::test {

// Writes "enter:Other", "exit:Other", "hit:Other", "unhit:Other" and keeps the last collision.
class ContactRecorder : public Component {
public:
    std::vector<std::string> events;
    Collision lastCollision;
    void onTriggerEnter(Collider& c) override { events.push_back("enter:" + c.gameObject().name); }
    void onTriggerExit(Collider& c) override { events.push_back("exit:" + c.gameObject().name); }
    void onCollisionEnter(const Collision& c) override {
        events.push_back("hit:" + c.gameObject->name);
        lastCollision = c;
    }
    void onCollisionExit(const Collision& c) override { events.push_back("unhit:" + c.gameObject->name); }
    int count(const std::string& e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }
};

class PhysicsScene : public ::testing::Test {
protected:
    PhysicsScene() : physics(world.addSystem<PhysicsWorld>()) {
        Log::setEcho(false);
        resetProcessState();
    }

    GameObject& object(const std::string& name, Vec3 pos, int layer = 0, Transform* parent = nullptr) {
        GameObject& g = world.createObject(name, parent);
        g.layer = layer;
        g.transform().setPosition(pos);
        return g;
    }
    BoxCollider& box(const std::string& name, Vec3 pos, Vec3 size, int layer = 0) {
        auto& c = object(name, pos, layer).addComponent<BoxCollider>();
        c.size = size;
        return c;
    }
    // A dynamic body with a unit box, or a sphere of `radius` when it is above zero.
    Rigidbody& body(const std::string& name, Vec3 pos, int layer = 0, float radius = 0) {
        GameObject& g = object(name, pos, layer);
        if (radius > 0)
            g.addComponent<SphereCollider>().radius = radius;
        else
            g.addComponent<BoxCollider>();
        return g.addComponent<Rigidbody>();
    }
    // A wide static floor whose top is at y = 0.
    BoxCollider& ground(int layer = 0) { return box("Ground", {0, -0.5f, 0}, {40, 1, 40}, layer); }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world.frame(world.time().fixedDeltaTime);
    }

    World world;
    PhysicsWorld& physics;
};

} // namespace vt::test
