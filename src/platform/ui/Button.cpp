// Button presses and clicks.
#include "Button.h"

namespace vt {

namespace {
// The mouse pointer lightens the button's own colour, so that it still reads as itself, apart from the
// keyboard focus.
constexpr float kHoverLighten = 0.3f;

Color lighter(Color c) {
    return {c.r + (1 - c.r) * kHoverLighten, c.g + (1 - c.g) * kHoverLighten, c.b + (1 - c.b) * kHoverLighten,
            c.a};
}
} // namespace

struct ButtonRegistration {
    static void describe(TypeBuilder<Button>& t) {
        t.field("interactable", &Button::interactable);
        t.field("normalColor", &Button::normalColor);
        t.field("pressedColor", &Button::pressedColor);
        t.field("disabledColor", &Button::disabledColor);
        t.field("highlightedColor", &Button::highlightedColor);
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
    return hovered_ ? lighter(normalColor) : normalColor;
}

void Button::pointerDown(const PointerEvent&) {
    // A press begun on a non-interactable button stays unarmed, even if the button becomes
    // interactable before the release.
    pressed_ = interactable;
    over_ = true;
}

void Button::pointerMove(const PointerEvent& e) {
    over_ = e.over;
}

void Button::pointerUp(const PointerEvent& e) {
    bool fire = pressed_ && e.over;
    // Cleared before click() so that handlers already see the button as not pressed.
    pressed_ = false;
    if (fire) click();
}

} // namespace vt
