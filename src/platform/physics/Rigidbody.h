// A simulated body: mass, drag, gravity, kinematic mode, frozen axes, velocities and forces. Its colliders
// (on its object and on children without a body of their own) move with it as one shape.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Registry.h"

namespace vt {

struct BodySlot;

// How addForce interprets its vector.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
public:
    float mass = 1;
    // Linear and angular slowing, per second.
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    // A kinematic body follows its transform and pushes others, but forces and contacts do not move it.
    bool isKinematic = false;
    bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;
    // Added every physics step while the body is simulated: a force in world axes and one in its own axes.
    Vec3 constantForce;
    Vec3 constantRelativeForce;

    // Freezes or frees rotation about all three axes.
    void setFreezeRotation(bool frozen);
    bool freezeRotation() const { return freezeRotationX && freezeRotationY && freezeRotationZ; }

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 radiansPerSecond);
    // The body's placement as the simulation holds it.
    Vec3 position() const;
    Quat rotation() const;
    // Teleports the body and its transform.
    void setPosition(Vec3 p);
    void setRotation(Quat r);
    // Moves a kinematic body over the next step, so that it sweeps and pushes what is in its way.
    void movePosition(Vec3 p);
    void moveRotation(Quat r);

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // The force in the body's own axes.
    void addRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // Velocity of the body at a world point, spin included.
    Vec3 getPointVelocity(Vec3 worldPoint) const;
    bool isSleeping() const;
    void wakeUp();

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsImpl;
    BodySlot* slot_ = nullptr;
    // Held while no physics world takes the body, so that reads give back what was written.
    Vec3 velocity_, angularVelocity_;
};

} // namespace vt

template <> struct vt::EnumNames<vt::ForceMode> {
    static constexpr std::array<const char*, 4> names{"Force", "Acceleration", "Impulse", "VelocityChange"};
};
