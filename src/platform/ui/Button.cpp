// Button presses and clicks.
#include "Button.h"

namespace vt {

struct ButtonRegistration {
    static void describe(TypeBuilder<Button>& t) {
        t.field("interactable", &Button::interactable);
        t.field("normalColor", &Button::normalColor);
        t.field("pressedColor", &Button::pressedColor);
        t.field("disabledColor", &Button::disabledColor);
        t.field("highlightedColor", &Button::highlightedColor);
        t.field("hoverColor", &Button::hoverColor);
        t.field("onClick", &Button::onClick);
        // The scenario runner and bound calls click buttons by this name.
        t.method("click", &Button::clickFromScript);
    }
};

VT_COMPONENT(Button) {
    ButtonRegistration::describe(t);
}

bool Button::click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    onClick.invoke(gameObject());
    return true;
}

Color Button::tint() const {
    if (!interactable) return disabledColor;
    if (isPressed()) return pressedColor;
    if (focused) return highlightedColor;
    return hovered_ ? hoverColor : normalColor;
}

void Button::pointerDown(const PointerEvent&) {
    pressed_ = interactable;
    over_ = true;
}

void Button::pointerMove(const PointerEvent& e) {
    over_ = e.over;
}

void Button::pointerUp(const PointerEvent& e) {
    bool fire = pressed_ && e.over;
    pressed_ = false;
    if (fire) click();
}

} // namespace vt
