// The slides of DialogAnimation, in screen pixels with the origin at the lower left.
#include "hud/DialogAnimation.h"

#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiSystem.h"

namespace {

// 0 right, 1 left, 2 bottom, 3 top.
int randomEdge() {
    // The remainder picks the edge: a draw of 7 gives 7 % 4 = 3, the top.
    return vt::Random::range(1, 9999) % 4;
}

vt::Vec2 screenSize(const vt::World& world) {
    const vt::UiSystem* ui = world.service<vt::UiSystem>();
    // Without a UI service the slides are measured on a screen of 1280 by 720.
    return ui ? vt::Vec2{static_cast<float>(ui->screenWidth()), static_cast<float>(ui->screenHeight())}
              : vt::Vec2{1280, 720};
}

} // namespace

VT_COMPONENT(DialogAnimation) {
    t.method("playAnimation", &DialogAnimation::playAnimation);
    t.method("exitAnimation", &DialogAnimation::exitAnimation);
    t.method("hideObject", &DialogAnimation::hideObject);
}

void DialogAnimation::playAnimation() {
    const int r = randomEdge();
    // Centred before the tween is made: the slide ends where the dialog stands now, and an earlier
    // exitAnimation has left it off the screen.
    transform().setLocalPosition({0, 0, 0});
    const vt::Vec2 screen = screenSize(world());
    vt::TweenOptions o;
    o.duration = 2;
    vt::Vec3 from;
    if (r == 3)
        o.axes = vt::kAxisY, from.y = screen.y;
    else if (r == 2)
        o.axes = vt::kAxisY, from.y = 0;
    else if (r == 1)
        o.axes = vt::kAxisX, from.x = 0;
    else
        o.axes = vt::kAxisX, from.x = screen.x;
    // o.axes limits the slide to one axis, so the branches above fill in just that component of
    // `from`.
    vt::tweenMoveFrom(*this, from, o);
}

void DialogAnimation::exitAnimation() {
    const int r = randomEdge();
    const vt::Vec2 screen = screenSize(world());
    vt::TweenOptions o;
    o.duration = 1.25f;
    // Hidden at the end of the slide, not before, so that the way out can be seen.
    o.onComplete = [this] { hideObject(); };
    vt::Vec3 to;
    if (r == 3)
        o.axes = vt::kAxisY, to.y = 2 * screen.y;
    else if (r == 2)
        o.axes = vt::kAxisY, to.y = -2 * screen.y;
    else if (r == 1)
        o.axes = vt::kAxisX, to.x = 2 * screen.x;
    else
        o.axes = vt::kAxisX, to.x = -2 * screen.x;
    // Twice the screen size clears the edge for a centred dialog: 2560 or -2560 on a width of
    // 1280.
    vt::tweenMoveTo(*this, to, o);
}

void DialogAnimation::hideObject() {
    gameObject().setActive(false);
}
