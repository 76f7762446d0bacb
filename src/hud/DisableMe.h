// An object that removes itself a while after it was shown.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class DisableMe : public vt::Component {
public:
    // Destroy the object; otherwise deactivate it, so that it can be shown again.
    bool destroy = true;
    // Seconds of game time before it goes.
    float time = 2;

    void onEnable() override { startRoutine(Disable()); }
    vt::Routine Disable();
};
