// Buttons and sliders: presses, clicks bound by name in scene data, values and their listeners.
#include "UiTestSupport.h"

#include "platform/core/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

#include <cmath>

using namespace vt;
using namespace vt::test;

namespace vt::test {
// The receiving end of bound calls.
class CallTarget : public Component {
public:
    int total = 0;
    float last = 0;
    void Add(int n) { total += n; }
    void Take(float v) { last = v; }
};
} // namespace vt::test

VT_COMPONENT(CallTarget) {
    t.field("total", &CallTarget::total);
    t.method("Add", &CallTarget::Add);
    t.method("Take", &CallTarget::Take);
}

namespace {

const char* kMenu = R"({"objects": [
  {"id": "hub", "name": "Hub", "components": [{"type": "CallTarget"}]},
  {"id": "panel", "name": "Panel"},
  {"name": "Canvas", "components": [{"type": "Canvas"}],
   "children": [
     {"name": "Play", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [200, 80]}},
        {"type": "Image"},
        {"type": "Button", "fields": {"onClick": [
           {"target": {"ref": "hub"}, "component": "CallTarget", "method": "Add", "arg": 2},
           {"target": {"ref": "panel"}, "component": "GameObject", "method": "SetActive", "arg": false},
           {"target": {"ref": "hub"}, "component": "CallTarget", "method": "Missing"}]}}]},
     {"name": "Volume", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, -200], "sizeDelta": [400, 40]}},
        {"type": "Image"},
        {"type": "Slider", "fields": {"minValue": 0, "maxValue": 10, "value": 5, "fillRect": {"ref": "fill"},
           "onValueChanged": [{"target": {"ref": "hub"}, "component": "CallTarget", "method": "Take"}]}}],
      "children": [{"id": "fill", "name": "Fill", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Image"}]}]}
   ]}
]})";

} // namespace

TEST(Button, TapFiresTheBoundCallsThroughTheRegistry) {
    UiFixture f;
    f.build(kMenu);
    auto* hub = f.object("Hub").getComponent<CallTarget>();
    Button* play = f.object("Canvas/Play").getComponent<Button>();
    Vec2 centre{640, 360};

    // Pressed: tinted while the pointer stays on it; nothing fires yet.
    ASSERT_TRUE(f.ui.pointerDown(0, centre));
    EXPECT_TRUE(play->isPressed());
    EXPECT_EQ(play->tint(), play->pressedColor);
    EXPECT_EQ(hub->total, 0);
    f.ui.pointerUp(0, centre);
    EXPECT_EQ(hub->total, 2);
    EXPECT_FALSE(f.object("Panel").activeSelf());
    // The call that names no operation is skipped with a line that says which widget and call.
    EXPECT_TRUE(Log::contains("Canvas/Play: cannot call CallTarget.Missing"));

    // Sliding off before letting go cancels the click.
    f.ui.pointerDown(0, centre);
    f.ui.pointerMove(0, {640, 500});
    EXPECT_FALSE(play->isPressed());
    f.ui.pointerUp(0, {640, 500});
    EXPECT_EQ(hub->total, 2);

    // The scenario runner clicks through the registered operation.
    const auto* click = Registry::of(*play)->findMethod("click");
    ASSERT_NE(click, nullptr);
    (*click)(*play, {});
    EXPECT_EQ(hub->total, 4);
}

TEST(Button, ClickNeedsAnInteractableActiveButton) {
    UiFixture f;
    f.build(kMenu);
    auto* hub = f.object("Hub").getComponent<CallTarget>();
    GameObject& g = f.object("Canvas/Play");
    Button* play = g.getComponent<Button>();

    play->interactable = false;
    EXPECT_FALSE(play->click());
    f.tap({640, 360});
    EXPECT_EQ(play->tint(), play->disabledColor);
    play->interactable = true;
    g.setActive(false);
    EXPECT_FALSE(play->click());
    EXPECT_EQ(f.ui.hitTest({640, 360}), nullptr);
    EXPECT_EQ(hub->total, 0);

    // Listeners added in code run after the bound calls.
    g.setActive(true);
    int heard = 0;
    play->onClick.addListener([&](const MethodArg&) { heard = hub->total; });
    EXPECT_TRUE(play->click());
    EXPECT_EQ(heard, 2);
}

