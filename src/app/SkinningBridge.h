// Hands each animated character's skinning matrices to the renderer before the picture is drawn, and tells
// each character whether any camera sees it (so that one out of view may skip posing its bones), so that
// neither the animation nor the rendering service needs to know the other.
#pragma once

#include "platform/core/World.h"
#include "platform/render/ViewMath.h"

#include <vector>

namespace vt {

class SkinningBridge : public System {
public:
    void beforeRender(World& world) override;

private:
    struct View {
        Frustum frustum;
        LayerMask layers;
    };
    // Tells `c` whether any camera sees the sphere around its bind pose, on its layer.
    template <class Character> void markVisible(Character& c) const;
    std::vector<View> views_;
    std::vector<Mat4> palette_;
};

} // namespace vt
