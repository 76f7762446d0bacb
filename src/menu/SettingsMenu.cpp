// The steps of each setting, the waits for a new binding and what the screen shows.
#include "menu/SettingsMenu.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/KeyBindings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "state/GameSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Edits the player's settings through the SettingsStore service: a step copies the current
// settings, changes one value, hands the copy back and redraws the texts. Rebinding spans several
// frames: startWaiting records the action, then update polls captureBinding until a press binds or
// cancels. During that wait stepping, Defaults and Close do nothing, though ShowPage still works.
// The Setting enum ties together the cases in step, the list built in show and the order of
// `valueTexts`.
VT_COMPONENT(SettingsMenu) {
    t.field("pages", &SettingsMenu::pages);
    t.field("tabs", &SettingsMenu::tabs);
    t.field("tabColor", &SettingsMenu::tabColor);
    t.field("selectedTabColor", &SettingsMenu::selectedTabColor);
    t.field("valueTexts", &SettingsMenu::valueTexts);
    t.field("keyTexts", &SettingsMenu::keyTexts);
    t.field("padTexts", &SettingsMenu::padTexts);
    t.field("message", &SettingsMenu::message);
    t.method("ShowPage", &SettingsMenu::ShowPage);
    t.method("Decrease", &SettingsMenu::Decrease);
    t.method("Increase", &SettingsMenu::Increase);
    t.method("RebindKey", &SettingsMenu::RebindKey);
    t.method("RebindPad", &SettingsMenu::RebindPad);
    t.method("Defaults", &SettingsMenu::Defaults);
    t.method("Close", &SettingsMenu::Close);
}

namespace {

struct WindowSize {
    int width, height;
};
// The window sizes offered; a size from the settings file that is not among them steps to the nearest.
constexpr WindowSize kSizes[] = {{960, 540}, {1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}};
constexpr int kSizeCount = static_cast<int>(std::size(kSizes));

// A stepped value kept on a grid of hundredths, so that steps never drift (0.1 + 0.2 reads 0.3).
float stepped(float value, float step, int direction, float lo, float hi) {
    // Clamping comes last, so the result stays in range whatever the start: 0.95 plus a step of
    // 0.1 rounds to 1.05 and ends at 1.
    return std::clamp(std::round((value + step * static_cast<float>(direction)) * 100) / 100, lo, hi);
}

std::string percent(float v) {
    // Rounded because a bare cast would drop the fraction: 0.999 reads 100%, not 99%.
    return std::to_string(static_cast<int>(std::lround(v * 100))) + "%";
}

std::string onOff(bool v) {
    return v ? "On" : "Off";
}

// Compares widths alone, and the strict comparison leaves a tie with the smaller size: 1120 is 160
// away from both 960 and 1280, so index 0 is returned.
int sizeIndex(const GameSettings& s) {
    int best = 0;
    for (int i = 1; i < kSizeCount; ++i)
        if (std::abs(kSizes[i].width - s.windowWidth) < std::abs(kSizes[best].width - s.windowWidth))
            best = i;
    return best;
}

} // namespace

void SettingsMenu::onEnable() {
    // Drops a wait left from before the screen was disabled, so the first update does not capture
    // a binding.
    waiting_ = Waiting::None;
    say("");
    ShowPage(0);
}

void SettingsMenu::ShowPage(int page) {
    // A page number outside the list hides every page and gives every tab the plain colour.
    for (size_t i = 0; i < pages.size(); ++i)
        if (vt::GameObject* p = pages[i].get()) p->setActive(static_cast<int>(i) == page);
    for (size_t i = 0; i < tabs.size(); ++i)
        if (vt::Button* b = tabs[i].get())
            b->normalColor = static_cast<int>(i) == page ? selectedTabColor : tabColor;
    show();
}

void SettingsMenu::Decrease(int setting) {
    step(setting, -1);
}

void SettingsMenu::Increase(int setting) {
    step(setting, 1);
}

void SettingsMenu::step(int setting, int direction) {
    SettingsStore* store = world().service<SettingsStore>();
    if (!store || waiting()) return;
    // A copy, so the store sees nothing until change() is called with the finished result.
    GameSettings s = store->settings();
    switch (setting) {
    case EffectsVolume:
        s.effectsVolume = stepped(s.effectsVolume, 0.1f, direction, 0, 1);
        break;
    case VoicesVolume:
        s.voicesVolume = stepped(s.voicesVolume, 0.1f, direction, 0, 1);
        break;
    case MusicVolume:
        s.musicVolume = stepped(s.musicVolume, 0.1f, direction, 0, 1);
        break;
    case LookSensitivity:
        s.lookSensitivity =
            stepped(s.lookSensitivity, 0.25f, direction, GameSettings::kMinLook, GameSettings::kMaxLook);
        break;
    case InvertY:
        // On/off settings ignore the direction, so both buttons of the pair flip the value.
        s.invertY = !s.invertY;
        break;
    case Subtitles:
        s.subtitles = !s.subtitles;
        break;
    case ControlsSize:
        s.controlsSize = stepped(s.controlsSize, 0.1f, direction, GameSettings::kMinControlsSize,
                                 GameSettings::kMaxControlsSize);
        break;
    case ControlsOpacity:
        s.controlsOpacity = stepped(s.controlsOpacity, 0.1f, direction, GameSettings::kMinControlsOpacity, 1);
        break;
    case LeftHanded:
        s.leftHanded = !s.leftHanded;
        break;
    case Fullscreen:
        s.fullscreen = !s.fullscreen;
        break;
    case Resolution: {
        // Steps from the nearest offered size and stops at the ends. A width of 1300 counts as
        // 1280, so increase gives 1600 x 900 and decrease 960 x 540; a width of 3000 goes to 2560
        // x 1440 on increase.
        const WindowSize& w = kSizes[std::clamp(sizeIndex(s) + direction, 0, kSizeCount - 1)];
        s.windowWidth = w.width;
        s.windowHeight = w.height;
        break;
    }
    case Quality: {
        // Stops at 0 and 2 instead of wrapping, because show uses the stored value as an index
        // into the quality names.
        const int q = std::clamp(static_cast<int>(s.quality) + direction, 0, 2);
        s.quality = static_cast<GraphicsQuality>(q);
        break;
    }
    default:
        // An unknown setting leaves before change(), so nothing is applied or redrawn.
        return;
    }
    store->change(s);
    show();
}

