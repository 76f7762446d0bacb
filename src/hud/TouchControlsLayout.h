// Fits the on-screen controls of its canvas to the player's settings: their size, their opacity, and a
// mirror for left-handed players (stick on the right, buttons on the left). It keeps the layout the template
// gave and works each change out from that, so changes never pile up.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Registry.h"

#include <vector>

namespace vt {
class Image;
class RectTransform;
} // namespace vt

class TouchControlsLayout : public vt::Component {
public:
    void start() override;
    void update() override;

private:
    struct Placed {
        vt::Ref<vt::RectTransform> rect;
        vt::Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        // Only the canvas's own children move; their parts only grow and shrink with them.
        bool top = false;
    };
    struct Tinted {
        vt::Ref<vt::Image> image;
        float alpha = 1;
    };
    void apply(float size, float opacity, bool mirror);
    std::vector<Placed> placed_;
    std::vector<Tinted> tinted_;
    uint64_t version_ = 0;
};
