// A headless world for the guard and civilian tests: real physics, navigation and clips, a floor, the hero
// from his template held still where a test puts him, and a recorder of the warnings meant for the HUD.
#pragma once

#include "common/Cues.h"
#include "common/TempDir.h"
#include "hero/HeroCtrl.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/ProcessState.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "world/CivillionAI.h"
#include "world/EnemyAI.h"
#include "world/PlayerWeapon.h"
#include "world/UserWarnings.h"

#include <string>
#include <vector>

namespace worldtest {

using namespace vt;

inline constexpr float kFrame = 1.0f / 60.0f;

// Records the warnings the weapons ask the HUD to show.
class WarningLog : public Component, public UserWarnings {
public:
    std::vector<std::string> shown;
    void showWarnningForUser(const std::string& text) override { shown.push_back(text); }
};

// A floor, the hero held still where a test puts him, and guards from their templates.
struct Yard {
    test::TempDir bakes;
    World world;
    GameObject* ninja = nullptr;
    HeroCtrl* hero = nullptr;

    Yard() {
        Assets::setRoot(VT_SOURCE_DIR "/assets");
        test::quietLog();
        resetProcessState();
        world.addSystem<PhysicsWorld>();
        world.addSystem<NavMeshSystem>(bakes.path());
        world.addSystem<AnimationSystem>();
        GameObject& floor = world.createObject("Floor");
        floor.transform().setPosition({0, -0.1f, 0});
        floor.transform().setLocalScale({60, 0.2f, 60});
        floor.addComponent<BoxCollider>();
        ninja = world.instantiate(*world.loadTemplate("templates/hero/Ninja.json"));
        ninja->name = "Ninja";
        hero = ninja->getComponent<HeroCtrl>();
        // Kinematic, the hero stays exactly where a test puts him.
        ninja->getComponent<Rigidbody>()->isKinematic = true;
        placeHero({0, 0, -25});
    }
    EnemyAI& guard(const char* kind, Vec3 at, std::vector<Vec3> wayPoints = {}) {
        GameObject* g = world.instantiate(
            *world.loadTemplate(std::string("templates/guards/") + kind + ".json"), at, Quat{});
        auto* ai = g->getComponent<EnemyAI>();
        for (Vec3 p : wayPoints) {
            GameObject& w = world.createObject("WayPoint");
            w.transform().setPosition(p);
            ai->patrolWayPoints.push_back(&w.transform());
        }
        return *ai;
    }
    // A civilian from its template, and for the way points a container whose children they are.
    CivillionAI& civilian(const char* kind, Vec3 at, std::vector<Vec3> wayPoints = {}) {
        GameObject* c = world.instantiate(
            *world.loadTemplate(std::string("templates/civilians/") + kind + ".json"), at, Quat{});
        auto* ai = c->getComponent<CivillionAI>();
        if (!wayPoints.empty()) {
            GameObject& box = world.createObject("WayPoints");
            for (Vec3 p : wayPoints)
                world.createObject("WayPoint", &box.transform()).transform().setPosition(p);
            ai->patrolWayPoints = &box.transform();
        }
        return *ai;
    }
    void placeHero(Vec3 p) {
        ninja->transform().setPosition(p);
        ninja->getComponent<Rigidbody>()->setPosition(p);
    }
    // The hero `d` away from the guard along x, at the guard's own height.
    void heroAt(EnemyAI& g, float d) { placeHero(g.transform().position() + Vec3{d, 0, 0}); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }
    void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }
    // A weapon part of the given kind, away from everything.
    PlayerWeapon& part(PlayerWeapon::Weapon w) {
        GameObject& g = world.createObject("Part");
        g.transform().setPosition({0, 50, 0});
        auto& p = g.addComponent<PlayerWeapon>();
        p.currentWeapon = w;
        return p;
    }
    // A fresh arrow or star from its template, far above the yard, as the collision it makes on striking.
    Collision projectileHit(const char* kind) {
        GameObject* shot = world.instantiate(
            *world.loadTemplate(std::string("templates/weapons/") + kind + ".json"), {0, 30, 0}, Quat{});
        Collision hit;
        hit.gameObject = shot;
        hit.transform = &shot->transform();
        return hit;
    }
};

} // namespace worldtest
