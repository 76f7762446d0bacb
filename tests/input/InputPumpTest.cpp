// Real SDL events through the pump: keys, mouse, touches and a gamepad into the world's input and the
// interface, and window events back to the caller.
#include "platform/input/InputPump.h"
#include "platform/core/Data.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

#include <SDL.h>
#include <functional>
#include <gtest/gtest.h>

using namespace vt;

namespace {

// Feeds made-up SDL events through the real queue and checks what the pump makes of them. The
// helpers push an event and return, so nothing reaches the world's input or the interface until
// pump.poll() runs, and events pushed before one poll are taken in together. The window helper is
// the exception and polls by itself. Tests then read axes, buttons and keys from the input state,
// hover and clicks from the widgets, and window news from the poll's result. The SDL queue belongs
// to the process, not to the fixture.
struct PumpFixture {
    World world;
    // Members are initialised in the order they are declared, so the world must stay first and the
    // interface before the pump, which takes both.
    UiSystem& ui = world.addSystem<UiSystem>(world);
    InputPump pump{world, ui};
    InputState& in = world.input();

    PumpFixture() {
        Log::clearCapture();
        Log::setEcho(false);
        // Mouse positions and touch fractions in the tests are worked out for this 1280 by 720
        // screen.
        ui.setScreenSize(1280, 720);
        // Events that an earlier test left in the shared queue would otherwise come out of this
        // test's first poll.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    static void key(SDL_Keycode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        // The key symbol alone is filled in; the scancode stays zero.
        e.key.keysym.sym = code;
        SDL_PushEvent(&e);
    }
    static void mouseButton(int x, int y, bool down, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.x = x, e.button.y = y;
        SDL_PushEvent(&e);
    }
    // A window event, taken in at once.
    void window(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        SDL_PushEvent(&e);
        pump.poll();
    }
    static void mouseMove(int x, int y, int dx, int dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        // The place and the movement are separate fields, and SDL does not derive one from the
        // other for a pushed event, so the caller gives both.
        e.motion.x = x, e.motion.y = y, e.motion.xrel = dx, e.motion.yrel = dy;
        SDL_PushEvent(&e);
    }
    static void padAxis(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = static_cast<Uint8>(axis);
        e.caxis.value = value;
        SDL_PushEvent(&e);
    }
    static void padButton(SDL_GameControllerButton b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<Uint8>(b);
        SDL_PushEvent(&e);
    }
};

} // namespace

TEST(InputPump, KeysMoveTheStickAndPressTheBoundButtons) {
    PumpFixture f;
    struct Case {
        std::vector<SDL_Keycode> held;
        float h, v;
    } sticks[] = {
        {{SDLK_w}, 0, 1}, {{SDLK_a, SDLK_s}, -1, -1}, {{SDLK_RIGHT, SDLK_UP}, 1, 1}, {{SDLK_a, SDLK_d}, 0, 0},
        {{}, 0, 0},
    };
    // Opposite keys cancel, as A and D give -1 + 1 = 0, and the empty row checks that the axes are
    // back at rest after the releases before it.
    for (const Case& c : sticks) {
        for (SDL_Keycode k : c.held) f.key(k, true);
        f.pump.poll();
        EXPECT_EQ(f.in.axis("Horizontal"), c.h);
        EXPECT_EQ(f.in.axis("Vertical"), c.v);
        for (SDL_Keycode k : c.held) f.key(k, false);
        f.pump.poll();
    }

    struct Press {
        SDL_Keycode code;
        const char* key;
        const char* button; // null: a key the game reads by itself only
    } presses[] = {{SDLK_SPACE, "Space", "Jump"}, {SDLK_1, "1", "Punch"},
                   {SDLK_k, "k", "Kick"},         {SDLK_c, "c", "SelectWeapon"},
                   {SDLK_e, "e", "Climb"},        {SDLK_g, "g", "Throw"},
                   {SDLK_v, "v", "CamControl"},   {SDLK_ESCAPE, "Escape", nullptr},
                   {SDLK_x, "x", nullptr},        {SDLK_LSHIFT, "LeftShift", nullptr}};
    for (const Press& p : presses) {
        f.key(p.code, true);
        f.pump.poll();
        EXPECT_TRUE(f.in.keyDown(p.key)) << p.key;
        if (p.button) {
            EXPECT_TRUE(f.in.buttonDown(p.button)) << p.button;
        }
        // The press is read before this frame and the release after it, so down and up fall in
        // different frames.
        f.world.frame(1.0f / 60);
        f.key(p.code, false);
        f.pump.poll();
        EXPECT_FALSE(f.in.key(p.key)) << p.key;
        if (p.button) {
            EXPECT_FALSE(f.in.button(p.button)) << p.button;
        }
    }
}

