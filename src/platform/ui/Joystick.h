// The on-screen movement stick: a press inside its rectangle grabs it, and the knob's offset from the centre
// becomes two named axes ("Horizontal" and "Vertical" by default) in the world's input.
#pragma once

#include "RectTransform.h"
#include "Widget.h"

#include <string>

namespace vt {

class Joystick : public Component, public Widget {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    // How far the knob travels from the centre, in canvas units; a full deflection reads 1.
    float movementRange = 60;
    // The knob, moved with the stick; optional.
    Ref<RectTransform> handle;

    // The axes as the game reads them, whichever source (touch, keys, gamepad) moves them.
    float horizontal() const;
    float vertical() const;

    void pointerDown(const PointerEvent& e) override;
    void pointerMove(const PointerEvent& e) override;
    void pointerUp(const PointerEvent& e) override;
    void beforeLayout(UiSystem& ui) override;
    void onDisable() override;

private:
    void deflect(const PointerEvent& e, Vec2 value);
    int pointer_ = -1;
};

} // namespace vt
