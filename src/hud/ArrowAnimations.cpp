// The steps of ArrowAnimations. Only the child lit before is hidden, so children the scene showed by
// themselves keep showing until the chaser passes them.
#include "hud/ArrowAnimations.h"

#include "platform/core/Registry.h"

VT_COMPONENT(ArrowAnimations) {
    t.field("delayFactor", &ArrowAnimations::delayFactor);
    t.field("currentIndex", &ArrowAnimations::currentIndex);
    t.routine("showArrows", &ArrowAnimations::showArrows);
}

void ArrowAnimations::onEnable() {
    currentIndex = -1;
    startRoutine(showArrows());
}

vt::Routine ArrowAnimations::showArrows() {
    vt::Transform& tf = transform();
    const int count = tf.childCount();
    if (count > 0) {
        ++currentIndex;
        if (currentIndex >= count) {
            tf.getChild(count - 1)->gameObject().setActive(false);
            currentIndex = 0;
        } else if (currentIndex > 0) {
            tf.getChild(currentIndex - 1)->gameObject().setActive(false);
        }
        tf.getChild(currentIndex)->gameObject().setActive(true);
    }
    co_await vt::WaitForSeconds(delayFactor);
    startRoutine(showArrows());
}
