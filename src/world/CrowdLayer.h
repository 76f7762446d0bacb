// What guards and townsfolk share as members of the crowd. They stand on one physics layer of their own,
// whose bodies never meet each other: the navigation crowd already keeps them apart, and contacts between
// dozens of close bodies would only fight it (and cost more the denser the crowd). They still meet the hero,
// his weapons and the level. And their gaits keep pace with how fast the crowd moves them.
#pragma once

#include "platform/anim/Animation.h"
#include "platform/core/Object.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/PhysicsWorld.h"

#include <cmath>

// Switches the collisions of `c`'s layer with itself off, once per world; the default layer is left alone.
inline void keepCrowdBodiesApart(const vt::Component& c) {
    const int layer = c.gameObject().layer;
    vt::PhysicsWorld* physics = vt::PhysicsWorld::of(c);
    if (layer != 0 && physics && !physics->getIgnoreLayerCollision(layer, layer))
        physics->ignoreLayerCollision(layer, layer);
}

// Plays the walk or run at the pace of the agent's speed over the ground, so that the feet do not slide
// while it speeds up, brakes or is pushed aside.
inline void keepStrideWithAgent(vt::Animation* ani, const vt::NavMeshAgent* nav) {
    if (!ani || !nav) return;
    const vt::Vec3 v = nav->enabled() ? nav->velocity() : vt::Vec3{};
    ani->matchGroundSpeed(std::sqrt(v.x * v.x + v.z * v.z));
}
