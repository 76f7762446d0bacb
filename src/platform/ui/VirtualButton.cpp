// Named buttons held by pointers.
#include "VirtualButton.h"

#include "UiSystem.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace vt {

// Keeps the set of pointers holding the button and passes its state to the interface's mixer under
// this widget's own source.
VT_COMPONENT(VirtualButton) {
    t.field("buttonName", &VirtualButton::buttonName);
}

bool VirtualButton::isHeld() const {
    return world().input().button(buttonName);
}

void VirtualButton::pointerDown(const PointerEvent& e) {
    pointers_.insert(e.pointerId);
    e.ui->mixer().setButton(buttonName, widgetSource(*this), true);
}

void VirtualButton::pointerUp(const PointerEvent& e) {
    pointers_.erase(e.pointerId);
    // With pointers 1 and 2 down, lifting 1 leaves {2} and the button held; lifting 2 releases it.
    if (pointers_.empty()) e.ui->mixer().setButton(buttonName, widgetSource(*this), false);
}

void VirtualButton::onDisable() {
    pointers_.clear();
    if (auto* ui = world().service<UiSystem>()) ui->mixer().releaseSource(widgetSource(*this));
}

} // namespace vt
