// The settings screen worked as a player works it, with real SDL events through the desktop's input pump:
// its tabs, and key and gamepad bindings changed by choosing the action and then pressing the new key or pad
// button, with the pointer, with keys alone or with the pad alone.
#include "MenuSupport.h"

#include "menu/SettingsMenu.h"
#include "platform/input/InputPump.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "state/GameSettings.h"

#include <SDL.h>

using namespace vt;
using namespace vt::test;

namespace {

constexpr int kJump = 0; // the first key and pad action

struct SettingsWorld : MenuWorld {
    UiSystem& ui = *world().service<UiSystem>();
    SettingsStore& store = *world().service<SettingsStore>();
    InputPump pump{world(), ui, store.bindings()};
    SettingsMenu* screen = nullptr;

    SettingsWorld() {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        menu->OpenSettings();
        frames(1);
        GameObject* g = live("Settings(Clone)");
        screen = g ? g->getComponent<SettingsMenu>() : nullptr;
        EXPECT_NE(screen, nullptr);
    }
    // One frame of the desktop's loop: the waiting events, the bindings as the settings now have them, then
    // the world's frame.
    void frame() {
        pump.poll();
        if (store.bindings() != pump.bindings()) pump.setBindings(store.bindings());
        frames(1);
    }
    void padButton(SDL_GameControllerButton b) {
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
            e.cbutton.button = static_cast<Uint8>(b);
            SDL_PushEvent(&e);
            frame();
        }
    }
    void key(SDL_Keycode code) {
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = code;
            SDL_PushEvent(&e);
            frame();
        }
    }
    // A left click at the centre of the button at this path below the screen's frame.
    void click(const std::string& path) {
        Transform* t = screen->transform().find("Shade/Frame/" + path);
        ASSERT_NE(t, nullptr) << path;
        const Vec2 c = t->gameObject().getComponent<RectTransform>()->screenRect().center();
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(c.x);
            e.button.y = ui.screenHeight() - static_cast<int>(c.y);
            SDL_PushEvent(&e);
            frame();
        }
    }
    std::string label(const std::string& path) {
        Transform* t = screen->transform().find("Shade/Frame/" + path + "/Bind/Label");
        return t ? t->gameObject().getComponent<Text>()->text : "(no " + path + ")";
    }
    std::string message() { return screen->message->text; }
    // Steps the menu focus down (the pad's d-pad, or the Down key) until the button at this path has it.
    void focusDown(const std::string& path, bool pad) {
        Transform* t = screen->transform().find("Shade/Frame/" + path);
        ASSERT_NE(t, nullptr) << path;
        auto* target = t->gameObject().getComponent<Button>();
        for (int i = 0; i < 12 && !target->focused; ++i)
            pad ? padButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN) : key(SDLK_DOWN);
        ASSERT_TRUE(target->focused) << path << " is out of reach";
    }
};

TEST(SettingsMenu, TheGamepadPageRebindsWithThePointerAndIgnoresKeysMeanwhile) {
    SettingsWorld w;
    w.click("Tabs/Tab3");
    EXPECT_EQ(w.label("Gamepad/pad0"), padLabel("a"));
    w.click("Gamepad/pad0/Bind");
    EXPECT_TRUE(w.screen->waiting());
    EXPECT_EQ(w.message(), "Press the new gamepad button (Back cancels)");
    w.key(SDLK_h);
    EXPECT_TRUE(w.screen->waiting()) << "a key is no pad button";

    w.padButton(SDL_CONTROLLER_BUTTON_Y);
    EXPECT_FALSE(w.screen->waiting());
    EXPECT_EQ(w.store.padFor(kJump), "y");
    EXPECT_EQ(w.label("Gamepad/pad0"), padLabel("y"));
    EXPECT_EQ(w.message(), "");

    // The new button jumps at once, and the old one no longer does.
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_Y;
    SDL_PushEvent(&e);
    w.frame();
    EXPECT_TRUE(w.world().input().button("Jump"));
    e.type = SDL_CONTROLLERBUTTONUP;
    SDL_PushEvent(&e);
    w.frame();
    EXPECT_FALSE(w.world().input().button("Jump"));
}

// The button that chose the action must not become its binding: the press that started the wait ended
// before it, and only the next press is the player's answer.
TEST(SettingsMenu, ThePressThatChoosesAnActionIsNotItsNewBinding) {
    SettingsWorld w;
    w.click("Tabs/Tab3");
    w.focusDown("Gamepad/pad1/Bind", true);
    const std::string punch = w.store.padFor(1);
    w.padButton(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(w.screen->waiting()) << "the pad's confirm button chose Punch";
    EXPECT_EQ(w.store.padFor(1), punch);
    w.padButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    EXPECT_FALSE(w.screen->waiting());
    EXPECT_EQ(w.store.padFor(1), "leftshoulder");

    // The pad's back button cancels a wait and leaves the binding.
    w.padButton(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(w.screen->waiting());
    w.padButton(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_FALSE(w.screen->waiting());
    EXPECT_EQ(w.store.padFor(1), "leftshoulder");
    EXPECT_NE(w.live("Settings(Clone)"), nullptr) << "the cancel does not also close the screen";

    // Keys the same way: Return chooses the action and the next key binds it.
    w.click("Tabs/Tab2");
    w.focusDown("Keys/key0/Bind", false);
    w.key(SDLK_RETURN);
    EXPECT_TRUE(w.screen->waiting());
    EXPECT_NE(w.store.keyFor(kJump), "Return");
    w.key(SDLK_h);
    EXPECT_EQ(w.store.keyFor(kJump), "h") << w.message();
    EXPECT_EQ(w.label("Keys/key0"), keyLabel("h"));
}

} // namespace
