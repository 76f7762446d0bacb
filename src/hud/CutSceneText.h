// A level's opening cut scene, on the cut-scene camera (tagged "CutSceneCamera", a child of the level's wave
// controller): it starts its animation once the objective is dismissed, shows the lines its animation asks
// for in the HUD's message panel, and hands over to play at its end or when the player skips it.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Registry.h"

#include <string>

class HUD;

class CutSceneText : public vt::Component {
public:
    vt::Ref<HUD> mHUD;
    bool isAnimationStarted = false;

    void start() override;
    void update() override;

    // An animation event: shows the line of this step of the level's cut scene.
    void showText(int step);
    // One line: it appears after a second, stays 2.5 seconds, then the panel closes.
    vt::Routine StartTextAnimation(std::string text);
    // The end of the animation, or a skip: play begins.
    void BackToPlay();
};
