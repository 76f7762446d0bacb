// A view into the scene: the main view, the map view, an arrow's own camera, the cut-scene camera. Several
// may be on at once; they draw in order of `depth`, each into its part of the screen.
#pragma once

#include "platform/core/Registry.h"

namespace vt {

// Part of the screen, as fractions of its width and height from the lower-left corner.
struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
};

enum class CameraClear { SolidColor, DepthOnly, Nothing };
template <> struct EnumNames<CameraClear> {
    static constexpr std::array<const char*, 3> names{"SolidColor", "DepthOnly", "Nothing"};
};

class Camera : public Component {
public:
    // Vertical, in degrees.
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    CameraClear clearFlags = CameraClear::SolidColor;
    // Lower depths draw first; a higher one draws over them.
    float depth = 0;
    ViewportRect rect;
    // Only objects on these layers are drawn.
    LayerMask cullingMask;
    bool orthographic = false;
    // Half the view's height in world units, when orthographic.
    float orthographicSize = 5;
    // Whether the scene's fog tints what this camera draws; a view from high above (the map) would see only
    // fog.
    bool fog = true;

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;
    // Pixel position (origin lower left) and distance in front of the camera of a world point, for a screen
    // of the given size; z is negative behind the camera.
    Vec3 worldToScreenPoint(Vec3 world, int screenWidth, int screenHeight) const;

    // The first active camera on an object tagged "MainCamera", or null.
    static Camera* main(const World& world);
};

} // namespace vt

VT_RECORD(vt::ViewportRect)
