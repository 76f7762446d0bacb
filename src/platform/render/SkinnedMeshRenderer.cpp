// Registration of the skinned mesh renderer.
#include "SkinnedMeshRenderer.h"

namespace vt {

VT_COMPONENT(SkinnedMeshRenderer) {
    t.base("Renderer");
}

} // namespace vt
