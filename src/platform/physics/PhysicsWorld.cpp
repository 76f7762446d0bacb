// The physics world on Bullet: keeps Bullet's objects in step with the scene's colliders and bodies, runs one
// simulation step per fixed step, answers casts and turns Bullet's contact manifolds into enter and exit
// events.
#include "PhysicsInternal.h"

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/World.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

// Bullet keeps points slightly apart in its manifolds; closer than this counts as touching.
constexpr float kContactSlop = 0.01f;
// How far a swept fast body is let into what it meets, past the shapes' margins.
constexpr float kSweepPenetration = 0.06f;
// Casts farther than this cover any level and keep Bullet's arithmetic finite.
constexpr float kMaxCastDistance = 1e5f;

bool isFiniteQuat(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// The tolerance is on squared length, so it comes to about 1e-4 of b's length, and never less than
// 1e-4 in absolute terms for short vectors. For b = (1, 1, 1) the squared limit is 3e-8, a
// difference of about 1.7e-4.
bool nearlySame(Vec3 a, Vec3 b) {
    return (a - b).sqrLength() <= 1e-8f * std::max(1.0f, b.sqrLength());
}

// Poses that differ by rounding alone (a parent's rotation applied and undone) count as the same.
bool samePose(Vec3 p1, Quat r1, Vec3 p2, Quat r2) {
    // Both limits are squared: positions may differ by up to 1e-5 units, and the four quaternion
    // parts together by as much.
    float dq = (r1.x - r2.x) * (r1.x - r2.x) + (r1.y - r2.y) * (r1.y - r2.y) + (r1.z - r2.z) * (r1.z - r2.z) +
               (r1.w - r2.w) * (r1.w - r2.w);
    // q and -q describe the same rotation, so the quaternions are compared with both signs and the
    // smaller difference counts. Without this a pose whose sign flipped in a multiplication would
    // look changed.
    float dqFlipped = (r1.x + r2.x) * (r1.x + r2.x) + (r1.y + r2.y) * (r1.y + r2.y) +
                      (r1.z + r2.z) * (r1.z + r2.z) + (r1.w + r2.w) * (r1.w + r2.w);
    return (p1 - p2).sqrLength() < 1e-10f && std::min(dq, dqFlipped) < 1e-10f;
}

// Shapes whose scale jitters by rounding alone (a rotating parent) keep their Bullet shape.
bool sameShape(const ShapeDesc& a, const ShapeDesc& b) {
    // Giving the copy b's scale makes the exact comparison cover every field but the scale, which
    // then gets its own comparison with a tolerance.
    ShapeDesc x = a;
    x.scale = b.scale;
    return x == b && nearlySame(a.scale, b.scale);
}

// Drag as a share of speed lost per second of simulated time, in the form Bullet's damping takes.
float dampingFor(float drag, float dt) {
    // Bullet multiplies velocity by pow(1 - damping, dt) each step. Solving that for a factor of 1
    // / (1 + drag * dt) gives this formula. With drag 1 and dt 0.02 the step factor is 0.9804, its
    // 50th power is 0.3715, so the damping is 0.6285.
    if (drag <= 0 || dt <= 0) return 0;
    return clamp01(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt));
}

// Bullet calls these for each pair of compound children; the shapes' user pointers name our colliders.
bool childShapesMayTouch(const btCollisionShape* a, const btCollisionShape* b) {
    // An object's layer mask is the union of its children's layers, so two compounds can pass the
    // broad test while some of their children may not meet. This is the finer test, made for one
    // pair of children at a time.
    auto* sa = static_cast<const ColliderSlot*>(a->getUserPointer());
    auto* sb = static_cast<const ColliderSlot*>(b->getUserPointer());
    // A shape without a user pointer belongs to no collider, as with the query sphere of
    // overlapSphere. It has to pass here; the overlap callback applies the mask itself.
    if (!sa || !sb) return true;
    return sa->owner->collides(sa->layer, sb->layer);
}

// Bullet asks this before it creates a pair. With the callback installed the usual group and mask
// test is not used, which is why objects are added with -1 for both.
struct LayerFilter : btOverlapFilterCallback {
    explicit LayerFilter(const PhysicsImpl& i) : impl(i) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return impl.objectsMayTouch(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                    static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
    const PhysicsImpl& impl;
};

// place() and addBody() set the user pointer to the slot's own ObjectInfo, so it holds as long as
// the slot does. Exactly one of its two fields is set: the collider for an object of its own, the
// body for a rigid body.
const ObjectInfo* infoOf(const btCollisionObject* o) {
    return static_cast<const ObjectInfo*>(o->getUserPointer());
}

// The broad test of a cast: could anything on this object be what the cast looks for?
bool objectWanted(const PhysicsImpl& impl, const btCollisionObject* o, LayerMask mask, TriggerMode triggers) {
    const ObjectInfo* info = infoOf(o);
    if (!info) return false;
    if (info->collider) return impl.acceptCollider(info->collider->collider, mask, triggers);
    // A body passes if one of its children is on a wanted layer. The child that is really hit is
    // checked again in addSingleResult, so this test may let through too much but must not let
    // through too little.
    return (info->body->layers & mask.value) != 0;
}

// Serves both the closest-hit and the all-hits ray. Bullet calls needsCollision for an object
// whose box the ray crosses, then addSingleResult for hits on its shapes; the returned fraction
// tells Bullet how much of the ray is still of interest.
struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(const PhysicsImpl& i, Vec3 f, Vec3 t, float len, LayerMask m, TriggerMode tr, bool a)
        : impl(i), from(f), to(t), length(len), mask(m), triggers(tr), all(a) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return objectWanted(impl, static_cast<const btCollisionObject*>(proxy->m_clientObject), mask,
                            triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound Bullet passes the child's index in m_triangleIndex; for a triangle mesh
        // the same field holds a triangle. colliderOf uses the index only for bodies, so the two
        // meanings do not mix.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = impl.colliderOf(r.m_collisionObject, child);
        // A ray that starts inside a shape does not hit it, so a probe from inside the hero ignores him.
        if (!c || !impl.acceptCollider(c, mask, triggers) || r.m_hitFraction <= 0)
            return m_closestHitFraction;
        // Bullet may give the normal in the object's own frame. Only the rotation is applied,
        // since a direction must not be shifted by the object's position.
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit;
        impl.fillHit(hit, c, lerp(from, to, r.m_hitFraction), fromBt(n.normalized()),
                     r.m_hitFraction * length);
        // When all hits are wanted the closest fraction stays at 1, so Bullet goes on reporting
        // hits along the whole ray. Otherwise it shrinks to this hit and farther ones are dropped.
        if (all) {
            hits.push_back(hit);
        } else {
            best = hit;
            m_closestHitFraction = r.m_hitFraction;
        }
        // hasHit() looks at this field, so it must be set even though the hit itself is kept in
        // best or hits.
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }
    const PhysicsImpl& impl;
    Vec3 from, to;
    float length;
    LayerMask mask;
    TriggerMode triggers;
    bool all;
    RaycastHit best;
    std::vector<RaycastHit> hits;
};

