// Look movement from drags.
#include "TouchPad.h"

#include "UiSystem.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace vt {

// Sums the drag of one pointer over a frame and feeds it to two named axes through the mixer. The
// first pointer down owns the pad until it is released; endFrame and onDisable take the pad's
// input back, so a finger held still gives no movement.
VT_COMPONENT(TouchPad) {
    t.field("horizontalAxis", &TouchPad::horizontalAxis);
    t.field("verticalAxis", &TouchPad::verticalAxis);
    t.field("sensitivity", &TouchPad::sensitivity);
}

float TouchPad::horizontal() const {
    return world().input().axis(horizontalAxis);
}

float TouchPad::vertical() const {
    return world().input().axis(verticalAxis);
}

void TouchPad::pointerDown(const PointerEvent& e) {
    if (pointer_ < 0) pointer_ = e.pointerId;
}

void TouchPad::pointerMove(const PointerEvent& e) {
    if (e.pointerId != pointer_ || e.scale <= 0) return;
    // Several moves may arrive in one frame, so the axes get their sum. At scale 2, a drag of 30
    // pixels is 15 units, or 1.5 at sensitivity 0.1.
    moved_ = moved_ + e.delta * (1.0f / e.scale);
    e.ui->mixer().setAxis(horizontalAxis, widgetSource(*this), moved_.x * sensitivity);
    e.ui->mixer().setAxis(verticalAxis, widgetSource(*this), moved_.y * sensitivity);
}

void TouchPad::pointerUp(const PointerEvent& e) {
    if (e.pointerId == pointer_) pointer_ = -1;
}

void TouchPad::endFrame(UiSystem& ui) {
    if (moved_ == Vec2{}) return;
    moved_ = {};
    ui.mixer().releaseSource(widgetSource(*this));
}

void TouchPad::onDisable() {
    pointer_ = -1;
    moved_ = {};
    if (auto* ui = world().service<UiSystem>()) ui->mixer().releaseSource(widgetSource(*this));
}

} // namespace vt
