// The priest of the main menu's first visit: walks up to the menu ninja, switches the backdrop as he comes
// close, kneels the ninja and blesses it, then hands the screen back to the menu.
#pragma once

#include "platform/core/Object.h"

#include <vector>

namespace vt {
class Animation;
}
class MainMenu;

class PriestMenuController : public vt::Component {
public:
    static constexpr float kArrived = 1.0f;
    static constexpr float kBackdropSwitch = 1.25f;

    vt::Ref<vt::Transform> target;
    // Units per second.
    float speed = 0;
    vt::Ref<MainMenu> mMainMenu;
    // Shown one after the other during the blessing.
    std::vector<vt::Ref<vt::GameObject>> animations;

    void start() override;
    void update() override;
    vt::Routine StartPriestingOnNinja();

    bool stoppedWalking() const { return isStopWalking; }
    bool backdropSwitched() const { return isBGVisible; }

private:
    void show(int element);

    vt::Ref<vt::Animation> mAnimat;
    bool isStopWalking = false;
    bool isBGVisible = false;
};
