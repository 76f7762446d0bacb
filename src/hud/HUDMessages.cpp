// The HUD's side of cut scenes and warnings: skipping the cut scene, and one warning line per level.
#include "hud/CutSceneText.h"
#include "hud/HUD.h"

#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace {

// Scaled seconds, so a slowed game keeps the warning up longer.
constexpr float kWarningStays = 1.25f;

} // namespace

// Does nothing beyond the click sound when no object has the tag or the tagged one carries no
// CutSceneText.
void HUD::SkikCutScene() {
    playSound(0);
    vt::GameObject* camera = world().findWithTag("CutSceneCamera");
    if (auto* cutScene = camera ? camera->getComponent<CutSceneText>() : nullptr) cutScene->BackToPlay();
}

void HUD::showWarnningForUser(const std::string& text) {
    if (isWarnningDisplayed) return;
    isWarnningDisplayed = true;
    vt::GameObject* panel = messagePanel();
    if (panel) {
        if (vt::Transform* second = panel->transform().getChild(1)) show(&second->gameObject(), false);
    }
    show(panel, true);
    startRoutine(StartTextAnimation(text));
}

// The text is taken by value because the routine can outlive the string its caller passed by
// reference to showWarnningForUser.
vt::Routine HUD::StartTextAnimation(std::string text) {
    if (cutSceneTxt) cutSceneTxt->text = text;
    co_await vt::WaitForSeconds(kWarningStays);
    show(messagePanel(), false);
    if (cutSceneTxt) cutSceneTxt->text.clear();
}