TEST(InputPump, ReboundKeysAndTheGamepad) {
    PumpFixture f;
    KeyBindings b = KeyBindings::defaults();
    // This replaces Jump's whole key list and leaves the other defaults as they are.
    b.buttons["Jump"] = {"h"};
    f.pump.setBindings(b);
    f.key(SDLK_h, true);
    // Both keys go down together so that, once H is up, Space is still held: if it were still
    // bound, Jump would stay pressed.
    f.key(SDLK_SPACE, true);
    f.pump.poll();
    EXPECT_TRUE(f.in.button("Jump"));
    f.key(SDLK_h, false);
    f.pump.poll();
    EXPECT_FALSE(f.in.button("Jump")); // Space no longer jumps
    f.key(SDLK_SPACE, false);

    // Left stick moves, y up; small pushes are rest; the right stick looks; face buttons press.
    f.padAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // SDL's stick y grows downwards, so a full push up is negative and has to come out as +1.
    f.padAxis(SDL_CONTROLLER_AXIS_LEFTY, -32767);
    // 3000 of 32767 is about 0.09 of the full travel, small enough to read as exactly 0.
    f.padAxis(SDL_CONTROLLER_AXIS_RIGHTX, 3000);
    f.padButton(SDL_CONTROLLER_BUTTON_A, true);
    f.padButton(SDL_CONTROLLER_BUTTON_START, true);
    f.pump.poll();
    EXPECT_FLOAT_EQ(f.in.axis("Horizontal"), 1);
    EXPECT_FLOAT_EQ(f.in.axis("Vertical"), 1);
    EXPECT_EQ(f.in.axis("Mouse X"), 0);
    // The pad's A button still jumps although the key list for Jump now holds nothing but H.
    EXPECT_TRUE(f.in.button("Jump"));
    // Start arrives as the Escape key, so code that reads that key hears the gamepad too.
    EXPECT_TRUE(f.in.keyDown("Escape"));
    f.padButton(SDL_CONTROLLER_BUTTON_A, false);
    // A stick reports changes, so the return to 0 must clear the axis that the earlier event set.
    f.padAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    f.pump.poll();
    EXPECT_FALSE(f.in.button("Jump"));
    EXPECT_EQ(f.in.axis("Horizontal"), 0);
}

