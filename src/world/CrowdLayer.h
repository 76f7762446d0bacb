// Guards and townsfolk stand on one physics layer of their own, whose bodies never meet each other: the
// navigation crowd already keeps them apart, and contacts between dozens of close bodies would only fight
// it (and cost more the denser the crowd). They still meet the hero, his weapons and the level.
#pragma once

#include "platform/core/Object.h"
#include "platform/physics/PhysicsWorld.h"

// Switches the collisions of `c`'s layer with itself off, once per world; the default layer is left alone.
inline void keepCrowdBodiesApart(const vt::Component& c) {
    const int layer = c.gameObject().layer;
    vt::PhysicsWorld* physics = vt::PhysicsWorld::of(c);
    if (layer != 0 && physics && !physics->getIgnoreLayerCollision(layer, layer))
        physics->ignoreLayerCollision(layer, layer);
}
