// The physics service: steps the simulation each fixed step, keeps the layer collision matrix, answers
// ray and shape casts and delivers trigger and collision events to components.
#pragma once

#include "Collider.h"
#include "Rigidbody.h"
#include "platform/core/World.h"

#include <memory>
#include <vector>

namespace vt {

struct PhysicsImpl;

// Whether a cast sees trigger colliders.
enum class TriggerMode { Ignore, Collide };

struct DebugLine {
    Vec3 from, to;
    Color color;
};

class PhysicsWorld : public System {
public:
    static constexpr int kLayerCount = 32;

    PhysicsWorld();
    ~PhysicsWorld() override;

    Vec3 gravity() const;
    void setGravity(Vec3 g);

    // Colliders on layers a and b stop (or start again) touching each other, from now on.
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool getIgnoreLayerCollision(int a, int b) const;
    // The layers that a collider on `layer` touches.
    LayerMask collisionMask(int layer) const;

    // Casts: the nearest hit along the way, skipping colliders whose origin lies inside them.
    bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                 LayerMask mask = LayerMask::all(), TriggerMode triggers = TriggerMode::Ignore);
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                 LayerMask mask = LayerMask::all(), TriggerMode triggers = TriggerMode::Ignore);
    // Every hit along the ray, nearest first.
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                       LayerMask mask = LayerMask::all(),
                                       TriggerMode triggers = TriggerMode::Ignore);
    bool linecast(Vec3 from, Vec3 to, RaycastHit& hit, LayerMask mask = LayerMask::all(),
                  TriggerMode triggers = TriggerMode::Ignore);
    bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                    LayerMask mask = LayerMask::all(), TriggerMode triggers = TriggerMode::Ignore);
    // A capsule between the centres of its two caps, swept along `direction`.
    bool capsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, RaycastHit& hit,
                     float maxDistance = kInfinity, LayerMask mask = LayerMask::all(),
                     TriggerMode triggers = TriggerMode::Ignore);
    bool checkSphere(Vec3 position, float radius, LayerMask mask = LayerMask::all(),
                     TriggerMode triggers = TriggerMode::Ignore);
    std::vector<Collider*> overlapSphere(Vec3 position, float radius, LayerMask mask = LayerMask::all(),
                                         TriggerMode triggers = TriggerMode::Ignore);

    // Outlines of every collider (green solid, yellow trigger) and the last step's contact points (red).
    void debugLines(std::vector<DebugLine>& out);

    void physicsStep(World& world, float dt) override;

    // Called by the components (internal).
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(Rigidbody& b);
    void removeBody(Rigidbody& b);

    // The physics world of the component's world; logs once and gives null when there is none.
    static PhysicsWorld* of(const Component& c);

    static constexpr float kInfinity = 1e30f;

private:
    std::unique_ptr<PhysicsImpl> impl_;
};

} // namespace vt
