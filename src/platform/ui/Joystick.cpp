// Stick deflection from the pointer.
#include "Joystick.h"

#include "UiSystem.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace vt {

// One pointer at a time owns the stick. Its offset from the centre goes to the mixer as this
// widget's share of both axes, and the mixer writes the world's input. Before layout the knob is
// placed from that combined input, not from the pointer, so it follows the other sources too.
VT_COMPONENT(Joystick) {
    t.field("horizontalAxis", &Joystick::horizontalAxis);
    t.field("verticalAxis", &Joystick::verticalAxis);
    t.field("movementRange", &Joystick::movementRange);
    t.field("handle", &Joystick::handle);
}

float Joystick::horizontal() const {
    return world().input().axis(horizontalAxis);
}

float Joystick::vertical() const {
    return world().input().axis(verticalAxis);
}

void Joystick::deflect(const PointerEvent& e, Vec2 value) {
    e.ui->mixer().setAxis(horizontalAxis, widgetSource(*this), value.x);
    e.ui->mixer().setAxis(verticalAxis, widgetSource(*this), value.y);
}

void Joystick::pointerDown(const PointerEvent& e) {
    // A second finger is ignored while the first holds the stick.
    if (pointer_ >= 0 && pointer_ != e.pointerId) return;
    pointer_ = e.pointerId;
    pointerMove(e);
}

void Joystick::pointerMove(const PointerEvent& e) {
    if (e.pointerId != pointer_ || !e.rect) return;
    Vec2 centre = e.rect->screenRect().center();
    // Canvas units to screen pixels: 60 at scale 1.5 is 90, so a pointer 45 pixels to the right
    // reads 0.5.
    float range = movementRange * e.scale;
    if (range <= 0) return;
    Vec2 d = (e.position - centre) * (1.0f / range);
    float len = d.length();
    // Beyond the range only the direction counts, so diagonals do not exceed length 1 either.
    if (len > 1) d = d * (1.0f / len);
    deflect(e, d);
}

void Joystick::pointerUp(const PointerEvent& e) {
    if (e.pointerId != pointer_) return;
    pointer_ = -1;
    deflect(e, {});
}

void Joystick::beforeLayout(UiSystem&) {
    if (!handle) return;
    // The knob shows the combined input, so that keys and gamepad move it too.
    Vec2 v{horizontal(), vertical()};
    float len = v.length();
    if (len > 1) v = v * (1.0f / len);
    handle->anchoredPosition = v * movementRange;
}

void Joystick::onDisable() {
    // Frees the stick and drops its shares, so that a held direction does not stick when it is
    // disabled in mid-press.
    pointer_ = -1;
    if (auto* ui = world().service<UiSystem>()) ui->mixer().releaseSource(widgetSource(*this));
}

} // namespace vt
