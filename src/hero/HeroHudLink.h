// What the hero controller asks of the in-level HUD. The HUD implements it on its component (tagged "HUD");
// the hero finds it when it starts and skips every call while there is none.
#pragma once

namespace vt {
class GameObject;
class Joystick;
class TouchPad;
} // namespace vt

class HeroHudLink {
public:
    virtual ~HeroHudLink() = default;
    // The on-screen controls the hero and its camera read.
    virtual vt::Joystick* leftStick() const = 0;
    virtual vt::TouchPad* touchPad() const = 0;
    virtual vt::GameObject* mapCam() const = 0;
    // A weapon cycle step has ended: the HUD lays out the buttons for the selected weapon.
    virtual void weaponSelected() = 0;
    // The hero is out of throwing stars (true) or arrows (false): the HUD offers more.
    virtual void ShowBuySurrikenArrowConfirmationDialog(bool isSurriken) = 0;
    // Whether the throw button can be pressed and no ammunition offer is already open.
    virtual bool canOfferSurrikens() const = 0;
    // Whether the first attack button (punch, slash, shoot) can be pressed; arrows are offered only then.
    virtual bool canOfferArrows() const = 0;
    // The hero is changing weapons: the weapon, kick, throw and punch buttons hide until weaponSelected().
    virtual void HideControls() = 0;
    // The hero stands in (true) or has left (false) a climbable zone: the HUD shows its climb button.
    virtual void setClimbBtnVisible(bool visible) = 0;
};
