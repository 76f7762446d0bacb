// Registration of the rigid mesh renderer.
#include "MeshRenderer.h"

namespace vt {

VT_COMPONENT(MeshRenderer) {
    t.base("Renderer");
}

} // namespace vt
