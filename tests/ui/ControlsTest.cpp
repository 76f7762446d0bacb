// The on-screen stick, look pad and named buttons as the game reads them through the world's input.
#include "UiTestSupport.h"

#include "platform/ui/Joystick.h"
#include "platform/ui/TouchPad.h"
#include "platform/ui/VirtualButton.h"

using namespace vt;
using namespace vt::test;

namespace {

// 1280x720 at scale 1: the stick is centred at (200, 200), the pad covers the right half, Jump sits at
// (1100, 150).
const char* kControls = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}],
   "children": [
     {"name": "Pad", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Image", "fields": {"color": [1, 1, 1, 0]}}, {"type": "TouchPad"}]},
     {"name": "Stick", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
                                              "anchoredPosition": [200, 200], "sizeDelta": [240, 240]}},
        {"type": "Image"}, {"type": "Joystick", "fields": {"movementRange": 100, "handle": {"ref": "knob"}}}],
      "children": [{"id": "knob", "name": "Knob", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [60, 60]}}, {"type": "Image"}]}]},
     {"name": "Jump", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
                                              "anchoredPosition": [1100, 150], "sizeDelta": [100, 100]}},
        {"type": "Image"}, {"type": "VirtualButton", "fields": {"buttonName": "Jump"}}]}
   ]}
]})";

} // namespace

TEST(Joystick, DeflectionBecomesTheMovementAxes) {
    UiFixture f;
    f.build(kControls);
    InputState& in = f.world.input();
    auto* stick = f.object("Canvas/Stick").getComponent<Joystick>();

    struct Case {
        Vec2 at;
        float h, v;
    } drags[] = {
        {{250, 200}, 0.5f, 0},    // half the range to the right
        {{200, 100}, 0, -1},      // full range down
        {{500, 600}, 0.6f, 0.8f}, // far outside: clamped to the unit circle
    };
    ASSERT_TRUE(f.ui.pointerDown(3, {200, 200}));
    for (const Case& c : drags) {
        f.ui.pointerMove(3, c.at);
        EXPECT_NEAR(in.axis("Horizontal"), c.h, 1e-4f) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(in.axis("Vertical"), c.v, 1e-4f) << c.at.x << "," << c.at.y;
    }
    EXPECT_NEAR(stick->horizontal(), 0.6f, 1e-4f);
    // Keys push the same axis: the larger push counts, and letting go of one leaves the other.
    f.ui.mixer().setAxis("Horizontal", "keys", -1);
    EXPECT_EQ(in.axis("Horizontal"), -1);
    f.ui.mixer().setAxis("Horizontal", "keys", 0);
    EXPECT_NEAR(in.axis("Horizontal"), 0.6f, 1e-4f);
    // The knob shows the deflection at the next layout.
    f.ui.layout();
    UiRect knob = f.object("Canvas/Stick/Knob").getComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(knob.center().x, 260, 0.01f);
    EXPECT_NEAR(knob.center().y, 280, 0.01f);

    // A second finger elsewhere does not steal the stick; letting go recentres it.
    f.ui.pointerDown(4, {150, 150});
    f.ui.pointerUp(4, {150, 150});
    EXPECT_NEAR(in.axis("Vertical"), 0.8f, 1e-4f);
    f.ui.pointerUp(3, {500, 600});
    EXPECT_EQ(in.axis("Horizontal"), 0);
    EXPECT_EQ(in.axis("Vertical"), 0);

    // With the stick at rest, an axis written straight into the input (a test script) stays.
    in.setAxis("Horizontal", 1);
    f.frames(2);
    EXPECT_EQ(in.axis("Horizontal"), 1);
}

TEST(VirtualButton, PressedThisFrameThenHeldAndSharedBetweenSources) {
    UiFixture f;
    f.build(kControls);
    InputState& in = f.world.input();

    ASSERT_TRUE(f.ui.pointerDown(1, {1100, 150}));
    EXPECT_TRUE(in.button("Jump"));
    EXPECT_TRUE(in.buttonDown("Jump"));
    f.frames(1);
    EXPECT_TRUE(in.button("Jump"));
    EXPECT_FALSE(in.buttonDown("Jump"));

    // A bound key holds it too: it stays held until both let go.
    f.ui.mixer().setButton("Jump", "keys:Space", true);
    f.ui.pointerUp(1, {1100, 150});
    EXPECT_TRUE(in.button("Jump"));
    f.ui.mixer().setButton("Jump", "keys:Space", false);
    EXPECT_FALSE(in.button("Jump"));
    EXPECT_TRUE(in.buttonUp("Jump"));

    // Hiding the button while it is pressed lets it go.
    f.ui.pointerDown(1, {1100, 150});
    f.object("Canvas/Jump").setActive(false);
    EXPECT_FALSE(in.button("Jump"));
}

TEST(TouchPad, DragsGiveOneFrameOfLookMovement) {
    UiFixture f;
    f.build(kControls);
    InputState& in = f.world.input();

    ASSERT_TRUE(f.ui.pointerDown(2, {900, 300}));
    f.ui.pointerMove(2, {910, 296});
    f.ui.pointerMove(2, {930, 290});
    // 30 units right and 10 down this frame, at 0.1 axis units per unit.
    EXPECT_NEAR(in.axis("Mouse X"), 3, 1e-4f);
    EXPECT_NEAR(in.axis("Mouse Y"), -1, 1e-4f);
    EXPECT_NEAR(f.object("Canvas/Pad").getComponent<TouchPad>()->horizontal(), 3, 1e-4f);
    f.frames(1);
    EXPECT_EQ(in.axis("Mouse X"), 0);
    EXPECT_EQ(in.axis("Mouse Y"), 0);
    f.ui.pointerMove(2, {920, 290});
    EXPECT_NEAR(in.axis("Mouse X"), -1, 1e-4f);
    f.ui.pointerUp(2, {920, 290});
}
