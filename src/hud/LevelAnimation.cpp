// The frame loop of LevelAnimation: a small pulse of three sprites and three sizes.
#include "hud/LevelAnimation.h"

#include "platform/core/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

VT_COMPONENT(LevelAnimation) {
    t.field("animations", &LevelAnimation::animations);
    t.field("mImage", &LevelAnimation::mImage);
    t.field("mTransform", &LevelAnimation::mTransform);
    t.field("delay", &LevelAnimation::delay);
    t.routine("showAnimation", &LevelAnimation::showAnimation);
}

void LevelAnimation::onEnable() {
    mTransform = getComponent<vt::RectTransform>();
    mImage = getComponent<vt::Image>();
    startRoutine(showAnimation());
}

void LevelAnimation::showFrame(float width, float height, size_t sprite) {
    if (vt::RectTransform* r = mTransform.get()) r->sizeDelta = {width, height};
    // Too few frames set in the scene: the picture stays, only the size pulses.
    if (vt::Image* image = mImage.get(); image && sprite < animations.size())
        image->sprite = animations[sprite];
}

vt::Routine LevelAnimation::showAnimation() {
    // Each pass of the loop is one run of the four frames; the routine ends with the object.
    for (;;) {
        showFrame(52, 36, 0);
        co_await delay;
        showFrame(76, 46, 1);
        co_await delay;
        showFrame(90, 56, 2);
        co_await delay;
        showFrame(76, 46, 1);
        co_await delay;
    }
}
