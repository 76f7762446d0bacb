// The hero in a headless world with real physics, its own template and controllers, for the hero tests.
#pragma once

#include "hero/HeroCtrl.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "sound/SoundManager.h"
#include "state/GameConstants.h"

#include <functional>

using vt::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

// A floor, a sound manager with its footsteps channel, and the hero from its template at the origin facing
// +z. Walls and beams are added per test.
struct HeroWorld {
    vt::World world;
    vt::PhysicsWorld& physics;
    vt::GameObject* ninja = nullptr;
    HeroCtrl* hero = nullptr;
    vt::Animator* anim = nullptr;
    vt::Rigidbody* rb = nullptr;
    SoundManager* sound = nullptr;
    vt::AudioSource* footsteps = nullptr;

    // `scene` adds to the level before the hero starts.
    explicit HeroWorld(const std::function<void(vt::World&)>& scene = {})
        : physics(world.addSystem<vt::PhysicsWorld>()) {
        vt::Assets::setRoot(VT_SOURCE_DIR "/assets");
        vt::Log::setEcho(false);
        vt::resetProcessState();
        box("Floor", {0, -0.1f, 0}, {40, 0.2f, 40});
        vt::GameObject& sm = world.createObject("SoundManager");
        sm.tag = "SoundManager";
        sound = &sm.addComponent<SoundManager>();
        footsteps = &sm.addComponent<vt::AudioSource>();
        sound->ExtraAudioSource = footsteps;
        if (scene) scene(world);
        ninja = world.instantiate(*world.loadTemplate("templates/hero/Ninja.json"));
        hero = ninja->getComponent<HeroCtrl>();
        anim = ninja->getComponent<vt::Animator>();
        rb = ninja->getComponent<vt::Rigidbody>();
        frames(1);
    }
    vt::GameObject& box(const char* name, Vec3 centre, Vec3 size, int layer = 0) {
        vt::GameObject& g = world.createObject(name);
        g.layer = layer;
        g.transform().setPosition(centre);
        g.transform().setLocalScale(size);
        g.addComponent<vt::BoxCollider>();
        return g;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }
    // Holds the stick for `seconds`, then lets go.
    void stick(float horizontal, float vertical, float seconds) {
        world.input().setAxis("Horizontal", horizontal);
        world.input().setAxis("Vertical", vertical);
        frames(static_cast<int>(seconds / kFrame));
        world.input().setAxis("Horizontal", 0);
        world.input().setAxis("Vertical", 0);
    }
    void press(const char* button) {
        world.input().setButton(button, true);
        frames(1);
        world.input().setButton(button, false);
    }
};
