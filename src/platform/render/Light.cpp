// Registration of the sun light.
#include "Light.h"

namespace vt {

VT_COMPONENT(Light) {
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.field("shadows", &Light::shadows);
    t.field("shadowStrength", &Light::shadowStrength);
    t.field("shadowDistance", &Light::shadowDistance);
}

} // namespace vt
