// The root of an interface layout: screen space in pixels with the origin at the lower left. A reference
// resolution and a scale mode keep layouts right from 16:9 phones to desktop windows of any size.
#pragma once

#include "RectTransform.h"
#include "platform/core/Registry.h"

#include <array>

namespace vt {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component {
public:
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    // The screen size the layout was designed for (ScaleWithScreenSize).
    Vec2 referenceResolution{1280, 720};
    // 0 follows the width, 1 the height, between blends the two on a logarithmic scale.
    float matchWidthOrHeight = 0.5f;
    // Pixels per canvas unit (ConstantPixelSize).
    float scaleFactor = 1;
    // Canvases draw in ascending order; higher ones are on top and get the pointer first.
    int sortingOrder = 0;
    // On-screen controls for touch screens: drawn only while touches are the input in use, so that they
    // leave the picture as soon as keys, the mouse or a gamepad take over (they still take touches).
    bool touchControls = false;

    // Pixels per canvas unit on a screen of this size.
    float scaleFor(int screenWidth, int screenHeight) const;
    // Places the canvas object over the whole screen and returns its rectangle in canvas units (origin at
    // the canvas centre, where the object now sits).
    UiRect place(int screenWidth, int screenHeight);
};

} // namespace vt

template <> struct vt::EnumNames<vt::CanvasScaleMode> {
    static constexpr std::array<const char*, 2> names{"ConstantPixelSize", "ScaleWithScreenSize"};
};