void SettingsMenu::RebindKey(int action) {
    startWaiting(Waiting::Key, action);
}

void SettingsMenu::RebindPad(int action) {
    startWaiting(Waiting::Pad, action);
}

void SettingsMenu::startWaiting(Waiting what, int action) {
    // The count comes from the table for the kind of input awaited, so the action kept below is a
    // valid index when captureBinding hands it to the store.
    const size_t count = what == Waiting::Key ? std::size(kKeyActions) : std::size(kPadActions);
    // The bound-frame test matters when the key just bound also confirms the focused button: that
    // same press would otherwise start a new wait at once.
    if (waiting() || boundFrame_ == time().frameCount || action < 0 || static_cast<size_t>(action) >= count)
        return;
    waiting_ = what;
    action_ = action;
    waitFrame_ = time().frameCount;
    say(what == Waiting::Key ? "Press the new key (Escape cancels)"
                             : "Press the new gamepad button (Back cancels)");
}

void SettingsMenu::update() {
    if (waiting()) {
        captureBinding();
        // Returns before the Escape test below, so the press that cancels a wait does not also
        // close the screen in the same update.
        return;
    }
    if (world().input().keyDown("Escape")) Close();
}

void SettingsMenu::captureBinding() {
    if (time().frameCount == waitFrame_) return;
    SettingsStore* store = world().service<SettingsStore>();
    vt::InputState& in = world().input();
    // The pad's back button also reads as the Escape key.
    if (!store || in.keyDown("Escape")) {
        // Reached on cancel or when the store is gone. Coming before the scans, it keeps Escape
        // from being taken as the new key.
        waiting_ = Waiting::None;
        say("");
        return;
    }
    std::string refused;
    bool bound = false;
    const auto index = static_cast<size_t>(action_);
    if (waiting_ == Waiting::Key) {
        // If several keys go down in one frame, the first in the order of keyNames() wins.
        for (const std::string& k : vt::keyNames())
            if (in.keyDown(k)) {
                refused = store->rebindKey(index, k);
                // Kept apart from `refused` because a refused press ends the wait too; the player
                // must choose the action again to retry.
                bound = true;
                break;
            }
    } else {
        for (const std::string& p : vt::gamepadButtonNames())
            if (in.padButtonDown(p)) {
                refused = store->rebindPad(index, p);
                bound = true;
                break;
            }
    }
    // Nothing pressed yet, so the wait goes on and the next update scans again.
    if (!bound) return;
    waiting_ = Waiting::None;
    boundFrame_ = time().frameCount;
    say(refused);
    show();
}

void SettingsMenu::Defaults() {
    if (SettingsStore* store = world().service<SettingsStore>(); store && !waiting()) {
        store->resetToDefaults();
        say("Every setting is back to its default");
        show();
    }
}

void SettingsMenu::Close() {
    if (!waiting()) world().destroy(&gameObject());
}

void SettingsMenu::say(const std::string& text) {
    if (vt::Text* t = message.get()) t->text = text;
}

void SettingsMenu::show() {
    const SettingsStore* store = world().service<SettingsStore>();
    // Without a store the texts keep what they last showed.
    if (!store) return;
    const GameSettings& s = store->settings();
    char look[16];
    std::snprintf(look, sizeof look, "%.2fx", static_cast<double>(s.lookSensitivity));
    // Entries must follow the order of the Setting enum. The array has kSettingCount elements, so
    // a setting added to the enum without a line here compiles but shows an empty text or shifts
    // the labels after it.
    const std::string values[kSettingCount] = {
        percent(s.effectsVolume),
        percent(s.voicesVolume),
        percent(s.musicVolume),
        look,
        onOff(s.invertY),
        onOff(s.subtitles),
        percent(s.controlsSize),
        percent(s.controlsOpacity),
        onOff(s.leftHanded),
        s.fullscreen ? "Full screen" : "Window",
        std::to_string(s.windowWidth) + " x " + std::to_string(s.windowHeight),
        vt::EnumNames<GraphicsQuality>::names[static_cast<size_t>(s.quality)],
    };
    // Stops at the shorter list, so a layout with fewer texts than settings still works.
    for (size_t i = 0; i < valueTexts.size() && i < std::size(values); ++i)
        if (vt::Text* t = valueTexts[i].get()) t->text = values[i];
    for (size_t i = 0; i < keyTexts.size(); ++i)
        if (vt::Text* t = keyTexts[i].get()) t->text = keyLabel(store->keyFor(i));
    for (size_t i = 0; i < padTexts.size(); ++i)
        if (vt::Text* t = padTexts[i].get()) t->text = padLabel(store->padFor(i));
}
