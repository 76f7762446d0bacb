// An on-screen marker that points at a target in the level (a guard to hunt, a place to reach): drawn over
// the target while it is in view, and at the screen's edge pointing towards it while it is not. It can fade
// out and then switch itself off.
#pragma once

#include "platform/core/Object.h"

#include <string>

namespace vt {

class ObjectiveMarker : public Component {
public:
    // What the marker points at; null points at its own object.
    Ref<Transform> target;
    // Added to the target's position, so that the marker floats above a head rather than at the feet.
    Vec3 offset{0, 2.2f, 0};
    // Picture under the asset folder, drawn pointing down at the target; empty draws a plain square.
    std::string sprite;
    Color color{1, 0.8f, 0.1f, 1};
    // In pixels on a 720-pixel-high screen, scaled with the screen height.
    Vec2 size{40, 40};
    // Distance kept from the screen's edges while the target is out of view, at the same scale.
    float edgeMargin = 48;
    bool showOffScreen = true;
    // Seconds of a fade-out, in real time.
    float fadeDuration = 0.5f;

    // Fades the marker out and then disables it.
    void fadeOutAndSwitchOff();
    bool isFading() const { return fading_; }
    // The colour's opacity times the fade, as drawn.
    float opacity() const { return color.a * fade_; }

    void onEnable() override;
    void update() override;

private:
    bool fading_ = false;
    float fade_ = 1;
};

} // namespace vt
