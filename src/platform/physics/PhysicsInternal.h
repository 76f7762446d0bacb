// The physics world's own records on top of Bullet, shared by the physics sources only; nothing outside this
// folder includes it.
#pragma once

#include "PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vt {

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat fromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform toBt(Vec3 p, Quat r) {
    return btTransform(toBt(r), toBt(p));
}

// What a Bullet collision object stands for: a body (whose compound shape holds its solid colliders) or
// a single collider of its own (a fixed solid or a trigger).
struct ObjectInfo {
    BodySlot* body = nullptr;
    ColliderSlot* collider = nullptr;
};

struct ColliderSlot {
    Collider* collider = nullptr;
    PhysicsImpl* owner = nullptr;
    // Order of registration; pairs are keyed and their events sent in this order, the same on every run.
    uint64_t serial = 0;
    ShapeDesc desc;
    int layer = 0;
    bool built = false;
    std::unique_ptr<btCollisionShape> shape;
    // A scaled copy of a mesh's triangles, which Bullet reads in place.
    std::vector<btScalar> meshVerts;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    // The body that carries this collider; solids sit in its compound, triggers follow it.
    BodySlot* body = nullptr;
    int childIndex = -1;
    // Own collision object for a fixed solid or a trigger.
    std::unique_ptr<btCollisionObject> object;
    ObjectInfo info;
    Vec3 lastPos;
    Quat lastRot;
    // The transform's world version when the shape and pose were last read.
    uint64_t seenVersion = 0;
    bool inCompound() const { return body && !desc.isTrigger; }
};

struct BodySlot {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderSlot*> children;
    ObjectInfo info;
    bool shapeDirty = true;
    // The body's shape is its one collider's own, not the compound.
    bool direct = false;
    bool inWorld = false;
    // The layers of the solid colliders it carries, for the broad-phase test.
    uint32_t layers = 0;
    // What the simulation was last told, to notice changes made through the plain fields.
    bool kinematic = false;
    float mass = -1;
    bool gravity = true;
    float drag = -1, angularDrag = -1;
    std::array<bool, 6> freeze{};
    // The pose last written to (or read from) the transform; any other pose means code moved the object.
    Vec3 lastPos;
    Quat lastRot;
    bool hasMoveTarget = false;
    Vec3 movePos;
    Quat moveRot;
    // Velocity before the step, for what a collision reports.
    Vec3 preStepVelocity;
    // Where the step started, for the sweep of a fast body that Bullet does not sweep itself.
    btTransform preStepPose = btTransform::getIdentity();
    // Code set a velocity since the last step: a body turning dynamic then starts with it, not at rest.
    bool velocitySet = false;
    bool badPoseReported = false;
};

// Trigger or collision between two colliders, as seen from the first.
struct PairState {
    Collider* first = nullptr;
    Collider* second = nullptr;
    bool trigger = false;
    std::vector<ContactPoint> contacts;
    Vec3 relativeVelocity;
};

struct PhysicsImpl {
    PhysicsImpl();
    ~PhysicsImpl();

    // Folds pending additions, removals and re-attachments into the Bullet world.
    void flushStructure();
    // Everything `flushStructure` does, plus shapes, poses and settings changed through fields.
    void syncAll(float dt);
    void buildShape(ColliderSlot& s);
    // Puts a collider where its shape and body say it belongs: into its body's compound or its own object.
    void place(ColliderSlot& s);
    void unplace(ColliderSlot& s);
    void moveOwnObject(ColliderSlot& s, bool force);
    BodySlot* bodyFor(const Collider& c) const;
    void attachAll();
    void rebuildBody(BodySlot& b);
    void updateChildPoses(BodySlot& b);
    void applyBodySettings(BodySlot& b, float dt);
    void syncBodyPose(BodySlot& b);
    // Bullet stops only bodies of one convex shape short of what they would pass through in a step; a
    // fast body on a compound (an arrow whose box sits ahead of its origin) is swept here, child by child.
    void sweepFastCompounds();
    void writeBack();
    void gatherContacts();
    void queueEvent(bool enter, const PairState& st);
    void deliver();
    void queueExits(Collider* gone);
    void refreshAllPairs();
    // Wakes the bodies resting on `o`, which is about to move or go.
    void wakeTouching(const btCollisionObject* o);
    bool isDynamic(const ColliderSlot& s) const;
    bool collides(int a, int b) const { return (matrix[a] >> b) & 1u; }
    bool objectsMayTouch(const btCollisionObject* a, const btCollisionObject* b) const;
    uint32_t layersOf(const ObjectInfo& o) const;
    // The collider of `obj` that a hit or contact names; `child` is the compound child's index when known.
    Collider* colliderOf(const btCollisionObject* obj, int child) const;
    bool acceptCollider(const Collider* c, LayerMask mask, TriggerMode triggers) const;
    void fillHit(RaycastHit& hit, Collider* c, Vec3 point, Vec3 normal, float distance) const;

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;
    btEmptyShape emptyShape;

    std::array<uint32_t, PhysicsWorld::kLayerCount> matrix;
    Vec3 gravity{0, -9.81f, 0};
    std::unordered_map<Collider*, std::unique_ptr<ColliderSlot>> colliders;
    std::unordered_map<Rigidbody*, std::unique_ptr<BodySlot>> bodies;
    // Kept in registration order so that steps and contact events run the same way each time.
    std::vector<ColliderSlot*> colliderOrder;
    std::vector<BodySlot*> bodyOrder;
    bool attachDirty = false;
    // Something waits in flushStructure: a collider to place, a body to rebuild or attachments to redo.
    bool structureDirty = false;

    using PairKey = std::pair<uint64_t, uint64_t>;
    std::map<PairKey, PairState> pairs;
    uint64_t nextSerial = 0;
    // One side's view of an enter or exit, built when it happens so that it outlives a removed collider.
    struct Event {
        bool enter = false;
        bool trigger = false;
        Collider* other = nullptr;
        std::vector<GameObject*> targets;
        Collision collision;
    };
    std::vector<Event> pending;
    bool delivering = false;
    std::vector<ContactPoint> lastContacts;
};

} // namespace vt