TEST(Button, TheRestingPointerHighlightsTheButtonUnderItBesideTheFocus) {
    UiFixture f;
    f.build(kMenu);
    GameObject& g = f.object("Canvas/Play");
    Button* play = g.getComponent<Button>();
    const Vec2 centre{640, 360}, away{100, 650}, onSlider{640, 160};
    play->normalColor = {0.2f, 0.4f, 0.2f, 1};

    // Lit up in its own colour, lighter, never as the focus shows.
    f.ui.pointerHover(centre);
    EXPECT_TRUE(play->isHovered());
    const Color lit = play->tint();
    EXPECT_GT(lit.r, 0.3f);
    EXPECT_GT(lit.g, 0.5f);
    EXPECT_GT(lit.g, lit.r);
    EXPECT_EQ(lit.a, 1);
    EXPECT_NE(lit, play->highlightedColor);
    // Onto another widget and onto nothing: the highlight goes with the pointer.
    f.ui.pointerHover(onSlider);
    EXPECT_FALSE(play->isHovered());
    f.ui.pointerHover(centre);
    f.ui.pointerHover(away);
    EXPECT_EQ(play->tint(), play->normalColor);

    // A press and the keyboard focus both outrank the hover, and the focus stays when the pointer leaves.
    f.ui.pointerHover(centre);
    play->focused = true;
    EXPECT_EQ(play->tint(), play->highlightedColor);
    ASSERT_TRUE(f.ui.pointerDown(0, centre));
    EXPECT_EQ(play->tint(), play->pressedColor);
    f.ui.pointerUp(0, {640, 500});
    f.ui.pointerGone();
    EXPECT_FALSE(play->isHovered());
    EXPECT_EQ(play->tint(), play->highlightedColor);
    play->focused = false;

    // A panel that closes under a still pointer takes its highlight along; when it opens again under the
    // pointer, the next frame's layout finds the button there.
    f.ui.pointerHover(centre);
    g.setActive(false);
    EXPECT_FALSE(play->isHovered());
    g.setActive(true);
    EXPECT_FALSE(play->isHovered());
    f.ui.beforeRender(f.world);
    EXPECT_TRUE(play->isHovered());
    f.object("Canvas").setActive(false);
    f.ui.beforeRender(f.world);
    f.object("Canvas").setActive(true);
    EXPECT_FALSE(play->isHovered());
}

TEST(Slider, ValuesClampRoundAndReachTheirListeners) {
    UiFixture f;
    f.build(kMenu);
    auto* hub = f.object("Hub").getComponent<CallTarget>();
    Slider* s = f.object("Canvas/Volume").getComponent<Slider>();

    struct Case {
        bool whole;
        float set, expect;
    } cases[] = {{false, 2.5f, 2.5f}, {false, 12, 10}, {false, -3, 0}, {true, 6.6f, 7}};
    for (const Case& c : cases) {
        s->wholeNumbers = c.whole;
        s->setValue(c.set);
        EXPECT_FLOAT_EQ(s->value, c.expect) << c.set;
        // The bound call has no argument of its own, so it gets the new value.
        EXPECT_FLOAT_EQ(hub->last, c.expect) << c.set;
    }
    s->wholeNumbers = false;

    // Dragging sets the value from where the pointer is across the bar; the fill follows at the layout.
    f.ui.pointerDown(0, {640 - 200 + 100, 160});
    EXPECT_NEAR(s->value, 2.5f, 1e-4f);
    f.ui.pointerMove(0, {640 + 200 + 50, 160});
    EXPECT_FLOAT_EQ(s->value, 10);
    f.ui.pointerMove(0, {640, 160});
    f.ui.pointerUp(0, {640, 160});
    EXPECT_NEAR(s->value, 5, 1e-4f);
    f.ui.layout();
    UiRect fill = f.object("Canvas/Volume/Fill").getComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(fill.x, 440, 0.01f);
    EXPECT_NEAR(fill.w, 200, 0.01f);

    // A value written directly (a health bar) is only clamped, and calls nobody.
    hub->last = -1;
    s->value = 40;
    f.ui.layout();
    EXPECT_FLOAT_EQ(s->value, 10);
    EXPECT_FLOAT_EQ(hub->last, -1);
}