TEST(InputPump, MouseClicksWidgetsAndLooksAroundOtherwise) {
    PumpFixture f;
    Document scene = Document::parse(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Pause", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                                "sizeDelta": [100, 100]}},
          {"type": "Image"}, {"type": "Button"}]}]}]})");
    ASSERT_TRUE(f.world.buildFromData(scene.root(), "pump-test.json"));
    int clicks = 0;
    f.world.find("Canvas/Pause")->getComponent<Button>()->onClick.addListener([&](const MethodArg&) {
        ++clicks;
    });

    // SDL's mouse is y down from the top left: (1230, 50) is inside the top-right button.
    f.mouseButton(1230, 50, true);
    f.mouseMove(1240, 40, 10, -10);
    f.mouseButton(1240, 40, false);
    f.pump.poll();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(f.in.axis("Mouse X"), 0); // the drag belonged to the button
    EXPECT_FALSE(f.in.buttonDown("Punch")) << "a click on a widget is no punch";

    // Off the widgets the left button punches and the right one kicks.
    for (Uint8 b : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT}) {
        const char* blow = b == SDL_BUTTON_LEFT ? "Punch" : "Kick";
        f.mouseButton(600, 300, true, b);
        f.pump.poll();
        EXPECT_TRUE(f.in.button(blow)) << blow;
        f.mouseButton(600, 300, false, b);
        f.pump.poll();
        EXPECT_FALSE(f.in.button(blow)) << blow;
    }

    // Held for play, the mouse looks around.
    f.pump.captureMouse(true);
    // Movements within one poll add up: 20 + 10 = 30 pixels give 3, a tenth per pixel, and 10 + 10
    // = 20 pixels down give -2, as the axis points up.
    f.mouseMove(600, 300, 20, 10);
    f.mouseMove(610, 310, 10, 10);
    f.pump.poll();
    EXPECT_FLOAT_EQ(f.in.axis("Mouse X"), 3);
    EXPECT_FLOAT_EQ(f.in.axis("Mouse Y"), -2);
    // A poll without movement must bring the look axis back to 0, or the view would go on turning.
    f.pump.poll();
    EXPECT_EQ(f.in.axis("Mouse X"), 0);
}

TEST(InputPump, TheFreeMouseHoversWidgetsAndLeavesThemWhenItGoesOrLooks) {
    PumpFixture f;
    Document scene = Document::parse(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Resume", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [200, 80]}}, {"type": "Image"}, {"type": "Button"}]}]}]})");
    ASSERT_TRUE(f.world.buildFromData(scene.root(), "pump-test.json"));
    Button* resume = f.world.find("Canvas/Resume")->getComponent<Button>();

    // (640, 360) is the middle of the screen, where the button lies.
    f.mouseMove(640, 360, 5, 5);
    f.pump.poll();
    EXPECT_TRUE(resume->isHovered());
    EXPECT_EQ(f.in.axis("Mouse X"), 0) << "a free pointer does not turn the view behind the menu";
    f.mouseMove(100, 100, -540, -260);
    f.pump.poll();
    EXPECT_FALSE(resume->isHovered());

    // The pointer goes back on the button first, so that the leave event has a hover to clear.
    f.mouseMove(640, 360, 540, 260);
    f.pump.poll();
    f.window(SDL_WINDOWEVENT_LEAVE);
    EXPECT_FALSE(resume->isHovered()) << "the pointer left the window";

    // Held for looking around, the mouse's place is no pointer's.
    f.mouseMove(640, 360, 0, 1);
    f.pump.poll();
    f.pump.captureMouse(true);
    // Capturing ends the hover at once, before another poll.
    EXPECT_FALSE(resume->isHovered());
    // The reported place is still on the button, so this shows that motion while captured does not
    // bring the hover back.
    f.mouseMove(640, 360, 3, 0);
    f.pump.poll();
    EXPECT_FALSE(resume->isHovered());
}

