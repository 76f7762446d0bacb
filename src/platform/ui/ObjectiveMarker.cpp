// The objective marker's fade; the interface system places and draws it.
#include "ObjectiveMarker.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace vt {

// A fade request only sets a flag; update() then lowers the fade factor until it reaches zero and
// disables the component. Enabling it again restores full opacity.
VT_COMPONENT(ObjectiveMarker) {
    t.field("target", &ObjectiveMarker::target);
    t.field("offset", &ObjectiveMarker::offset);
    t.field("sprite", &ObjectiveMarker::sprite);
    t.field("color", &ObjectiveMarker::color);
    t.field("size", &ObjectiveMarker::size);
    t.field("edgeMargin", &ObjectiveMarker::edgeMargin);
    t.field("showOffScreen", &ObjectiveMarker::showOffScreen);
    t.field("fadeDuration", &ObjectiveMarker::fadeDuration);
    t.method("fadeOutAndSwitchOff", &ObjectiveMarker::fadeOutAndSwitchOff);
}

void ObjectiveMarker::fadeOutAndSwitchOff() {
    fading_ = true;
    // Without a duration the marker switches off within this call rather than at the next update.
    if (fadeDuration <= 0) update();
}

void ObjectiveMarker::onEnable() {
    fading_ = false;
    fade_ = 1;
}

void ObjectiveMarker::update() {
    if (!fading_) return;
    // Unscaled time keeps the fade running while the game is slowed or paused. At 0.5 seconds, a
    // 0.1-second frame takes off 0.2.
    fade_ = fadeDuration > 0 ? fade_ - time().unscaledDeltaTime / fadeDuration : 0;
    if (fade_ > 0) return;
    fade_ = 0;
    fading_ = false;
    setEnabled(false);
}

} // namespace vt
