// Focus movement by direction and the confirm keys.
#include "MenuFocus.h"

#include "Button.h"
#include "RectTransform.h"
#include "UiSystem.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vt {

namespace {
// -1, 0 or 1 for an axis reading, with the push threshold.
float pushOf(float v) {
    return v > MenuFocus::kPush ? 1.0f : v < -MenuFocus::kPush ? -1.0f : 0.0f;
}
} // namespace

std::vector<Button*> MenuFocus::reachable() const {
    std::vector<Button*> out;
    UiSystem* ui = world().service<UiSystem>();
    if (!ui) return out;
    for (Button* b : world().all<Button>()) {
        if (!b->interactable) continue;
        auto* rt = b->getComponent<RectTransform>();
        if (!rt) continue;
        const UiRect r = rt->screenRect();
        if (r.w <= 0 || r.h <= 0) continue;
        GameObject* hit = ui->hitTest(r.center());
        for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
            if (&t->gameObject() == &b->gameObject()) {
                out.push_back(b);
                break;
            }
    }
    std::sort(out.begin(), out.end(), [](Button* a, Button* b) {
        const Vec2 ca = a->getComponent<RectTransform>()->screenRect().center();
        const Vec2 cb = b->getComponent<RectTransform>()->screenRect().center();
        return ca.y != cb.y ? ca.y > cb.y : ca.x < cb.x;
    });
    return out;
}

void MenuFocus::focus(Button* b) {
    if (Button* old = focused_.get()) old->focused = false;
    focused_ = b;
    if (b) b->focused = true;
}

void MenuFocus::move(Vec2 direction) {
    const std::vector<Button*> options = reachable();
    Button* current = focused_.get();
    if (!current || std::find(options.begin(), options.end(), current) == options.end()) {
        focus(options.empty() ? nullptr : options.front());
        return;
    }
    const Vec2 from = current->getComponent<RectTransform>()->screenRect().center();
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* b : options) {
        if (b == current) continue;
        const Vec2 c = b->getComponent<RectTransform>()->screenRect().center();
        const Vec2 d{c.x - from.x, c.y - from.y};
        const float along = d.x * direction.x + d.y * direction.y;
        if (along <= 1) continue;
        // Straight ahead beats a shorter step to the side.
        const float across = std::fabs(d.x * direction.y - d.y * direction.x);
        const float score = along + 2 * across;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    if (best) focus(best);
}

void MenuFocus::update() {
    InputState& in = world().input();
    // A focused button that went away (its panel closed) gives the focus up.
    if (Button* b = focused_.get(); b && (!b->isActiveAndEnabled() || !b->interactable)) focus(nullptr);
    // The strongest reading of the frame pushes, so that a tap shorter than a frame counts; what is still
    // held at the end of the frame must come back inside before it pushes again.
    const Vec2 push{pushOf(in.axisPeak("Horizontal")), pushOf(in.axisPeak("Vertical"))};
    // The pad's d-pad steps once per press, as menus on a console do.
    auto pressed = [&](const char* pad) { return in.padButtonDown(pad) ? 1.0f : 0.0f; };
    const Vec2 dpad{pressed("dpright") - pressed("dpleft"), pressed("dpup") - pressed("dpdown")};
    if (dpad.x != 0)
        move({dpad.x, 0});
    else if (dpad.y != 0)
        move({0, dpad.y});
    else if (push.x != 0 && push.x != held_.x)
        move({push.x, 0});
    else if (push.y != 0 && push.y != held_.y)
        move({0, push.y});
    held_ = {pushOf(in.axis("Horizontal")), pushOf(in.axis("Vertical"))};
    if (in.keyDown("Return") || in.buttonDown("Jump")) {
        Button* b = focused_.get();
        const std::vector<Button*> options = reachable();
        if (b && std::find(options.begin(), options.end(), b) != options.end()) b->click();
    }
}

void MenuFocus::onDisable() {
    focus(nullptr);
}

VT_COMPONENT(MenuFocus) {}

} // namespace vt
