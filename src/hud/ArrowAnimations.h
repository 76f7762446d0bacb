// A chaser over the object's children: one after another is shown, wrapping from the last to the first.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class ArrowAnimations : public vt::Component {
public:
    // Seconds each child stays lit.
    float delayFactor = 0.2f;
    // The child lit now; -1 before the first step.
    int currentIndex = -1;

    void onEnable() override;
    // One step, then a fresh run of itself after delayFactor seconds.
    vt::Routine showArrows();
};
