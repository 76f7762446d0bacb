// Rigidbody's calls: velocities, placement and forces, applied to its Bullet body when a physics world
// simulates it, and kept on the component otherwise.
#include "Rigidbody.h"

#include "PhysicsInternal.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace vt {

namespace {

// A call with a non-finite value is refused with a line naming the object.
bool finiteArg(const Rigidbody& rb, const char* call, Vec3 v) {
    // Callers test this first, before any write, so a refused call leaves the transform, the
    // stored fields and the body as they were.
    if (isFinite(v)) return true;
    Log::write("physics: " + objectPath(rb.gameObject()) + ": Rigidbody." + call +
               " refused a non-finite value");
    return false;
}

} // namespace

// With no physics world nothing is added, and while slot_ is null the calls below work on the
// component's own fields and transform.
void Rigidbody::onEnable() {
    if (auto* pw = PhysicsWorld::of(*this)) pw->addBody(*this);
}

void Rigidbody::onDisable() {
    if (auto* pw = PhysicsWorld::of(*this)) pw->removeBody(*this);
}

void Rigidbody::setFreezeRotation(bool frozen) {
    freezeRotationX = freezeRotationY = freezeRotationZ = frozen;
}

Vec3 Rigidbody::velocity() const {
    return slot_ ? fromBt(slot_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
    if (!finiteArg(*this, "setVelocity", v)) return;
    // Stored before the slot test, so that a value set without a body can still be read back.
    velocity_ = v;
    if (!slot_) return;
    slot_->body->setLinearVelocity(toBt(v));
    // Bullet does not integrate a sleeping body, so a new velocity would have no effect until
    // something woke it; true forces this for kinematic bodies too.
    slot_->body->activate(true);
    slot_->velocitySet = true;
}

Vec3 Rigidbody::angularVelocity() const {
    return slot_ ? fromBt(slot_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (!finiteArg(*this, "setAngularVelocity", w)) return;
    angularVelocity_ = w;
    if (!slot_) return;
    slot_->body->setAngularVelocity(toBt(w));
    slot_->body->activate(true);
    slot_->velocitySet = true;
}

Vec3 Rigidbody::position() const {
    // After movePosition this still gives the old place, since that call only records a target.
    return slot_ ? fromBt(slot_->body->getWorldTransform().getOrigin()) : transform().position();
}

Quat Rigidbody::rotation() const {
    return slot_ ? fromBt(slot_->body->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::setPosition(Vec3 p) {
    if (!finiteArg(*this, "setPosition", p)) return;
    transform().setPosition(p);
    if (!slot_) return;
    // Starting from a copy of the current transform keeps the rotation; only the origin is
    // replaced.
    btTransform t = slot_->body->getWorldTransform();
    t.setOrigin(toBt(p));
    // A teleport, also for a kinematic body: no velocity comes of it.
    slot_->body->setWorldTransform(t);
    // Bullet interpolates from this second transform, so leaving it behind would show the body
    // between its old and new places.
    slot_->body->setInterpolationWorldTransform(t);
    slot_->body->activate(true);
    slot_->lastPos = transform().position();
}

void Rigidbody::setRotation(Quat r) {
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.z) || !std::isfinite(r.w)) {
        Log::write("physics: " + objectPath(gameObject()) +
                   ": Rigidbody.setRotation refused a non-finite value");
        return;
    }
    transform().setRotation(r);
    if (!slot_) return;
    btTransform t = slot_->body->getWorldTransform();
    // Read back from the transform instead of using r, so that body and transform hold the same
    // rotation.
    t.setRotation(toBt(transform().rotation()));
    slot_->body->setWorldTransform(t);
    slot_->body->setInterpolationWorldTransform(t);
    slot_->body->activate(true);
    slot_->lastRot = transform().rotation();
}

void Rigidbody::movePosition(Vec3 p) {
    if (!finiteArg(*this, "movePosition", p)) return;
    if (!slot_) {
        transform().setPosition(p);
        return;
    }
    // A target is always a full pose. The first call fills the other half from the transform, and
    // a later moveRotation replaces only moveRot: movePosition to (1,0,0), then moveRotation,
    // keeps movePos at (1,0,0).
    if (!slot_->hasMoveTarget) slot_->moveRot = transform().rotation();
    slot_->hasMoveTarget = true;
    slot_->movePos = p;
}

void Rigidbody::moveRotation(Quat r) {
    if (!slot_) {
        transform().setRotation(r);
        return;
    }
    if (!slot_->hasMoveTarget) slot_->movePos = transform().position();
    slot_->hasMoveTarget = true;
    slot_->moveRot = r.normalized();
}

void Rigidbody::addForce(Vec3 f, ForceMode mode) {
    // Without a body, or on a kinematic one, the force is dropped, not saved for later.
    if (!finiteArg(*this, "addForce", f) || !slot_ || isKinematic) return;
    btRigidBody& b = *slot_->body;
    switch (mode) {
    case ForceMode::Force:
        b.applyCentralForce(toBt(f));
        break;
    case ForceMode::Acceleration:
        // Bullet divides by mass when it integrates, so multiplying here cancels that: mass 4 and
        // f (0,8,0) give a force of 32 and an acceleration of 8.
        b.applyCentralForce(toBt(f * mass));
        break;
    case ForceMode::Impulse:
        b.applyCentralImpulse(toBt(f));
        break;
    case ForceMode::VelocityChange:
        // The velocity is written directly, so the linear factor must be applied by hand; an axis
        // with factor 0 keeps its velocity. The other modes get this inside Bullet.
        b.setLinearVelocity(b.getLinearVelocity() + toBt(f) * b.getLinearFactor());
        break;
    }
    b.activate(true);
}

void Rigidbody::addRelativeForce(Vec3 f, ForceMode mode) {
    if (!finiteArg(*this, "addRelativeForce", f)) return;
    // Checked above so that the log names this call, then turned into world axes by the body's
    // current rotation.
    addForce(rotation() * f, mode);
}

void Rigidbody::addTorque(Vec3 t, ForceMode mode) {
    if (!finiteArg(*this, "addTorque", t) || !slot_ || isKinematic) return;
    btRigidBody& b = *slot_->body;
    btVector3 bt = toBt(t);
    switch (mode) {
    case ForceMode::Force:
        b.applyTorque(bt);
        break;
    case ForceMode::Acceleration:
        // Inverting the inverse tensor gives the inertia, and inertia times angular acceleration
        // is torque: inertia 2 about an axis and 3 rad/s² need a torque of 6.
        b.applyTorque(b.getInvInertiaTensorWorld().inverse() * bt);
        break;
    case ForceMode::Impulse:
        b.applyTorqueImpulse(bt);
        break;
    case ForceMode::VelocityChange:
        b.setAngularVelocity(b.getAngularVelocity() + bt * b.getAngularFactor());
        break;
    }
    b.activate(true);
}

Vec3 Rigidbody::getPointVelocity(Vec3 worldPoint) const {
    if (!slot_) return velocity_;
    const btRigidBody& b = *slot_->body;
    // Bullet expects an offset from the centre of mass in world axes, and adds spin cross offset
    // to the linear velocity: at rest with spin (0,2,0), offset (1,0,0) gives (0,0,-2).
    return fromBt(b.getVelocityInLocalPoint(toBt(worldPoint) - b.getCenterOfMassPosition()));
}

bool Rigidbody::isSleeping() const {
    // False without a body, and also for one that is only about to fall asleep.
    return slot_ && slot_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::wakeUp() {
    if (slot_) slot_->body->activate(true);
}

VT_COMPONENT(Rigidbody) {
    t.field("mass", &Rigidbody::mass);
    t.field("drag", &Rigidbody::drag);
    t.field("angularDrag", &Rigidbody::angularDrag);
    t.field("useGravity", &Rigidbody::useGravity);
    t.field("isKinematic", &Rigidbody::isKinematic);
    t.field("freezePositionX", &Rigidbody::freezePositionX);
    t.field("freezePositionY", &Rigidbody::freezePositionY);
    t.field("freezePositionZ", &Rigidbody::freezePositionZ);
    t.field("freezeRotationX", &Rigidbody::freezeRotationX);
    t.field("freezeRotationY", &Rigidbody::freezeRotationY);
    t.field("freezeRotationZ", &Rigidbody::freezeRotationZ);
    t.field("constantForce", &Rigidbody::constantForce);
    t.field("constantRelativeForce", &Rigidbody::constantRelativeForce);
}

} // namespace vt
