// A short decaying shake of the object it sits on (a camera), for a scene event to start.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class ShakeCamera : public vt::Component {
public:
    bool shakePosition = false;
    bool shakeRotation = false;
    // Starting strength; the shake ends when it has decayed to zero.
    float shakeIntensity = 0.5f;
    // Strength lost per frame.
    float shakeDecay = 0.02f;

    // Records the pose to shake about and starts the shake, unless one is already running.
    void DoShake();
    // One shaken pose per frame until the strength is spent; the last pose stays.
    vt::Routine ProcessShake();

private:
    vt::Vec3 OriginalPos;
    vt::Quat OriginalRot;
    bool isShakeRunning = false;
};
