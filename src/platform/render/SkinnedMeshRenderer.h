// Draws a mesh whose vertices follow bones: the animation system hands over one matrix per bone each frame
// and the vertex shader blends them by the mesh's bone weights.
#pragma once

#include "Renderer.h"

#include <vector>

namespace vt {

class SkinnedMeshRenderer : public Renderer {
public:
    // One matrix per bone, each taking a vertex from the mesh's bind pose to its posed place, both in the
    // object's own space (bone placement times inverse bind pose). Bones beyond kMaxBones are ignored; until
    // a palette is set the mesh draws in its bind pose.
    void setBonePalette(std::vector<Mat4> palette) { palette_ = std::move(palette); }
    const std::vector<Mat4>& bonePalette() const { return palette_; }

private:
    std::vector<Mat4> palette_;
};

} // namespace vt
