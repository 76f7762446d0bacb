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
    // Kept low enough that a sunlit light surface does not wash out to white.
    Color ambientSkyColor{0.34f, 0.38f, 0.46f, 1};
    Color ambientGroundColor{0.18f, 0.16f, 0.14f, 1};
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
