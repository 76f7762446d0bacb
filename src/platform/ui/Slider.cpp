// Slider values, drags and the placing of the fill and handle.
#include "Slider.h"

#include <algorithm>
#include <cmath>

namespace vt {

// Keeps one value between two limits and shows it through the anchors of a fill and a handle. A
// press or a move becomes a value in dragTo and goes through setValue, which calls the listeners
// only when the clamped value differs from the old one. beforeLayout clamps again and writes the
// anchors, so a value written directly shows at the next layout.
VT_COMPONENT(Slider) {
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    t.field("value", &Slider::value);
    t.field("wholeNumbers", &Slider::wholeNumbers);
    t.field("interactable", &Slider::interactable);
    t.field("fillRect", &Slider::fillRect);
    t.field("handleRect", &Slider::handleRect);
    t.field("onValueChanged", &Slider::onValueChanged);
    t.method("setValue", &Slider::setValue);
}

float Slider::clamped(float v) const {
    // The limits may come in either order, while clamp is given them sorted.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
    v = clamped(v);
    if (v == value) return;
    value = v;
    onValueChanged.invoke(gameObject(), value);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // A reversed range works too: from 10 down to 0, the value 4 gives (4 - 10) / (0 - 10) = 0.6.
    return clamp01((clamped(value) - minValue) / (maxValue - minValue));
}

void Slider::dragTo(const PointerEvent& e) {
    if (!interactable || !e.rect) return;
    UiRect r = e.rect->screenRect();
    if (r.w <= 0) return;
    setValue(lerpf(minValue, maxValue, clamp01((e.position.x - r.x) / r.w)));
}

void Slider::pointerDown(const PointerEvent& e) {
    dragTo(e);
}

void Slider::pointerMove(const PointerEvent& e) {
    dragTo(e);
}

void Slider::beforeLayout(UiSystem&) {
    value = clamped(value);
    float f = normalizedValue();
    if (fillRect) {
        fillRect->anchorMin.x = 0;
        fillRect->anchorMax.x = f;
    }
    if (handleRect) handleRect->anchorMin.x = handleRect->anchorMax.x = f;
}

} // namespace vt
