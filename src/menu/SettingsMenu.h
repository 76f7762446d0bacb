// The settings screen: pages of the player's settings, each value stepped down and up with a pair of buttons
// (so that keys and a gamepad work it as well as the pointer), and the key and gamepad bindings, each changed
// by pressing the new key or pad button. Every change applies and saves at once.
#pragma once

#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace vt {
class Button;
class Text;
} // namespace vt

class SettingsMenu : public vt::Component {
public:
    // The values the pairs of buttons step, in the order of `valueTexts`.
    enum Setting {
        EffectsVolume,
        VoicesVolume,
        MusicVolume,
        LookSensitivity,
        InvertY,
        Subtitles,
        ControlsSize,
        ControlsOpacity,
        LeftHanded,
        Fullscreen,
        Resolution,
        Quality,
        kSettingCount
    };

    // One page shows at a time; its tab stands out in the selected colour.
    std::vector<vt::Ref<vt::GameObject>> pages;
    std::vector<vt::Ref<vt::Button>> tabs;
    vt::Color tabColor{0.27f, 0.31f, 0.42f, 1};
    vt::Color selectedTabColor{0.79f, 0.64f, 0.29f, 1};
    // The value of each setting, as it reads.
    std::vector<vt::Ref<vt::Text>> valueTexts;
    // The key of each entry of SettingsStore's key actions, and the pad button of each pad action.
    std::vector<vt::Ref<vt::Text>> keyTexts;
    std::vector<vt::Ref<vt::Text>> padTexts;
    // What the screen waits for, or why a binding was refused.
    vt::Ref<vt::Text> message;

    void onEnable() override;
    void update() override;

    void ShowPage(int page);
    void Decrease(int setting);
    void Increase(int setting);
    // Waits for the next key (or pad button) and binds it to that action; the back key cancels.
    void RebindKey(int action);
    void RebindPad(int action);
    void Defaults();
    // Removes the screen (menus open a fresh copy of it); the back key does the same.
    void Close();

    bool waiting() const { return waiting_ != Waiting::None; }

private:
    enum class Waiting { None, Key, Pad };
    void step(int setting, int direction);
    void startWaiting(Waiting what, int action);
    void captureBinding();
    void show();
    void say(const std::string& text);
    Waiting waiting_ = Waiting::None;
    int action_ = 0;
    // The frame in which the last binding was made: the press that made it is not also a click.
    uint64_t boundFrame_ = 0;
    // The frame in which the wait began: the key or pad button that chose the action (confirming the
    // focused button) is not also its new binding.
    uint64_t waitFrame_ = 0;
};