// The counterpart of RayCallback for a moving shape, which keeps the closest hit only. Its
// fraction is a share of the path, so hit.distance is how far the shape travels before it touches,
// not how far the touched point is from the start.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    SweepCallback(const PhysicsImpl& i, float len, LayerMask m, TriggerMode tr)
        : impl(i), length(len), mask(m), triggers(tr) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return objectWanted(impl, static_cast<const btCollisionObject*>(proxy->m_clientObject), mask,
                            triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = impl.colliderOf(r.m_hitCollisionObject, child);
        // Shapes the cast starts in are skipped, as with rays.
        if (!c || !impl.acceptCollider(c, mask, triggers) || r.m_hitFraction <= 0)
            return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Despite its name, Bullet fills m_hitPointLocal with a world position in convex sweeps,
        // so it is not transformed as the normal is.
        impl.fillHit(best, c, fromBt(r.m_hitPointLocal), fromBt(n.normalized()), r.m_hitFraction * length);
        m_closestHitFraction = r.m_hitFraction;
        found = true;
        return m_closestHitFraction;
    }
    const PhysicsImpl& impl;
    float length;
    LayerMask mask;
    TriggerMode triggers;
    RaycastHit best;
    bool found = false;
};

// Collects the colliders a query object overlaps. Bullet reports contact points, and one collider
// can give several, so the list is searched before a collider is added.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const PhysicsImpl& i, const btCollisionObject* q, LayerMask m, TriggerMode tr, bool a)
        : impl(i), query(q), mask(m), triggers(tr), all(a) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!all && !found.empty()) return false;
        return objectWanted(impl, static_cast<const btCollisionObject*>(proxy->m_clientObject), mask,
                            triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet may put the query on either side of the pair. For a compound the wrapper's shape
        // is the child that was met, so its user pointer leads to that child's collider and not
        // just to the body.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == query ? w1 : w0;
        auto* slot = static_cast<const ColliderSlot*>(other->getCollisionShape()->getUserPointer());
        // A positive distance means the shapes are near each other but still apart; only touching
        // or overlapping ones count.
        if (cp.getDistance() > 0 || !slot || !impl.acceptCollider(slot->collider, mask, triggers)) return 0;
        if (std::find(found.begin(), found.end(), slot->collider) == found.end())
            found.push_back(slot->collider);
        return 0;
    }
    const PhysicsImpl& impl;
    const btCollisionObject* query;
    LayerMask mask;
    TriggerMode triggers;
    bool all;
    std::vector<Collider*> found;
};

// A cast with an unusable direction or length does nothing and says why.
bool castArgsValid(const char* what, Vec3 origin, Vec3 direction, float maxDistance, float radius) {
    // An infinite distance passes, since callers cap it at kMaxCastDistance afterwards; NaN is
    // refused. The direction need not be of unit length, but below about 1e-6 it can't be
    // normalized with any meaning.
    if (!isFinite(origin) || !isFinite(direction) || std::isnan(maxDistance) || std::isnan(radius) ||
        radius < 0 || direction.sqrLength() < 1e-12f) {
        Log::write(std::string("physics: ") + what +
                   " refused: origin, direction, distance or radius unusable");
        return false;
    }
    // A distance of zero or less is no error: the cast quietly finds nothing, without a log line.
    return maxDistance > 0;
}

void sendEvent(const PhysicsImpl::Event& e) {
    for (GameObject* g : e.targets) {
        // Checked at delivery and not when the event was queued, because an earlier handler may
        // have destroyed or switched off the target in between.
        if (g->isDestroyed() || !g->activeInHierarchy()) continue;
        // The pointers are copied first, so a handler that adds a component can grow the object's
        // list without upsetting this loop. A component added that way does not get the current
        // event.
        std::vector<Component*> comps;
        for (const auto& c : g->components()) comps.push_back(c.get());
        for (Component* c : comps) {
            if (e.trigger) {
                if (e.enter)
                    c->onTriggerEnter(*e.other);
                else
                    c->onTriggerExit(*e.other);
            } else if (e.enter) {
                c->onCollisionEnter(e.collision);
            } else {
                c->onCollisionExit(e.collision);
            }
        }
    }
}

// A world without physics is reported once per run, not once per collider.
bool noPhysicsReported = false;
const ProcessReset resetNoPhysicsReported([] { noPhysicsReported = false; });

} // namespace

// ---- Setup

PhysicsImpl::PhysicsImpl() {
    // The world keeps raw pointers to the dispatcher, broadphase, solver and configuration, so
    // these are built first and must outlive it.
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      config.get());
    world->setGravity(toBt(gravity));
    filter = std::make_unique<LayerFilter>(*this);
    world->getPairCache()->setOverlapFilterCallback(filter.get());
    // These two hooks are globals of Bullet's and carry no context. The callback therefore finds
    // its PhysicsImpl through the owner stored in the collider slot, which also lets several
    // worlds share the hooks.
    gCompoundChildShapePairCallback = &childShapesMayTouch;
    gCompoundCompoundChildShapePairCallback = &childShapesMayTouch;
    // Bit b of row a says whether layers a and b may meet. At the start every layer meets every
    // other one, itself included.
    matrix.fill(0xFFFFFFFFu);
}

PhysicsImpl::~PhysicsImpl() {
    // Bullet's world does not own the objects added to it, so they are taken out before the slots
    // that hold them are freed.
    for (auto* s : colliderOrder)
        if (s->object) world->removeCollisionObject(s->object.get());
    for (auto* b : bodyOrder)
        if (b->inWorld) world->removeRigidBody(b->body.get());
    // The components may outlive this world. Clearing their slot pointers keeps them from reaching
    // into freed slots.
    for (auto* s : colliderOrder) s->collider->slot_ = nullptr;
    for (auto* b : bodyOrder) b->rb->slot_ = nullptr;
}

// ---- Filtering

uint32_t PhysicsImpl::layersOf(const ObjectInfo& o) const {
    return o.collider ? (1u << o.collider->layer) : o.body->layers;
}

// Used where a collision needs a side that the solver can move. A kinematic body's colliders don't
// count, so two kinematic bodies, or a kinematic one and a wall, make no collision.
bool PhysicsImpl::isDynamic(const ColliderSlot& s) const {
    return s.inCompound() && !s.body->kinematic;
}

// Decides for whole objects, both when the broadphase pairs them and when a fast compound is
// swept. It answers yes if some part of one may meet some part of the other; the child test and
// gatherContacts narrow that down to single colliders.
bool PhysicsImpl::objectsMayTouch(const btCollisionObject* a, const btCollisionObject* b) const {
    const ObjectInfo* ia = infoOf(a);
    const ObjectInfo* ib = infoOf(b);
    if (!ia || !ib) return true;
    // A trigger carried by a body is an object of its own, so its body is found through its
    // collider. Otherwise it would count as foreign to that body and report the body's own solids.
    BodySlot* ba = ia->body ? ia->body : ia->collider->body;
    BodySlot* bb = ib->body ? ib->body : ib->collider->body;
    // Colliders carried by one body never meet each other.
    if (ba && ba == bb) return false;
    bool triggerA = ia->collider && ia->collider->desc.isTrigger;
    bool triggerB = ib->collider && ib->collider->desc.isTrigger;
    // With a trigger on either side a body of any kind, kinematic too, is enough on one of them.
    // Two solids need a dynamic body, since nothing else would react.
    bool wanted = (triggerA || triggerB)
                      ? (ba || bb)
                      : ((ia->body && !ia->body->kinematic) || (ib->body && !ib->body->kinematic));
    if (!wanted) return false;
    uint32_t la = layersOf(*ia), lb = layersOf(*ib);
    // Looks for one allowed pairing between the two sets of layers. A body with children on layers
    // 0 and 3 (la = 9) against a collider on layer 2 (lb = 4) passes if row 0 or row 3 of the
    // matrix has bit 2 set.
    for (int l = 0; l < PhysicsWorld::kLayerCount; ++l)
        if (((la >> l) & 1u) && (matrix[l] & lb)) return true;
    return false;
}

bool PhysicsImpl::acceptCollider(const Collider* c, LayerMask mask, TriggerMode triggers) const {
    const ColliderSlot* s = c->slot_;
    // A collider without a slot is not in the world, so no cast reports it.
    if (!s) return false;
    if (s->desc.isTrigger && triggers == TriggerMode::Ignore) return false;
    return mask.contains(s->layer);
}

