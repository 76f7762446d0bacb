// Fields shared by the mesh renderers.
#include "Renderer.h"

namespace vt {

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
