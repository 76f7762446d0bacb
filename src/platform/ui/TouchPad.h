// The on-screen look pad: dragging across it turns the movement of each frame into two named axes ("Mouse X"
// and "Mouse Y" by default), which the camera reads as look input. On the desktop the mouse feeds the same
// axes.
#pragma once

#include "Widget.h"
#include "platform/core/Object.h"

#include <string>

namespace vt {

class TouchPad : public Component, public Widget {
public:
    std::string horizontalAxis = "Mouse X";
    std::string verticalAxis = "Mouse Y";
    // Axis units per canvas unit dragged within one frame.
    float sensitivity = 0.1f;

    // This frame's look movement, whichever source (touch, mouse, gamepad) gives it.
    float horizontal() const;
    float vertical() const;

    void pointerDown(const PointerEvent& e) override;
    void pointerMove(const PointerEvent& e) override;
    void pointerUp(const PointerEvent& e) override;
    void endFrame(UiSystem& ui) override;
    void onDisable() override;

private:
    int pointer_ = -1;
    Vec2 moved_;
};

} // namespace vt
