// Size, opacity and mirror of the on-screen controls.
#include "hud/TouchControlsLayout.h"

#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "state/GameSettings.h"

VT_COMPONENT(TouchControlsLayout) {}

namespace {

// Walks the tree depth first, keeping `out` and `tops` parallel. Only direct children of the
// starting transform are marked as top.
void collect(vt::Transform& t, bool top, std::vector<vt::Transform*>& out, std::vector<bool>& tops) {
    for (int i = 0; i < t.childCount(); ++i) {
        vt::Transform* c = t.getChild(i);
        out.push_back(c);
        tops.push_back(top);
        collect(*c, false, out, tops);
    }
}

} // namespace

void TouchControlsLayout::start() {
    std::vector<vt::Transform*> all;
    std::vector<bool> tops;
    collect(transform(), true, all, tops);
    for (size_t i = 0; i < all.size(); ++i) {
        vt::GameObject& g = all[i]->gameObject();
        if (auto* r = g.getComponent<vt::RectTransform>())
            placed_.push_back(
                {r, r->anchorMin, r->anchorMax, r->pivot, r->anchoredPosition, r->sizeDelta, tops[i]});
        if (auto* image = g.getComponent<vt::Image>()) tinted_.push_back({image, image->color.a});
    }
    // Applies the settings at once, but only after the designed values are recorded, since apply
    // works from them.
    update();
}

// Checked each frame but laid out again only when the store's version changes. With no store the
// controls stay as designed.
void TouchControlsLayout::update() {
    const SettingsStore* store = world().service<SettingsStore>();
    if (!store || store->version() == version_) return;
    version_ = store->version();
    const GameSettings& s = store->settings();
    apply(s.controlsSize, s.controlsOpacity, s.leftHanded);
}

// Starts from the recorded values, so repeated calls do not add up: size 1.5 applied twice is
// still 1.5. Nested elements change size only, while top ones also move.
void TouchControlsLayout::apply(float size, float opacity, bool mirror) {
    for (const Placed& p : placed_) {
        vt::RectTransform* r = p.rect.get();
        if (!r) continue;
        r->sizeDelta = p.sizeDelta * size;
        if (!p.top) continue;
        // A control stretched over part of the screen (the look pad) keeps its span and grows nothing.
        bool stretched = p.anchorMin.x != p.anchorMax.x || p.anchorMin.y != p.anchorMax.y;
        if (stretched) r->sizeDelta = p.sizeDelta;
        vt::Vec2 at = stretched ? p.anchoredPosition : p.anchoredPosition * size;
        if (mirror) {
            // Mirrors about the vertical centre line. Minimum and maximum swap roles to stay in
            // order: anchors 0 to 0.25 become 0.75 to 1, and an offset of 40 becomes -40.
            r->anchorMin = {1 - p.anchorMax.x, p.anchorMin.y};
            r->anchorMax = {1 - p.anchorMin.x, p.anchorMax.y};
            r->pivot = {1 - p.pivot.x, p.pivot.y};
            at.x = -at.x;
        } else {
            r->anchorMin = p.anchorMin;
            r->anchorMax = p.anchorMax;
            r->pivot = p.pivot;
        }
        r->anchoredPosition = at;
    }
    for (const Tinted& t : tinted_)
        if (vt::Image* image = t.image.get()) image->color.a = t.alpha * opacity;
}