TEST(InputPump, TheMouseIsHeldOnlyWhileWantedAndTheWindowHasFocus) {
    PumpFixture f;
    EXPECT_FALSE(f.pump.mouseCaptured());
    f.pump.captureMouse(true);
    EXPECT_TRUE(f.pump.mouseCaptured());
    // The wish to hold the mouse outlives the loss of focus; just the actual hold is dropped,
    // which is why the focus gained below takes it again without a new call.
    f.window(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(f.pump.mouseCaptured()) << "released while the window is in the background";
    f.window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(f.pump.mouseCaptured()) << "taken again on return";
    f.pump.captureMouse(false);
    EXPECT_FALSE(f.pump.mouseCaptured());
    f.window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(f.pump.mouseCaptured()) << "focus alone does not take it on pause";
}

TEST(InputPump, WindowEventsGoBackToTheCaller) {
    PumpFixture f;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // For a size change data1 is the width and data2 the height.
    e.window.data1 = 2400, e.window.data2 = 1080;
    SDL_PushEvent(&e);
    PumpResult r = f.pump.poll();
    EXPECT_TRUE(r.resized);
    EXPECT_FALSE(r.quit);
    // The poll has handed the new size to the interface itself, besides returning it to the
    // caller.
    EXPECT_EQ(f.ui.screenWidth(), 2400);
    EXPECT_EQ(r.height, 1080);

    // Losing focus lets go of everything held.
    f.key(SDLK_w, true);
    f.pump.poll();
    EXPECT_EQ(f.in.axis("Vertical"), 1);
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    f.pump.poll();
    EXPECT_EQ(f.in.axis("Vertical"), 0);
    EXPECT_FALSE(f.in.key("w"));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_TRUE(f.pump.poll().quit);
}

TEST(InputPump, TouchControlsShowWhileTouchesDriveTheGameAndHideForOtherDevices) {
    PumpFixture f;
    Document scene = Document::parse(R"({"objects": [
      {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
        {"name": "Label", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [50, 50]}},
                                          {"type": "Image"}]}]},
      {"name": "Controls", "components": [{"type": "Canvas", "fields": {"touchControls": true}}], "children": [
        {"name": "Stick", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
                                                "anchoredPosition": [170, 170], "sizeDelta": [220, 220]}},
          {"type": "Image"}, {"type": "Joystick"}]}]}]})");
    ASSERT_TRUE(f.world.buildFromData(scene.root(), "touch-controls.json"));
    auto quads = [&] {
        // The draw list is rebuilt before counting. Each canvas holds one image, so 2 means both
        // are drawn and 1 means the touch controls are hidden.
        f.ui.beforeRender(f.world);
        return f.ui.drawList().quads.size();
    };
    auto finger = [](float x, float y, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
        e.tfinger.fingerId = 1;
        // SDL gives touches as fractions of the window from 0 to 1, with y down from the top.
        e.tfinger.x = x, e.tfinger.y = y;
        SDL_PushEvent(&e);
    };
    EXPECT_EQ(quads(), 2u) << "before any input both canvases draw, as on a phone";

    struct Case {
        const char* device;
        std::function<void()> send;
    } others[] = {
        {"a key", [&] { f.key(SDLK_w, true), f.key(SDLK_w, false); }},
        {"the mouse", [&] { f.mouseMove(600, 300, 5, 0); }},
        {"a gamepad button", [&] { f.padButton(SDL_CONTROLLER_BUTTON_A, true); }},
        {"a gamepad stick", [&] { f.padAxis(SDL_CONTROLLER_AXIS_LEFTX, 30000); }},
    };
    for (const Case& c : others) {
        // A full touch and lift brings the controls back before each device's turn, so that every
        // row sees them go from shown to hidden by its own event.
        finger(0.5f, 0.5f, true);
        finger(0.5f, 0.5f, false);
        f.pump.poll();
        EXPECT_EQ(quads(), 2u) << "a touch shows the controls again, before " << c.device;
        c.send();
        f.pump.poll();
        EXPECT_EQ(quads(), 1u) << c.device << " hides the touch controls and nothing else";
    }
    // Hidden controls still take a touch: the first touch on the stick reaches it and shows them again.
    GameObject* hit = f.ui.hitTest({200, 200});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name, "Stick");
    // The interface counts y upwards, so 200 from the bottom becomes 1 - 200 / 720, about 0.722
    // from the top; x is 200 / 1280 = 0.15625.
    finger(200.0f / 1280, 1 - 200.0f / 720, true);
    f.pump.poll();
    EXPECT_TRUE(f.ui.isCaptured(1)) << "the hidden stick took the touch (touches are pointers from 1)";
    EXPECT_EQ(quads(), 2u);
}
