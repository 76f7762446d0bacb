// Makes a trail pulse: its lifetime shortens to a tenth of a second, then swings by 0.05 s around it.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace vt {
class TrailRenderer;
}

class TrailEffectManager : public vt::Component {
public:
    vt::Ref<vt::TrailRenderer> trailRender;
    // Lengthening the trail; otherwise shortening it.
    bool isMoveUp = false;

    void start() override;
    // The next step of the pulse, in the direction isMoveUp says.
    void showTrailEffect();
    vt::Routine showTrailNext();
    vt::Routine showTrailBack();
};
