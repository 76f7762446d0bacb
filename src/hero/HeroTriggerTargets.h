// What the hero asks of what it touches: a goal ring checks the level's goal, the lock-up gate opens, a
// guard's weapon part takes the hero's blow. Their components implement these; the hero finds them on the
// touched object.
#pragma once

namespace vt {
class Transform;
class GameObject;
} // namespace vt
class SoundManager;

class RingTarget {
public:
    virtual ~RingTarget() = default;
    virtual void checkNextState(vt::Transform* hero, SoundManager* soundManager) = 0;
};

class DoorTarget {
public:
    virtual ~DoorTarget() = default;
    virtual void OpenDoor(SoundManager* soundManager) = 0;
};

// A weapon part (fist, foot, sword, shield, projectile) that resolves a strike on `target`.
class WeaponTarget {
public:
    virtual ~WeaponTarget() = default;
    virtual void WeaponAttack(vt::Transform& target) = 0;
};
