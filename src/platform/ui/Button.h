// A button: tinted while pressed, it fires its on-click list when a press ends over it.
#pragma once

#include "UiEvent.h"
#include "Widget.h"

namespace vt {

class Button : public Component, public Widget {
public:
    bool interactable = true;
    // Multiplied onto the button's image colour.
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // The tint of the button that keys or a gamepad have focused.
    Color highlightedColor{0.8f, 0.42f, 0.08f, 1};
    UiEvent onClick;
    // Set by the menu focus while keys or a gamepad point at this button.
    bool focused = false;

    // Fires the on-click list when the button is interactable, enabled and active; says whether it fired.
    bool click();
    bool isPressed() const { return pressed_ && over_; }
    bool isHovered() const { return hovered_; }
    Color tint() const;

    void pointerDown(const PointerEvent& e) override;
    void pointerMove(const PointerEvent& e) override;
    void pointerUp(const PointerEvent& e) override;
    void pointerOver(bool over) override { hovered_ = over; }
    // A button that goes away under the pointer comes back plain.
    void onDisable() override { pressed_ = hovered_ = false; }

private:
    friend struct ButtonRegistration;
    void clickFromScript() { click(); }
    bool pressed_ = false;
    bool over_ = false;
    bool hovered_ = false;
};

} // namespace vt
