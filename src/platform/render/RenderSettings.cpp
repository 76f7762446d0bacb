// Registration of a scene's ambient light and fog.
#include "RenderSettings.h"

namespace vt {

// Makes the ambient colours and the fog values of a scene available by name; the scene renderer
// reads them each frame and falls back to the defaults when no such component exists.
VT_COMPONENT(RenderSettings) {
    t.field("ambientSkyColor", &RenderSettings::ambientSkyColor);
    t.field("ambientGroundColor", &RenderSettings::ambientGroundColor);
    t.field("fog", &RenderSettings::fog);
    t.field("fogMode", &RenderSettings::fogMode);
    t.field("fogColor", &RenderSettings::fogColor);
    t.field("fogStartDistance", &RenderSettings::fogStartDistance);
    t.field("fogEndDistance", &RenderSettings::fogEndDistance);
    t.field("fogDensity", &RenderSettings::fogDensity);
}

} // namespace vt
