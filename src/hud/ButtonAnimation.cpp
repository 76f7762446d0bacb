// The spin of ButtonAnimation.
#include "hud/ButtonAnimation.h"

#include "platform/core/Registry.h"
#include "platform/ui/Tween.h"

VT_COMPONENT(ButtonAnimation) {
    t.method("resetObject", &ButtonAnimation::resetObject);
}

void ButtonAnimation::onEnable() {
    vt::TweenOptions o;
    o.duration = 2;
    o.ignoreTimeScale = true;
    o.onComplete = [this] { resetObject(); };
    // The turn is relative, so resetObject then writes exact zeros and the next showing starts
    // upright, with nothing left over from the sum.
    vt::tweenRotateBy(*this, {0, 0, 360}, o);
}

void ButtonAnimation::resetObject() {
    transform().setLocalEulerAngles({0, 0, 0});
}
