// Fields shared by the mesh renderers.
#include "Renderer.h"

#include <cmath>

namespace vt {

// Gives each mesh renderer its cached matrices for drawing and registers the fields that the
// renderers and their material share. The transform's version number decides whether the matrices
// are rebuilt; the cached version starts at UINT64_MAX so that the first call builds them.
const DrawPlacement& Renderer::placement() const {
    const Transform& t = transform();
    uint64_t version = t.worldVersion();
    if (version != placementVersion_) {
        Vec3 s = t.lossyScale();
        // A scale of 0.5 gives 2; an axis flattened to nearly nothing gives 0 instead of an
        // infinity that would spoil the normals.
        auto inv = [](float v) { return std::abs(v) > 1e-6f ? 1 / v : 0.0f; };
        placement_ = {t.localToWorld(), Mat4::trs({}, t.rotation(), {inv(s.x), inv(s.y), inv(s.z)})};
        placementVersion_ = version;
    }
    return placement_;
}

VT_RECORD_FIELDS(Material) {
    r.field("color", &Material::color).field("texture", &Material::texture);
    r.field("vertexColors", &Material::vertexColors).field("emissive", &Material::emissive);
}

VT_COMPONENT(Renderer) {
    t.field("mesh", &Renderer::mesh);
    t.field("material", &Renderer::material);
    t.field("castShadows", &Renderer::castShadows);
    t.field("receiveShadows", &Renderer::receiveShadows);
}

} // namespace vt
