// What every drawn mesh shares: the mesh it shows, its material and how it takes part in the sun's shadows.
// Switching the component off hides the object while it stays active (weapons in hand and in the holster).
#pragma once

#include "platform/core/Registry.h"

#include <string>

namespace vt {

struct Material {
    Color color;
    // Image file under the asset folder (PNG or JPG); empty for none.
    std::string texture;
    // Multiplies in the mesh's own vertex colours.
    bool vertexColors = false;
    // Added after lighting, so the surface shows in shadow and fog alike.
    Color emissive{0, 0, 0, 1};
    bool operator==(const Material&) const = default;
};

// The model matrix and the one that turns normals (rotation and the inverse of the scale, so that stretched
// shapes still light correctly), in the layout the scene renderer hands to the GPU per instance.
struct DrawPlacement {
    Mat4 model, normal;
};

class Renderer : public Component {
public:
    // A built-in shape ("cube", "sphere", "capsule", "cylinder", "plane", "quad") or a mesh file path.
    std::string mesh = "cube";
    Material material;
    bool castShadows = true;
    bool receiveShadows = true;

    // The placement to draw with, worked out again only when the object has moved since it was last asked.
    const DrawPlacement& placement() const;

protected:
    Renderer() = default;

private:
    mutable DrawPlacement placement_;
    mutable uint64_t placementVersion_ = UINT64_MAX;
};

} // namespace vt

VT_RECORD(vt::Material)