Collider* PhysicsImpl::colliderOf(const btCollisionObject* obj, int child) const {
    const ObjectInfo* info = infoOf(obj);
    if (!info) return nullptr;
    if (info->collider) return info->collider->collider;
    // rebuildBody adds the compound's children in the order of this list, so Bullet's child index
    // is an index into it as well. A body that uses its lone shape directly reports -1, which
    // falls through to the first child.
    const auto& kids = info->body->children;
    if (kids.empty()) return nullptr;
    return child >= 0 && child < static_cast<int>(kids.size()) ? kids[child]->collider
                                                               : kids.front()->collider;
}

void PhysicsImpl::fillHit(RaycastHit& hit, Collider* c, Vec3 point, Vec3 normal, float distance) const {
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = c;
    // A collider carried by a body reports the body's transform; one without a body reports its
    // own.
    hit.rigidbody = c->slot_ && c->slot_->body ? c->slot_->body->rb : nullptr;
    hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &c->transform();
}

void PhysicsImpl::refreshAllPairs() {
    auto& objs = world->getCollisionObjectArray();
    for (int i = 0; i < objs.size(); ++i) {
        world->refreshBroadphaseProxy(objs[i]);
        // A body asleep on what it may now pass through must notice.
        if (!objs[i]->isStaticOrKinematicObject()) objs[i]->activate(true);
    }
}

// Bullet does not wake a sleeping body when what it rests on goes away or moves. Callers run this
// before they remove or move the object, because removal also drops the manifolds searched here.
void PhysicsImpl::wakeTouching(const btCollisionObject* o) {
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* other =
            m->getBody0() == o ? m->getBody1() : (m->getBody1() == o ? m->getBody0() : nullptr);
        if (other && !other->isStaticOrKinematicObject())
            const_cast<btCollisionObject*>(other)->activate(true);
    }
}

// ---- Structure

BodySlot* PhysicsImpl::bodyFor(const Collider& c) const {
    // A Rigidbody that is not in this world gives null too, and its colliders are then placed as
    // fixed ones. addBody marks the attachments dirty so that they are matched up again once it
    // arrives.
    Rigidbody* rb = c.attachedRigidbody();
    if (!rb) return nullptr;
    auto it = bodies.find(rb);
    return it == bodies.end() ? nullptr : it->second.get();
}

// Bullet must no longer use the old shape when this runs, as it is freed first; that is why
// unplace comes before place when a shape changes. If a mesh has no triangles, s.shape stays null
// and callers have to check for it.
void PhysicsImpl::buildShape(ColliderSlot& s) {
    s.shape.reset();
    s.meshArray.reset();
    s.meshVerts.clear();
    s.meshIndices.clear();
    const ShapeDesc& d = s.desc;
    const Collider& c = *s.collider;
    switch (d.kind) {
    case ColliderKind::Box:
        // Bullet takes half extents: a size of 2 with a scale of 1.5 gives a box reaching 1.5 from
        // its centre.
        s.shape = std::make_unique<btBoxShape>(toBt(scale(d.size, d.scale) * 0.5f));
        break;
    case ColliderKind::Sphere:
        // A sphere can't be stretched, so the largest axis of the scale sets its size: radius 0.5
        // with scale (1, 2, 1) gives a radius of 1.
        s.shape = std::make_unique<btSphereShape>(d.radius * std::max({d.scale.x, d.scale.y, d.scale.z}));
        break;
    case ColliderKind::Capsule: {
        Vec3 a, b;
        float r;
        static_cast<const CapsuleCollider&>(c).worldSegment(a, b, r);
        // Bullet's capsule height is the distance between the centres of the two caps, without the
        // caps themselves, so the segment's length fits as it is.
        float len = distance(a, b);
        if (d.direction == 0)
            s.shape = std::make_unique<btCapsuleShapeX>(r, len);
        else if (d.direction == 2)
            s.shape = std::make_unique<btCapsuleShapeZ>(r, len);
        else
            s.shape = std::make_unique<btCapsuleShape>(r, len);
        break;
    }
    case ColliderKind::Mesh: {
        const auto& mc = static_cast<const MeshCollider&>(c);
        std::vector<Vec3> verts;
        std::vector<int> tris;
        mc.appendWorldTriangles(verts, tris);
        // Bullet holds the triangles in the collider's own frame: undo the placement, keep the scale.
        Vec3 origin = c.worldCenter();
        Quat inv = c.transform().rotation().inverse();
        for (Vec3 v : verts) {
            // The object's transform will apply position and rotation again, so both are taken off
            // here. The scale stays in the vertices because that transform has none.
            Vec3 l = inv * (v - origin);
            s.meshVerts.insert(s.meshVerts.end(), {l.x, l.y, l.z});
        }
        s.meshIndices = tris;
        if (s.meshIndices.empty()) {
            if (c.markReported("mesh"))
                Log::write("physics: " + objectPath(c.gameObject()) +
                           ": MeshCollider has no triangles; it collides with nothing");
            return;
        }
        if (s.body && !d.isTrigger) {
            // Moving bodies need a convex shape; the hull of the mesh stands in for it.
            auto hull = std::make_unique<btConvexHullShape>();
            // Passing false puts off the bounds update, which would otherwise run for each point;
            // recalcLocalAabb does it once at the end.
            for (size_t i = 0; i + 2 < s.meshVerts.size(); i += 3)
                hull->addPoint(btVector3(s.meshVerts[i], s.meshVerts[i + 1], s.meshVerts[i + 2]), false);
            hull->recalcLocalAabb();
            s.shape = std::move(hull);
        } else {
            // Bullet reads the index and vertex vectors in place and copies neither. They live in
            // the slot beside the shape and must not be resized while it exists. Counts are per
            // triple: 36 indices make 12 triangles.
            s.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(s.meshIndices.size() / 3), s.meshIndices.data(), 3 * sizeof(int),
                static_cast<int>(s.meshVerts.size() / 3), s.meshVerts.data(), 3 * sizeof(btScalar));
            s.shape = std::make_unique<btBvhTriangleMeshShape>(s.meshArray.get(), true);
        }
        break;
    }
    }
    // The slot's address goes into the shape, so slots must not move; the maps hold them through
    // unique_ptr for that reason.
    s.shape->setUserPointer(&s);
}

// Takes the collider out of Bullet, whether it has an object of its own or is a child of a body,
// and marks it unbuilt so that the next flushStructure places it again. s.body must still be the
// body it was placed under.
void PhysicsImpl::unplace(ColliderSlot& s) {
    if (s.object) {
        wakeTouching(s.object.get());
        // The world holds a raw pointer to the object, so it is removed there before it is freed.
        world->removeCollisionObject(s.object.get());
        s.object.reset();
    }
    if (s.body) {
        auto& kids = s.body->children;
        auto it = std::find(kids.begin(), kids.end(), &s);
        if (it != kids.end()) {
            kids.erase(it);
            // The compound must not keep pointing at a shape about to go; it is rebuilt before next use.
            if (s.body->compound && s.shape) s.body->compound->removeChildShape(s.shape.get());
            s.body->shapeDirty = true;
        }
    }
    s.childIndex = -1;
    s.built = false;
    structureDirty = true;
}

