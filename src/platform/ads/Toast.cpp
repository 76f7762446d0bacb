// The toast drawn as its own canvas above everything else, so that it shows over any scene or dialog.
#include "Toast.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vt {

void ScreenToast::show(const std::string& text) {
    shown_.push_back(text);
    // A new message replaces the one on screen instead of stacking.
    if (GameObject* old = current_.get()) world_.destroy(old);
    GameObject& root = world_.createObject("Toast");
    world_.dontDestroyOnLoad(root);
    root.addComponent<Canvas>().sortingOrder = 2000;
    GameObject& pill = world_.createObject("Message", &root.transform());
    auto& r = pill.addComponent<RectTransform>();
    r.anchorMin = r.anchorMax = {0.5f, 0};
    r.pivot = {0.5f, 0};
    r.anchoredPosition = {0, 60};
    r.sizeDelta = {760, 64};
    auto& bg = pill.addComponent<Image>();
    bg.color = {0.08f, 0.08f, 0.1f, 0.88f};
    bg.raycastTarget = false;
    GameObject& label = world_.createObject("Text", &pill.transform());
    auto& lr = label.addComponent<RectTransform>();
    lr.anchorMin = {0, 0};
    lr.anchorMax = {1, 1};
    lr.sizeDelta = {-24, 0};
    auto& t = label.addComponent<Text>();
    t.text = text;
    t.fontSize = 28;
    t.alignment = TextAnchor::MiddleCenter;
    current_ = &root;
    left_ = seconds_;
}

void ScreenToast::frameUpdate(World& world, float) {
    GameObject* g = current_.get();
    if (!g) return;
    // Real time: a toast shown in slow motion or a paused game still goes.
    left_ -= world.time().unscaledDeltaTime;
    if (left_ <= 0) {
        world.destroy(g);
        current_ = nullptr;
    }
}

} // namespace vt
