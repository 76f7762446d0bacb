// Anchored layout, canvas scaling and hit-testing at a desktop and a wide phone resolution.
#include "UiTestSupport.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

using namespace vt;
using namespace vt::test;

namespace {

// A HUD-like canvas: a stretched background panel, a button in the lower-right corner with a label inside,
// a centred dialog that is switched off, and a stick in the lower-left corner.
const char* kHud = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720],
                                                                  "matchWidthOrHeight": 0.5}}],
   "children": [
     {"name": "Panel", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, -40]}},
        {"type": "Image", "fields": {"raycastTarget": false}}]},
     {"name": "Pause", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                                              "anchoredPosition": [-20, 20], "sizeDelta": [100, 50]}},
        {"type": "Image"}, {"type": "Button"}],
      "children": [{"name": "Label", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Text", "fields": {"text": "II", "raycastTarget": true}}]}]},
     {"name": "Stick", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
                                              "anchoredPosition": [150, 150], "sizeDelta": [200, 200]}},
        {"type": "Image"}, {"type": "Joystick"}]},
     {"name": "Dialog", "active": false, "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [600, 400]}}, {"type": "Image"}]}
   ]}
]})";

struct Screen {
    int width, height;
};

class Layout : public ::testing::TestWithParam<Screen> {};

float expectedScale(Screen s) {
    return std::sqrt((s.width / 1280.0f) * (s.height / 720.0f));
}

void expectRect(const UiRect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.w, w, 0.01f);
    EXPECT_NEAR(r.h, h, 0.01f);
}

} // namespace

TEST_P(Layout, AnchorsFollowTheScreenAndHitsFindTheTopmostWidget) {
    Screen s = GetParam();
    UiFixture f(s.width, s.height);
    f.build(kHud);
    f.ui.layout();
    float k = expectedScale(s);
    float W = static_cast<float>(s.width), H = static_cast<float>(s.height);

    EXPECT_NEAR(f.object("Canvas").getComponent<Canvas>()->scaleFor(s.width, s.height), k, 1e-4f);
    // Stretched: the whole screen less 20 canvas units on every side.
    expectRect(f.object("Canvas/Panel").getComponent<RectTransform>()->screenRect(), 20 * k, 20 * k,
               W - 40 * k, H - 40 * k);
    // Corner-anchored: a fixed size in canvas units, kept 20 units from the lower-right corner.
    auto* pause = f.object("Canvas/Pause").getComponent<RectTransform>();
    expectRect(pause->screenRect(), W - 120 * k, 20 * k, 100 * k, 50 * k);
    expectRect(f.object("Canvas/Stick").getComponent<RectTransform>()->screenRect(), 50 * k, 50 * k, 200 * k,
               200 * k);

    // The label inside the button hands the press to the button; the panel behind takes nothing.
    EXPECT_EQ(f.ui.hitTest({W - 70 * k, 45 * k}), &f.object("Canvas/Pause"));
    EXPECT_EQ(f.ui.hitTest({W - 121 * k, 45 * k}), nullptr);
    EXPECT_EQ(f.ui.hitTest({W - 70 * k, 71 * k}), nullptr);
    EXPECT_EQ(f.ui.hitTest({150 * k, 150 * k}), &f.object("Canvas/Stick"));

    // A dialog that opens over the button catches the press although it has no widget of its own.
    GameObject& dialog = f.object("Canvas/Dialog");
    dialog.getComponent<RectTransform>()->sizeDelta = {W / k, H / k};
    dialog.setActive(true);
    EXPECT_EQ(f.ui.hitTest({W - 70 * k, 45 * k}), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Screens, Layout, ::testing::Values(Screen{1280, 720}, Screen{2400, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST(Layout, MovingTheTransformMovesTheRectangle) {
    UiFixture f(2400, 1080);
    f.build(kHud);
    f.ui.layout();
    GameObject& pause = f.object("Canvas/Pause");
    auto* rt = pause.getComponent<RectTransform>();
    UiRect before = rt->screenRect();
    float k = expectedScale({2400, 1080});

    // A tween writes world positions in screen pixels; the layout keeps the move.
    Vec3 p = pause.transform().position();
    pause.transform().setPosition({p.x - 300, p.y + 60, p.z});
    f.ui.layout();
    expectRect(rt->screenRect(), before.x - 300, before.y + 60, before.w, before.h);
    EXPECT_NEAR(rt->anchoredPosition.x, -20 - 300 / k, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition.y, 20 + 60 / k, 1e-3f);

    // Local position zero puts the pivot on the parent's pivot: the middle of the screen.
    pause.transform().setLocalPosition({0, 0, 0});
    f.ui.layout();
    UiRect r = rt->screenRect();
    EXPECT_NEAR(r.x + r.w, 1200, 0.01f);
    EXPECT_NEAR(r.y, 540, 0.01f);
}

TEST(Layout, ScaleModes) {
    Canvas c;
    struct Case {
        CanvasScaleMode mode;
        float match;
        int w, h;
        float scale;
    } cases[] = {
        {CanvasScaleMode::ScaleWithScreenSize, 0, 2560, 1080, 2.0f},
        {CanvasScaleMode::ScaleWithScreenSize, 1, 2560, 1080, 1.5f},
        {CanvasScaleMode::ScaleWithScreenSize, 0.5f, 2560, 360, 1.0f},
        {CanvasScaleMode::ConstantPixelSize, 0.5f, 2560, 1080, 1.25f},
    };
    for (const Case& k : cases) {
        c.scaleMode = k.mode;
        c.matchWidthOrHeight = k.match;
        c.scaleFactor = 1.25f;
        EXPECT_NEAR(c.scaleFor(k.w, k.h), k.scale, 1e-4f) << k.w << "x" << k.h << " match " << k.match;
    }
}

TEST(Layout, ATurnedButtonIsHitAndDrawnTurned) {
    UiFixture f(1280, 720);
    f.build(kHud);
    GameObject& pause = f.object("Canvas/Pause");
    pause.getComponent<RectTransform>()->sizeDelta = {100, 100};
    pause.getComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    pause.transform().setLocalEulerAngles({0, 0, 45});
    f.frames(1);
    Vec2 c = pause.getComponent<RectTransform>()->screenRect().center();

    // Inside the turned square, and a point inside its upright bounds but outside the square itself.
    EXPECT_EQ(f.ui.hitTest(c + Vec2{0, 69}), &pause);
    EXPECT_EQ(f.ui.hitTest(c + Vec2{45, 45}), nullptr);
    bool drawnTurned = false;
    for (const UiQuad& q : f.ui.drawList().quads)
        if (std::fabs(q.x + q.w / 2 - c.x) < 0.01f && std::fabs(q.rotationDeg - 45) < 0.01f && q.w == 100)
            drawnTurned = true;
    EXPECT_TRUE(drawnTurned);
}