// Reads the collider's present state and builds its Bullet side. Solids carried by a body become
// children of its compound; fixed colliders and triggers get a collision object of their own.
void PhysicsImpl::place(ColliderSlot& s) {
    // Set before the shape is built, so a mesh without triangles counts as done and is not tried
    // again on each flush. It gets another chance when its description changes.
    s.built = true;
    s.seenVersion = s.collider->transform().worldVersion();
    s.collider->fieldsChanged_ = false;
    s.desc = s.collider->shapeDesc();
    s.layer = s.collider->gameObject().layer;
    buildShape(s);
    if (!s.shape) return;
    // Only the list changes here. The compound is put together by rebuildBody once all colliders
    // are placed, so a body that gains ten children is rebuilt once.
    if (s.inCompound()) {
        s.body->children.push_back(&s);
        s.body->shapeDirty = true;
        structureDirty = true;
        return;
    }
    s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.shape.get());
    s.info = ObjectInfo{nullptr, &s};
    s.object->setUserPointer(&s.info);
    if (s.desc.isTrigger) {
        // Without contact response a trigger reports touches but pushes nothing. On a body it is
        // flagged kinematic, as code moves it along with the body each step.
        s.object->setCollisionFlags(
            btCollisionObject::CF_NO_CONTACT_RESPONSE |
            (s.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
        // Bullet skips a pair when both sides are inactive. Keeping the trigger active means a
        // body asleep inside it is still tested.
        s.object->setActivationState(DISABLE_DEACTIVATION);
    } else {
        s.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        // A fixed collider counts as asleep, so its pair with a sleeping body costs no collision
        // test until that body wakes.
        s.object->setActivationState(ISLAND_SLEEPING);
    }
    // The pose is set before the object is added because Bullet works out the broadphase box on
    // adding. It is forced because the remembered pose may happen to equal the new one.
    moveOwnObject(s, true);
    world->addCollisionObject(s.object.get(), -1, -1);
}

void PhysicsImpl::moveOwnObject(ColliderSlot& s, bool force) {
    Vec3 p = s.collider->worldCenter();
    Quat r = s.collider->transform().rotation();
    if (!force && p == s.lastPos && r == s.lastRot) return;
    if (!isFinite(p) || !isFiniteQuat(r)) {
        if (s.collider->markReported("position"))
            Log::write("physics: " + objectPath(s.collider->gameObject()) +
                       ": position or rotation is not finite; the collider stays where it was");
        return;
    }
    // What rested on the collider at its old place must wake, so this comes before the transform
    // changes.
    if (!force) wakeTouching(s.object.get());
    s.lastPos = p;
    s.lastRot = r;
    s.object->setWorldTransform(toBt(p, r));
    // There is no broadphase handle yet when place() calls this, and adding the object will
    // compute the box then.
    if (s.object->getBroadphaseHandle()) world->updateSingleAabb(s.object.get());
}

void PhysicsImpl::attachAll() {
    attachDirty = false;
    for (ColliderSlot* s : colliderOrder) {
        BodySlot* nb = bodyFor(*s->collider);
        if (nb == s->body) continue;
        // unplace works on the old body's child list, so s->body may change only afterwards. The
        // collider is then unbuilt and is placed under its new body later in the same flush.
        unplace(*s);
        s->body = nb;
    }
}

// Builds the compound anew from the child list. The body leaves the world meanwhile, so that
// adding it again gives Bullet a fresh broadphase box and fresh pairs for the new shape.
void PhysicsImpl::rebuildBody(BodySlot& b) {
    b.shapeDirty = false;
    bool wasInWorld = b.inWorld;
    if (wasInWorld) world->removeRigidBody(b.body.get());
    b.compound = std::make_unique<btCompoundShape>();
    b.layers = 0;
    Transform& t = b.rb->transform();
    Quat inv = t.rotation().inverse();
    for (size_t i = 0; i < b.children.size(); ++i) {
        ColliderSlot* c = b.children[i];
        c->childIndex = static_cast<int>(i);
        // For a child, lastPos and lastRot hold the pose relative to the body, while for a
        // collider with its own object they hold the world pose. A body at (10, 0, 0), not
        // rotated, with a collider centred at (10, 1, 0) gives (0, 1, 0).
        c->lastPos = inv * (c->collider->worldCenter() - t.position());
        c->lastRot = inv * c->collider->transform().rotation();
        b.compound->addChildShape(toBt(c->lastPos, c->lastRot), c->shape.get());
        // The union of the children's layers, which the broad tests use in place of a single
        // layer.
        b.layers |= 1u << c->layer;
    }
    // A lone convex collider at the body's origin (an arrow, a crate) is used as it is: Bullet sweeps only
    // convex shapes against tunnelling, and it is cheaper to collide than a compound.
    b.direct = b.children.size() == 1 && b.children[0]->shape->isConvex() &&
               samePose(b.children[0]->lastPos, b.children[0]->lastRot, Vec3{}, Quat{});
    if (b.children.empty())
        b.body->setCollisionShape(&emptyShape);
    else
        b.body->setCollisionShape(b.direct ? b.children[0]->shape.get()
                                           : static_cast<btCollisionShape*>(b.compound.get()));
    b.mass = -1; // mass and inertia follow the new shape
    if (!b.children.empty()) {
        // Arrows and throwing stars cross more than their own size in one step; a body moving that fast
        // is swept so that it stops at what it would otherwise pass through.
        btVector3 lo, hi;
        b.compound->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 size = hi - lo;
        // The floor keeps a flat or tiny shape from getting a threshold of zero, which Bullet
        // takes as sweeping switched off. With a smallest side of 0.1 the body is swept once it
        // moves more than 0.05 in a step, using a sphere of radius 0.04 that fits inside it.
        float smallest = std::max(1e-3f, static_cast<float>(std::min({size.x(), size.y(), size.z()})));
        b.body->setCcdMotionThreshold(smallest * 0.5f);
        b.body->setCcdSweptSphereRadius(smallest * 0.4f);
    }
    world->addRigidBody(b.body.get(), -1, -1);
    b.inWorld = true;
}

// Follows colliders that move relative to their body, such as animated child objects, by changing
// the compound in place instead of rebuilding it.
void PhysicsImpl::updateChildPoses(BodySlot& b) {
    if (b.children.empty()) return;
    Transform& t = b.rb->transform();
    Quat inv = t.rotation().inverse();
    bool changed = false;
    for (ColliderSlot* c : b.children) {
        Vec3 p = inv * (c->collider->worldCenter() - t.position());
        Quat r = inv * c->collider->transform().rotation();
        if (samePose(p, r, c->lastPos, c->lastRot)) continue;
        if (b.direct) {
            // The collider moved off the body's origin: from the next step on it needs the compound.
            b.shapeDirty = structureDirty = true;
            return;
        }
        c->lastPos = p;
        c->lastRot = r;
        // false leaves the compound's bounds alone for now; they are recomputed once below,
        // however many children moved.
        b.compound->updateChildTransform(c->childIndex, toBt(p, r), false);
        changed = true;
    }
    if (changed) {
        b.compound->recalculateLocalAabb();
        if (b.body->getBroadphaseHandle()) world->updateSingleAabb(b.body.get());
    }
}

void PhysicsImpl::flushStructure() {
    // Casts call this every time; most of the time there is nothing to do.
    if (!structureDirty) return;
    // The order matters: attaching unplaces colliders that changed body, placing fills the bodies'
    // child lists, and rebuilding needs those lists complete. The flag is cleared last because the
    // first two steps set it again.
    if (attachDirty) attachAll();
    for (ColliderSlot* s : colliderOrder)
        if (!s->built) place(*s);
    for (BodySlot* b : bodyOrder)
        if (b->shapeDirty) rebuildBody(*b);
    structureDirty = false;
}

// ---- Bodies

void PhysicsImpl::applyBodySettings(BodySlot& b, float dt) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    bool refresh = false;
    if (rb.isKinematic != b.kinematic) {
        b.kinematic = rb.isKinematic;
        // Either way the body stops where it is (a kinematic body moves only when code moves it), unless
        // code turned it dynamic and gave it a velocity in the same step, as a ragdoll's launch does.
        if (b.kinematic || !b.velocitySet) {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
        if (b.kinematic) {
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Bullet treats a body of zero mass as one that forces cannot move. The real mass is
            // applied again when the body turns dynamic.
            body.setMassProps(0, btVector3(0, 0, 0));
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            // setActivationState would be ignored here, as Bullet does not leave
            // DISABLE_DEACTIVATION that way; it has to be forced.
            body.forceActivationState(ACTIVE_TAG);
            // -1 matches no valid mass, so the block below sets mass and inertia again.
            b.mass = -1;
        }
        // Bullet derives a kinematic body's velocity from the gap between this transform and the
        // current one. Making them equal keeps an old gap from turning into a sudden push.
        body.setInterpolationWorldTransform(body.getWorldTransform());
        refresh = true;
    }
    if (!b.kinematic) {
        float mass = rb.mass;
        if (!std::isfinite(mass) || mass <= 0) {
            if (b.mass < 0 || mass != b.mass)
                Log::write("physics: " + objectPath(rb.gameObject()) + ": Rigidbody.mass " +
                           std::to_string(mass) + " is not positive, using 0.001");
            // The component is corrected as well, so the next step reads 0.001 and the message is
            // not repeated each step.
            rb.mass = mass = 0.001f;
        }
        if (mass != b.mass) {
            b.mass = mass;
            // Inertia depends on the shape as well as the mass, which is why rebuildBody resets
            // b.mass to bring the body back here.
            btVector3 inertia(0, 0, 0);
            body.getCollisionShape()->calculateLocalInertia(mass, inertia);
            body.setMassProps(mass, inertia);
            body.updateInertiaTensor();
            body.activate(true);
        }
    }
    // Bullet does not store the gravity force for a body without mass, so a change between
    // kinematic and dynamic sets it again even if useGravity stayed the same.
    if (rb.useGravity != b.gravity || refresh) {
        b.gravity = rb.useGravity;
        if (b.gravity) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(toBt(gravity));
        } else {
            // Without this flag Bullet would give the body the world's gravity again whenever it
            // is added, as rebuildBody does.
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
        body.activate(true);
    }
    // A negative or non-finite drag counts as none, since Bullet's damping must lie between 0 and
    // 1.
    float drag = std::isfinite(rb.drag) ? std::max(0.0f, rb.drag) : 0.0f;
    float angularDrag = std::isfinite(rb.angularDrag) ? std::max(0.0f, rb.angularDrag) : 0.0f;
    if (drag != b.drag || angularDrag != b.angularDrag) {
        b.drag = drag;
        b.angularDrag = angularDrag;
        body.setDamping(dampingFor(drag, dt), dampingFor(angularDrag, dt));
    }
    std::array<bool, 6> freeze{rb.freezePositionX, rb.freezePositionY, rb.freezePositionZ,
                               rb.freezeRotationX, rb.freezeRotationY, rb.freezeRotationZ};
    if (freeze != b.freeze) {
        b.freeze = freeze;
        // Bullet multiplies velocity changes by these factors, so 0 holds an axis still and 1
        // leaves it free.
        body.setLinearFactor(btVector3(freeze[0] ? 0 : 1, freeze[1] ? 0 : 1, freeze[2] ? 0 : 1));
        body.setAngularFactor(btVector3(freeze[3] ? 0 : 1, freeze[4] ? 0 : 1, freeze[5] ? 0 : 1));
    }
    if (refresh && b.inWorld) {
        if (b.kinematic) {
            world->refreshBroadphaseProxy(&body);
        } else {
            // Bullet files a body added while it had no mass (kinematic, rebuilt when a collider changed)
            // among the static ones, which it never moves: one turning dynamic is filed again with its mass.
            world->removeRigidBody(&body);
            world->addRigidBody(&body, -1, -1);
        }
    }
}

// Carries the pose from the scene into Bullet before the step. A target set by a move call takes
// precedence over the Transform, and writeBack clears it after the step.
void PhysicsImpl::syncBodyPose(BodySlot& b) {
    Transform& t = b.rb->transform();
    btRigidBody& body = *b.body;
    Vec3 p = b.hasMoveTarget ? b.movePos : t.position();
    Quat r = b.hasMoveTarget ? b.moveRot : t.rotation();
    if (!isFinite(p) || !isFiniteQuat(r)) {
        if (!b.badPoseReported)
            Log::write("physics: " + objectPath(b.rb->gameObject()) +
                       ": position or rotation is not finite; the body keeps its last pose");
        b.badPoseReported = true;
        b.hasMoveTarget = false;
        // The last good pose goes back into the Transform too; otherwise the bad values would stay
        // in the scene and be met again next step.
        t.setPosition(b.lastPos);
        t.setRotation(b.lastRot);
        return;
    }
    if (b.kinematic) {
        // Bullet works out the kinematic body's velocity from this move, so what it meets is pushed.
        body.setWorldTransform(toBt(p, r));
    } else if (b.hasMoveTarget || p != b.lastPos || r != b.lastRot) {
        body.setWorldTransform(toBt(p, r));
        body.setInterpolationWorldTransform(body.getWorldTransform());
        body.activate(true);
    }
    // Velocities set by code must respect the frozen axes too.
    body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    // Kept from before the solver runs, because it changes the velocities when bodies meet.
    // gatherContacts needs the speed of the approach, and sweepFastCompounds needs the pose the
    // motion started from.
    b.preStepVelocity = fromBt(body.getLinearVelocity());
    b.preStepPose = body.getWorldTransform();
    const Rigidbody& rb = *b.rb;
    if (!b.kinematic && (rb.constantForce != Vec3{} || rb.constantRelativeForce != Vec3{})) {
        // The relative force is turned by the body's rotation into world space. Bullet clears
        // forces after each step, so a constant force has to be applied anew every time.
        Vec3 f = rb.constantForce + r * rb.constantRelativeForce;
        if (isFinite(f)) {
            body.applyCentralForce(toBt(f));
            // A sleeping body ignores forces, so it is woken first.
            body.activate(true);
        }
    }
}

// Brings Bullet up to date with the scene ahead of a step: colliders first, then bodies. The first
// flush makes sure each collider has a description to compare with, the second rebuilds the bodies
// whose children changed in the loop.
void PhysicsImpl::syncAll(float dt) {
    flushStructure();
    for (ColliderSlot* s : colliderOrder) {
        Collider& c = *s->collider;
        int layer = c.gameObject().layer;
        uint64_t version = c.transform().worldVersion();
        // A fixed collider that has not moved keeps its shape and pose (see Collider::markChanged).
        if (!s->body && version == s->seenVersion && !c.fieldsChanged_ && layer == s->layer) continue;
        s->seenVersion = version;
        c.fieldsChanged_ = false;
        ShapeDesc d = c.shapeDesc();
        // place() can run right here, as neither call changes colliderOrder. A body's child goes
        // to the end of its list, and the flush below gives the children their new indices.
        if (!sameShape(d, s->desc)) {
            unplace(*s);
            place(*s);
        } else if (layer != s->layer) {
            // An object of its own only needs its pairs looked for again. For a child the body's
            // union of layers is out of date, so the body is rebuilt.
            s->layer = layer;
            if (s->object)
                world->refreshBroadphaseProxy(s->object.get());
            else if (s->body)
                s->body->shapeDirty = structureDirty = true;
        }
        if (s->object) moveOwnObject(*s, false);
    }
    flushStructure();
    for (BodySlot* b : bodyOrder) {
        // Settings go first because syncBodyPose uses the frozen axes and the kinematic state they
        // set. If updateChildPoses asks for a rebuild, that waits for the next flush.
        applyBodySettings(*b, dt);
        syncBodyPose(*b);
        updateChildPoses(*b);
    }
}

namespace {

// The closest solid in the way of one swept child shape: not the body itself, nothing it may not touch, no
// trigger, and only surfaces the motion goes into, so that a body sliding along the ground is not stopped.
struct StepSweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    StepSweepCallback(const PhysicsImpl& impl, const btCollisionObject& self, const btVector3& motion)
        : ClosestConvexResultCallback(btVector3(0, 0, 0), motion), impl(impl), self(self), motion(motion) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // This replaces Bullet's group test with the world's own rules. Objects without contact
        // response are triggers and can't stop a body.
        return other != &self && other->hasContactResponse() && impl.objectsMayTouch(&self, other);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 normal = normalInWorldSpace
                               ? r.m_hitNormalLocal
                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // motion is the whole step's path, so the dot product is how deep it would go into the
        // surface. Sliding by (1, -0.02, 0) over flat ground gives -0.02 and is ignored; falling
        // by (0, -0.5, 0) gives -0.5 and counts. Returning 1 leaves the closest fraction as it
        // was.
        if (normal.dot(motion) >= -kAllowedPenetration) return 1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    static constexpr btScalar kAllowedPenetration = 0.04f;
    const PhysicsImpl& impl;
    const btCollisionObject& self;
    btVector3 motion;
};

} // namespace

