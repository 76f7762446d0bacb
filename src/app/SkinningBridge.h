// Hands each animated character's skinning matrices to the renderer before the picture is drawn, so that
// neither the animation nor the rendering service needs to know the other.
#pragma once

#include "platform/core/World.h"

#include <vector>

namespace vt {

class SkinningBridge : public System {
public:
    void beforeRender(World& world) override;

private:
    std::vector<Mat4> palette_;
};

} // namespace vt
