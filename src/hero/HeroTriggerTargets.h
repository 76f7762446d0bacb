// What the hero asks of the level volumes it walks into: a goal ring checks the level's goal, the lock-up
// gate opens. The ring and door components implement these; the hero finds them on the volume's object.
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