// Bullet's own sweep handles convex shapes only, so a body with a compound could pass through thin
// walls. Here the path of the finished step is swept child by child, and the body is pulled back
// to the earliest hit.
void PhysicsImpl::sweepFastCompounds() {
    for (BodySlot* b : bodyOrder) {
        btRigidBody& body = *b->body;
        if (b->direct || b->kinematic || !b->inWorld || b->children.empty() || !body.isActive()) continue;
        const btTransform end = body.getWorldTransform();
        const btVector3 motion = end.getOrigin() - b->preStepPose.getOrigin();
        // Uses the threshold rebuildBody set, in squared form. Slower bodies are left to the
        // ordinary contacts.
        if (motion.length2() <= body.getCcdSquareMotionThreshold()) continue;
        btScalar first = 1;
        for (ColliderSlot* c : b->children) {
            if (!c->shape->isConvex()) continue;
            const btTransform local = b->compound->getChildTransform(c->childIndex);
            StepSweepCallback hit(*this, body, motion);
            // Each child is swept from where it stood before the step to where it ended, so the
            // turning of the body is included.
            world->convexSweepTest(static_cast<const btConvexShape*>(c->shape.get()), b->preStepPose * local,
                                   end * local, hit);
            if (hit.hasHit()) first = std::min(first, hit.m_closestHitFraction);
        }
        if (first >= 1) continue;
        // Stopped where it first touches, a little into what it met: the sweep stops at the shapes' margins,
        // and the next step's contact must be close enough to count as a touch.
        const btScalar into = std::min<btScalar>(1, first + kSweepPenetration / motion.length());
        btTransform stop = end;
        // Only the position is pulled back; the rotation reached in the step stays. The velocity
        // is left alone, so the next step's contact can respond to the impact.
        stop.setOrigin(b->preStepPose.getOrigin() + motion * into);
        body.setWorldTransform(stop);
        body.setInterpolationWorldTransform(stop);
    }
}

