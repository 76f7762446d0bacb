// Canvas scaling and placement.
#include "Canvas.h"

#include "platform/core/Registry.h"

#include <cmath>

namespace vt {

// The canvas turns a screen size in pixels into a scale, then centres its object on the screen
// with that scale and hands back the screen's rectangle in canvas units for the layout below it.
VT_COMPONENT(Canvas) {
    t.field("scaleMode", &Canvas::scaleMode);
    t.field("referenceResolution", &Canvas::referenceResolution);
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.field("scaleFactor", &Canvas::scaleFactor);
    t.field("sortingOrder", &Canvas::sortingOrder);
    t.field("touchControls", &Canvas::touchControls);
}

float Canvas::scaleFor(int screenWidth, int screenHeight) const {
    // Sizes of zero or less have no usable logarithm, so they take the fixed scale, which is kept
    // positive because place() divides by it.
    if (scaleMode == CanvasScaleMode::ConstantPixelSize || referenceResolution.x <= 0 ||
        referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0)
        return scaleFactor > 0 ? scaleFactor : 1.0f;
    // Blending the logarithms makes a screen twice as wide and half as high come out at scale 1 at 0.5.
    float w = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
    float h = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
    // With a 1280x720 reference, 2560x720 gives w = 1 and h = 0, so a match of 0.5 yields 2^0.5,
    // about 1.41.
    return std::exp2(lerpf(w, h, clamp01(matchWidthOrHeight)));
}

UiRect Canvas::place(int screenWidth, int screenHeight) {
    float s = scaleFor(screenWidth, screenHeight);
    Transform& tf = transform();
    tf.setPosition({screenWidth * 0.5f, screenHeight * 0.5f, 0});
    tf.setRotation(Quat::identity());
    tf.setLocalScale({s, s, 1});
    // At 1920x1080 with scale 1.5 this is 1280 by 720, starting at (-640, -360).
    float w = screenWidth / s, h = screenHeight / s;
    return {-w / 2, -h / 2, w, h};
}

} // namespace vt
