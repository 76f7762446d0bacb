// A scene's lighting mood: ambient light from the sky above and the ground below, and the distance fog.
#pragma once

#include "platform/core/Registry.h"

namespace vt {

enum class FogMode { Linear, Exponential, ExponentialSquared };
template <> struct EnumNames<FogMode> {
    static constexpr std::array<const char*, 3> names{"Linear", "Exponential", "ExponentialSquared"};
};

class RenderSettings : public Component {
public:
    Color ambientSkyColor{0.45f, 0.50f, 0.60f, 1};
    Color ambientGroundColor{0.22f, 0.20f, 0.18f, 1};
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    // Linear fog: clear up to the start distance, all fog from the end distance on.
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    // Exponential fogs.
    float fogDensity = 0.01f;
};

} // namespace vt
