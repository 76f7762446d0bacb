// Works a menu without a pointer: the directions of the gameplay input (keys, stick) move a visible focus
// between the buttons that a press could reach now, and the confirm keys click the focused one. Buttons under
// a dialog's shade cannot be reached, so the focus stays inside the dialog on top.
#pragma once

#include "platform/core/Object.h"

#include <vector>

namespace vt {

class Button;

class MenuFocus : public Component {
public:
    // An axis beyond this counts as a push; it must come back inside before it pushes again.
    static constexpr float kPush = 0.5f;

    void update() override;
    void onDisable() override;
    Button* focused() const { return focused_.get(); }

    // The buttons a press could reach now, in reading order (top to bottom, then left to right).
    std::vector<Button*> reachable() const;

private:
    void focus(Button* b);
    void move(Vec2 direction);

    Ref<Button> focused_;
    Vec2 held_;
};

} // namespace vt