// Carries results from Bullet to the scene. A kinematic body takes its move target, a dynamic one
// the simulated pose. Sleeping bodies are skipped, so their Transforms do not count as changed.
void PhysicsImpl::writeBack() {
    for (BodySlot* b : bodyOrder) {
        Transform& t = b->rb->transform();
        if (b->kinematic) {
            if (b->hasMoveTarget) {
                t.setPosition(b->movePos);
                t.setRotation(b->moveRot);
            }
        } else if (b->body->isActive()) {
            const btTransform& w = b->body->getWorldTransform();
            Vec3 p = fromBt(w.getOrigin());
            Quat r = fromBt(w.getRotation());
            if (isFinite(p) && isFiniteQuat(r)) {
                t.setPosition(p);
                t.setRotation(r);
            } else {
                // A blown-up solve must not spread NaN through the scene; the body restarts at rest.
                Log::write("physics: " + objectPath(b->rb->gameObject()) +
                           ": simulation gave a non-finite pose; body reset to its last pose");
                b->body->setWorldTransform(toBt(b->lastPos, b->lastRot));
                b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
                b->body->setLinearVelocity(btVector3(0, 0, 0));
                b->body->setAngularVelocity(btVector3(0, 0, 0));
            }
        }
        b->hasMoveTarget = false;
        b->velocitySet = false;
        // Read back from the Transform and not taken from Bullet: setting a pose under a parent
        // can round it, and syncBodyPose would take that difference for a move made by code.
        b->lastPos = t.position();
        b->lastRot = t.rotation();
    }
}

// ---- Contacts

void PhysicsImpl::gatherContacts() {
    // The pairs touching now, built from scratch each step. Compared with those of the previous
    // step they give the exits and enters.
    std::map<PairKey, PairState> now;
    lastContacts.clear();
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > kContactSlop) continue;
            Collider* ca = colliderOf(m->getBody0(), pt.m_index0);
            Collider* cb = colliderOf(m->getBody1(), pt.m_index1);
            // A collider may have no slot or no match, and an object may report one collider
            // twice; neither is a pair.
            if (!ca || !cb || ca == cb || !ca->slot_ || !cb->slot_) continue;
            const ColliderSlot& sa = *ca->slot_;
            const ColliderSlot& sb = *cb->slot_;
            bool trigger = sa.desc.isTrigger || sb.desc.isTrigger;
            // Between two solids, only a moving body makes a collision; a trigger needs a body on one side.
            if (trigger ? !(sa.body || sb.body) : !(isDynamic(sa) || isDynamic(sb))) continue;
            // Bodies are paired by the union of their layers, so the layers of these two colliders
            // are checked on their own.
            if (!collides(sa.layer, sb.layer)) continue;
            // Bullet may list the two objects in either order. Putting the lower serial first
            // gives a pair the same key each step, and the map then also fixes the order in which
            // events go out.
            bool swap = sb.serial < sa.serial;
            PairState& st = now[swap ? PairKey{sb.serial, sa.serial} : PairKey{sa.serial, sb.serial}];
            st.first = swap ? cb : ca;
            st.second = swap ? ca : cb;
            st.trigger = trigger;
            // A trigger pair only needs to be known as touching; it carries no points, normals or
            // velocity.
            if (trigger) continue;
            ContactPoint cp;
            cp.thisCollider = st.first;
            cp.otherCollider = st.second;
            // The two surfaces are slightly apart or overlapping, so the point is taken halfway
            // between them.
            cp.point = fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal points from B towards A; ours points from the other side towards this one.
            Vec3 normal = fromBt(pt.m_normalWorldOnB);
            cp.normal = swap ? -normal : normal;
            cp.separation = pt.getDistance();
            st.contacts.push_back(cp);
            lastContacts.push_back(cp);
            Vec3 va = sa.body ? sa.body->preStepVelocity : Vec3{};
            Vec3 vb = sb.body ? sb.body->preStepVelocity : Vec3{};
            // Velocity of the second collider as seen from the first. If the first falls at -5
            // along y onto a fixed floor, this is 0 - (-5) = +5.
            st.relativeVelocity = swap ? va - vb : vb - va;
        }
    }
    for (auto it = pairs.begin(); it != pairs.end(); ++it) {
        auto found = now.find(it->first);
        // A pair that goes on touching while a collider turns into a trigger, or back, ends as the
        // old kind and begins as the new one, so it gets both an exit and an enter.
        if (found == now.end() || found->second.trigger != it->second.trigger) queueEvent(false, it->second);
    }
    for (auto& [key, st] : now) {
        auto found = pairs.find(key);
        if (found == pairs.end() || found->second.trigger != st.trigger) queueEvent(true, st);
    }
    // Stored before delivery, because a handler may remove a collider, and queueExits must then
    // see the present pairs.
    pairs = std::move(now);
    deliver();
}

