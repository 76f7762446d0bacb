// The on-screen controls follow the player's size, opacity and left-handed settings from the layout the
// template gave them, so that any number of changes lands where one would.
#include "common/TempDir.h"
#include "ui/UiTestSupport.h"

#include "hud/TouchControlsLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "state/GameSettings.h"

using namespace vt;
using namespace vt::test;

// Builds a small controls canvas next to a settings store, pushes changed settings through the
// store and reads the resulting rects and image alphas. A change goes in by store.change, and
// f.frames() runs before the checks, so the layout has had its turn by then. Large, faded,
// left-handed settings alternate with the defaults, and the same live components are read
// throughout.
TEST(TouchControlsLayout, ScalesFadesAndMirrorsTheControlsAndComesBackToTheTemplatesLayout) {
    TempDir data;
    UiFixture f;
    auto& store = f.world.addSystem<SettingsStore>(f.world, data.path());
    f.build(
        R"({"objects": [{"name": "Controls", "components": [{"type": "Canvas"}, {"type": "TouchControlsLayout"}],
        "children": [
          {"name": "Stick", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "anchoredPosition": [60, 40], "sizeDelta": [200, 200]}},
            {"type": "Image", "fields": {"color": [1, 1, 1, 0.6]}}],
           "children": [{"name": "Knob", "components": [
             {"type": "RectTransform", "fields": {"sizeDelta": [80, 80]}}, {"type": "Image"}]}]},
          {"name": "LookPad", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}]}]}]})");
    f.frames();
    auto& stick = *f.object("Controls/Stick").getComponent<RectTransform>();
    auto& knob = *f.object("Controls/Stick/Knob").getComponent<RectTransform>();
    auto& pad = *f.object("Controls/LookPad").getComponent<RectTransform>();
    auto& stickImage = *f.object("Controls/Stick").getComponent<Image>();
    auto& knobImage = *f.object("Controls/Stick/Knob").getComponent<Image>();

    GameSettings s;
    // The second round starts from a layout already scaled and restored once, so an error that
    // builds up, such as scaling the current size and not the template's, shows here.
    for (int round = 0; round < 2; ++round) {
        s.controlsSize = 1.5f;
        s.controlsOpacity = 0.5f;
        s.leftHanded = true;
        store.change(s);
        f.frames();
        // Mirroring takes x to 1 - x for anchor and pivot and negates the offset, which also
        // scales: 60 * 1.5 = 90 gives -90, while y stays positive at 40 * 1.5 = 60.
        EXPECT_EQ(stick.anchorMin, Vec2(1, 0));
        EXPECT_EQ(stick.pivot, Vec2(1, 0));
        EXPECT_EQ(stick.anchoredPosition, Vec2(-90, 60));
        EXPECT_EQ(stick.sizeDelta, Vec2(300, 300));
        EXPECT_EQ(knob.sizeDelta, Vec2(120, 120));
        // A stretched span swaps its ends as it mirrors: 0.5 to 1 becomes 1 - 1 = 0 to 1 - 0.5 =
        // 0.5.
        EXPECT_EQ(pad.anchorMin, Vec2(0, 0));
        EXPECT_EQ(pad.anchorMax, Vec2(0.5f, 1));
        EXPECT_EQ(pad.sizeDelta, Vec2(0, 0)) << "a stretched pad keeps its span";
        // Opacity multiplies the template's own alpha: 0.6 * 0.5 = 0.3, and the knob, which sets
        // no colour, goes from 1 to 0.5.
        EXPECT_FLOAT_EQ(stickImage.color.a, 0.3f);
        EXPECT_FLOAT_EQ(knobImage.color.a, 0.5f);

        store.change(GameSettings{});
        f.frames();
        EXPECT_EQ(stick.anchorMin, Vec2(0, 0));
        EXPECT_EQ(stick.pivot, Vec2(0, 0));
        EXPECT_EQ(stick.anchoredPosition, Vec2(60, 40));
        EXPECT_EQ(stick.sizeDelta, Vec2(200, 200));
        EXPECT_EQ(knob.sizeDelta, Vec2(80, 80));
        EXPECT_EQ(pad.anchorMin, Vec2(0.5f, 0));
        EXPECT_EQ(pad.anchorMax, Vec2(1, 1));
        EXPECT_FLOAT_EQ(stickImage.color.a, 0.6f);
        EXPECT_FLOAT_EQ(knobImage.color.a, 1);
    }
}
