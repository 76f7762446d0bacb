// The sun: one directional light shining along its object's forward axis, with an optional shadow.
#pragma once

#include "platform/core/Registry.h"

namespace vt {

class Light : public Component {
public:
    Color color{1, 0.96f, 0.88f, 1};
    float intensity = 1;
    bool shadows = true;
    // 1 leaves shadowed ground to the ambient light alone; lower values let some sun through.
    float shadowStrength = 0.85f;
    // How far from the main camera shadows are drawn; a shorter range gives sharper shadows.
    float shadowDistance = 60;
};

} // namespace vt