// Makes two events from one pair, one for each side, each told from its own point of view. They
// are only queued here; deliver() sends them.
void PhysicsImpl::queueEvent(bool enter, const PairState& st) {
    auto side = [&](Collider* self, Collider* other, bool first) {
        Event e;
        e.enter = enter;
        e.trigger = st.trigger;
        e.other = other;
        e.targets.push_back(&self->gameObject());
        BodySlot* own = self->slot_ ? self->slot_->body : nullptr;
        // A collider on a child object reports to that object and to the one with the body. When
        // both are the same object it is listed once, so its handlers aren't called twice.
        if (own && &own->rb->gameObject() != &self->gameObject()) e.targets.push_back(&own->rb->gameObject());
        if (!st.trigger) {
            BodySlot* ob = other->slot_ ? other->slot_->body : nullptr;
            Collision& c = e.collision;
            c.collider = other;
            c.gameObject = ob ? &ob->rb->gameObject() : &other->gameObject();
            c.rigidbody = ob ? ob->rb : nullptr;
            c.transform = ob ? &ob->rb->transform() : &other->transform();
            c.relativeVelocity = first ? st.relativeVelocity : -st.relativeVelocity;
            c.contacts = st.contacts;
            // The pair's data is written for the first collider. For the second, this and other
            // change places and the normal turns round, so that it again points towards the
            // receiver.
            if (!first)
                for (ContactPoint& p : c.contacts) {
                    std::swap(p.thisCollider, p.otherCollider);
                    p.normal = -p.normal;
                }
        }
        pending.push_back(std::move(e));
    };
    side(st.first, st.second, true);
    side(st.second, st.first, false);
}

// Sends the queued events in order. A handler can cause this to be called again; the inner call
// returns at once, and the outer loop goes on to what was added.
void PhysicsImpl::deliver() {
    if (delivering) return;
    delivering = true;
    // Handlers may disable colliders, which queues more exits; the loop takes those in too.
    for (size_t i = 0; i < pending.size(); ++i) {
        // Moved out of the vector because a handler may queue more events and make it reallocate,
        // which would leave a reference dangling. The index loop copes with that growth as well.
        Event e = std::move(pending[i]);
        sendEvent(e);
    }
    pending.clear();
    delivering = false;
}

// Ends the pairs of a collider that is leaving. They are also erased, so the next gatherContacts
// does not report the same exit again.
void PhysicsImpl::queueExits(Collider* gone) {
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->second.first == gone || it->second.second == gone) {
            queueEvent(false, it->second);
            it = pairs.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsImpl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::of(const Component& c) {
    if (auto* pw = c.world().service<PhysicsWorld>()) return pw;
    if (!noPhysicsReported)
        Log::write("physics: no physics world installed; " + std::string(c.typeName()) + " on " +
                   objectPath(c.gameObject()) + " (and any others) will not be simulated");
    noPhysicsReported = true;
    return nullptr;
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::setGravity(Vec3 g) {
    if (!isFinite(g)) {
        Log::write("physics: setGravity refused a non-finite value");
        return;
    }
    // Kept beside Bullet's own value because applyBodySettings hands it to a body whose gravity is
    // switched on later.
    impl_->gravity = g;
    impl_->world->setGravity(toBt(g));
    for (BodySlot* b : impl_->bodyOrder)
        if (!b->gravity)
            b->body->setGravity(btVector3(0, 0, 0));
        else
            b->body->activate(true);
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        Log::write("physics: ignoreLayerCollision refused layers " + std::to_string(a) + " and " +
                   std::to_string(b));
        return;
    }
    auto& m = impl_->matrix;
    if (ignore) {
        // Both rows are kept the same, since lookups read only one side's row. Ignoring layers 2
        // and 5 clears bit 5 of row 2 and bit 2 of row 5.
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    } else {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    }
    // Pairs found under the old matrix are dropped and looked for again under the new one.
    impl_->refreshAllPairs();
}

bool PhysicsWorld::getIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return !impl_->collides(a, b);
}

LayerMask PhysicsWorld::collisionMask(int layer) const {
    if (layer < 0 || layer >= kLayerCount) return {0};
    return {impl_->matrix[layer]};
}

// Only registers the collider. Its shape is built by the next flushStructure, before a step or a
// cast. Adding one that already has a slot does nothing.
void PhysicsWorld::addCollider(Collider& c) {
    if (c.slot_) return;
    auto slot = std::make_unique<ColliderSlot>();
    slot->collider = &c;
    slot->owner = impl_.get();
    // Serials only go up and aren't handed out again, so a new collider can't be mistaken for one
    // that left and had a pair in the last step.
    slot->serial = impl_->nextSerial++;
    slot->body = impl_->bodyFor(c);
    c.slot_ = slot.get();
    impl_->colliderOrder.push_back(slot.get());
    // The map owns the slot; the order list, the collider and Bullet's user pointers only refer to
    // it. The list gives a fixed order to walk in, which a map keyed by addresses would not.
    impl_->colliders[&c] = std::move(slot);
    impl_->structureDirty = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
    auto it = impl_->colliders.find(&c);
    if (it == impl_->colliders.end()) return;
    // Must come while the slot still exists, because queueEvent reads the collider's body from it.
    impl_->queueExits(&c);
    ColliderSlot* s = it->second.get();
    impl_->unplace(*s);
    auto& order = impl_->colliderOrder;
    order.erase(std::find(order.begin(), order.end(), s));
    c.slot_ = nullptr;
    impl_->colliders.erase(it);
    // Last, as handlers of the exits may touch this collider again.
    impl_->deliver();
}

// Creates the Bullet body but does not add it to the world; rebuildBody does that when its shape
// is known. There is no motion state, so syncBodyPose and writeBack carry the poses.
void PhysicsWorld::addBody(Rigidbody& rb) {
    if (rb.slot_) return;
    auto slot = std::make_unique<BodySlot>();
    BodySlot& b = *slot;
    b.rb = &rb;
    Transform& t = rb.transform();
    b.lastPos = isFinite(t.position()) ? t.position() : Vec3{};
    b.lastRot = t.rotation();
    btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, &impl_->emptyShape);
    ci.m_startWorldTransform = toBt(b.lastPos, b.lastRot);
    b.body = std::make_unique<btRigidBody>(ci);
    b.info = ObjectInfo{&b, nullptr};
    b.body->setUserPointer(&b.info);
    // The component holds the velocities while it has no Bullet body, and removeBody stores them
    // there. A body removed and added again therefore goes on moving as before.
    b.body->setLinearVelocity(toBt(rb.velocity_));
    b.body->setAngularVelocity(toBt(rb.angularVelocity_));
    rb.slot_ = &b;
    impl_->bodyOrder.push_back(&b);
    impl_->bodies[&rb] = std::move(slot);
    // Colliders already in the world may belong to this body, so all attachments are checked again
    // at the next flush.
    impl_->attachDirty = impl_->structureDirty = true;
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    auto it = impl_->bodies.find(&rb);
    if (it == impl_->bodies.end()) return;
    BodySlot* b = it->second.get();
    rb.velocity_ = fromBt(b->body->getLinearVelocity());
    rb.angularVelocity_ = fromBt(b->body->getAngularVelocity());
    if (b->inWorld) {
        // Bodies resting on this one must be found before it goes, because its manifolds go with
        // it.
        impl_->wakeTouching(b->body.get());
        impl_->world->removeRigidBody(b->body.get());
    }
    for (ColliderSlot* s : impl_->colliderOrder)
        if (s->body == b) {
            // Done while the body slot still exists, as unplace edits its child list. The pointer
            // is cleared afterwards so that no collider refers to the freed slot; the next flush
            // places the colliders without it.
            impl_->unplace(*s);
            s->body = nullptr;
        }
    auto& order = impl_->bodyOrder;
    order.erase(std::find(order.begin(), order.end(), b));
    rb.slot_ = nullptr;
    impl_->bodies.erase(it);
    impl_->attachDirty = impl_->structureDirty = true;
}

