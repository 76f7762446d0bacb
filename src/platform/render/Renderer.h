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

class Renderer : public Component {
public:
    // A built-in shape ("cube", "sphere", "capsule", "cylinder", "plane", "quad") or a mesh file path.
    std::string mesh = "cube";
    Material material;
    bool castShadows = true;
    bool receiveShadows = true;

protected:
    Renderer() = default;
};

} // namespace vt

VT_RECORD(vt::Material)
