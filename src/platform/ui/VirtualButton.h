// A named on-screen button ("Jump", "Punch", ...): held in the world's input while a pointer presses it, so
// that game code reads it as pressed this step or held, like a key.
#pragma once

#include "Widget.h"
#include "platform/core/Object.h"

#include <set>
#include <string>

namespace vt {

class VirtualButton : public Component, public Widget {
public:
    std::string buttonName;

    bool isHeld() const;

    void pointerDown(const PointerEvent& e) override;
    void pointerUp(const PointerEvent& e) override;
    void onDisable() override;

private:
    std::set<int> pointers_;
};

} // namespace vt