void PhysicsWorld::physicsStep(World&, float dt) {
    impl_->syncAll(dt);
    // With 0 substeps Bullet advances by exactly dt in one step and does no time keeping or
    // interpolation of its own.
    impl_->world->stepSimulation(dt, 0);
    // Fast compounds are pulled back before the poses go to the scene. Contacts come last, so
    // handlers see Transforms that already hold this step's result.
    impl_->sweepFastCompounds();
    impl_->writeBack();
    impl_->gatherContacts();
}

// ---- Casts

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                           TriggerMode triggers) {
    if (!castArgsValid("raycast", origin, direction, maxDistance, 0)) return false;
    // Colliders added or changed in structure since the last step are put in place first. Ones
    // that were merely moved are still met where Bullet last had them, as poses are carried over
    // only in a step.
    impl_->flushStructure();
    // An infinite distance becomes 1e5 here. The same length scales the hit fraction back, so
    // hit.distance comes out in world units.
    float len = std::min(maxDistance, kMaxCastDistance);
    Vec3 to = origin + direction.normalized() * len;
    RayCallback cb(*impl_, origin, to, len, mask, triggers, false);
    impl_->world->rayTest(toBt(origin), toBt(to), cb);
    if (!cb.hasHit()) return false;
    hit = cb.best;
    return true;
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                           TriggerMode triggers) {
    RaycastHit hit;
    return raycast(origin, direction, hit, maxDistance, mask, triggers);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 LayerMask mask, TriggerMode triggers) {
    if (!castArgsValid("raycastAll", origin, direction, maxDistance, 0)) return {};
    impl_->flushStructure();
    float len = std::min(maxDistance, kMaxCastDistance);
    Vec3 to = origin + direction.normalized() * len;
    RayCallback cb(*impl_, origin, to, len, mask, triggers, true);
    impl_->world->rayTest(toBt(origin), toBt(to), cb);
    // Bullet reports hits in the order it visits objects, not along the ray, so they are sorted
    // nearest first.
    std::sort(cb.hits.begin(), cb.hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return cb.hits;
}

bool PhysicsWorld::linecast(Vec3 from, Vec3 to, RaycastHit& hit, LayerMask mask, TriggerMode triggers) {
    Vec3 d = to - from;
    // Two equal points are a normal case and find nothing without a log line. A non-finite
    // difference goes on to raycast, which refuses it and says so.
    if (isFinite(d) && d.sqrLength() < 1e-12f) return false;
    return raycast(from, d, hit, d.length(), mask, triggers);
}

bool PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                              LayerMask mask, TriggerMode triggers) {
    // A segment of no length makes capsuleCast use its plain sphere.
    return capsuleCast(origin, origin, radius, direction, hit, maxDistance, mask, triggers);
}

bool PhysicsWorld::capsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, RaycastHit& hit,
                               float maxDistance, LayerMask mask, TriggerMode triggers) {
    if (!castArgsValid("shape cast", point1, direction, maxDistance, radius) || !isFinite(point2))
        return false;
    impl_->flushStructure();
    float len = std::min(maxDistance, kMaxCastDistance);
    Vec3 axis = point2 - point1;
    float segment = axis.length();
    // The cast's shape lives on the stack: casts run many times a step and must not allocate.
    btSphereShape sphere(radius);
    // The capsule is built even when the sphere is used, so its height gets a small floor. It is
    // chosen only if the segment is at least that long.
    btCapsuleShape capsule(radius, std::max(segment, 1e-6f));
    btConvexShape* shape = &sphere;
    Quat rot;
    if (segment >= 1e-6f) {
        shape = &capsule;
        // Bullet's capsule lies along its y axis; turn that onto the segment.
        btVector3 up(0, 1, 0), along = toBt(axis / segment);
        btQuaternion q = shortestArcQuatNormalize2(up, along);
        rot = fromBt(q);
    }
    // Bullet's capsule is centred on its origin, so the cast runs from the middle of the segment.
    // The rotation is the same at both ends, which makes the sweep a pure shift.
    Vec3 start = (point1 + point2) * 0.5f;
    Vec3 end = start + direction.normalized() * len;
    SweepCallback cb(*impl_, len, mask, triggers);
    impl_->world->convexSweepTest(shape, toBt(start, rot), toBt(end, rot), cb);
    if (!cb.found) return false;
    hit = cb.best;
    return true;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 position, float radius, LayerMask mask,
                                                   TriggerMode triggers) {
    // The up vector and the 1 are fillers for the direction and distance that an overlap does not
    // have; only the position and radius are really tested.
    if (!castArgsValid("overlapSphere", position, Vec3::up(), 1, radius)) return {};
    impl_->flushStructure();
    // A radius of 0 is allowed and works as a point query, with a tiny sphere in its place.
    btSphereShape shape(std::max(radius, 1e-4f));
    // The query is never added to the world, so it lives on the stack and takes no part in the
    // simulation.
    btCollisionObject query;
    query.setCollisionShape(&shape);
    query.setWorldTransform(toBt(position, Quat{}));
    OverlapCallback cb(*impl_, &query, mask, triggers, true);
    impl_->world->contactTest(&query, cb);
    return cb.found;
}

bool PhysicsWorld::checkSphere(Vec3 position, float radius, LayerMask mask, TriggerMode triggers) {
    return !overlapSphere(position, radius, mask, triggers).empty();
}

// ---- Debug drawing

void PhysicsWorld::debugLines(std::vector<DebugLine>& out) {
    const Color solid{0.2f, 1, 0.2f, 1}, trigger{1, 1, 0.2f, 1}, contact{1, 0.2f, 0.2f, 1};
    std::vector<Vec3> verts;
    std::vector<int> tris;
    for (ColliderSlot* s : impl_->colliderOrder) {
        verts.clear();
        tris.clear();
        s->collider->appendWorldTriangles(verts, tris);
        Color c = s->desc.isTrigger ? trigger : solid;
        // Each triangle gives three lines, and the modulo joins its last corner to the first. An
        // edge shared by two triangles is drawn twice.
        for (size_t i = 0; i + 2 < tris.size(); i += 3)
            for (int e = 0; e < 3; ++e) out.push_back({verts[tris[i + e]], verts[tris[i + (e + 1) % 3]], c});
    }
    constexpr float kCross = 0.05f;
    // Contacts between solids from the last step, each a cross reaching 0.05 each way, with a line
    // of 0.2 along the normal towards the first collider of the pair.
    for (const ContactPoint& p : impl_->lastContacts) {
        out.push_back({p.point - Vec3::right() * kCross, p.point + Vec3::right() * kCross, contact});
        out.push_back({p.point - Vec3::up() * kCross, p.point + Vec3::up() * kCross, contact});
        out.push_back({p.point - Vec3::forward() * kCross, p.point + Vec3::forward() * kCross, contact});
        out.push_back({p.point, p.point + p.normal * (kCross * 4), contact});
    }
}

} // namespace vt
