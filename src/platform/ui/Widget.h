// What the interface system asks of components that take the pointer (buttons, sliders, on-screen controls).
#pragma once

#include "platform/core/Math.h"

namespace vt {

class UiSystem;
class RectTransform;

// A pointer in screen pixels, origin at the lower left; `scale` is the canvas's pixels per canvas unit.
struct PointerEvent {
    int pointerId = 0;
    Vec2 position;
    Vec2 delta;
    float scale = 1;
    UiSystem* ui = nullptr;
    RectTransform* rect = nullptr;
    // Whether the pointer is over the widget that it pressed.
    bool over = true;
};

class Widget {
public:
    virtual ~Widget() = default;
    virtual void pointerDown(const PointerEvent&) {}
    virtual void pointerMove(const PointerEvent&) {}
    virtual void pointerUp(const PointerEvent&) {}
    // Whether the free mouse is over the widget; told on every layout while it is, once when it leaves.
    virtual void pointerOver(bool) {}
    // Before the widget's own children are laid out (a stick places its knob, a slider its fill).
    virtual void beforeLayout(UiSystem&) {}
    // After each frame's drawing (a touch pad ends the frame's look movement).
    virtual void endFrame(UiSystem&) {}
};

} // namespace vt
