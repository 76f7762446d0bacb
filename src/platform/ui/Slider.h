// A horizontal slider or bar: a value between a minimum and a maximum, shown by a fill rectangle and a
// handle, dragged with the pointer when interactable.
#pragma once

#include "RectTransform.h"
#include "UiEvent.h"
#include "Widget.h"

namespace vt {

class Slider : public Component, public Widget {
public:
    float minValue = 0;
    float maxValue = 1;
    // Written directly, it is clamped at the next layout without calling the listeners; setValue calls them.
    float value = 0;
    bool wholeNumbers = false;
    bool interactable = true;
    // Stretched from the left edge to the value.
    Ref<RectTransform> fillRect;
    // Placed at the value.
    Ref<RectTransform> handleRect;
    // Called with the new value (a float) whenever setValue or a drag changes it.
    UiEvent onValueChanged;

    void setValue(float v);
    // The value as a fraction of the range, 0 when the range is empty.
    float normalizedValue() const;

    void pointerDown(const PointerEvent& e) override;
    void pointerMove(const PointerEvent& e) override;
    void beforeLayout(UiSystem&) override;

private:
    float clamped(float v) const;
    void dragTo(const PointerEvent& e);
};

} // namespace vt
