// The cut scene's start once the objective is gone, its lines in the message panel and its hand-over to play.
#include "hud/CutSceneText.h"

#include "hud/HUD.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "services/CustomAnalytics.h"
#include "state/GameConstants.h"
#include "world/EnemyWaveController.h"

namespace {

constexpr float kLineAppears = 1;
constexpr float kLineStays = 2.5f;
// The final level sends its guards after the hero at the end of its cut scene, as dungeon levels do.
constexpr int kWaveStoryLevel = 9;

// Null for a null component and for one without a parent; HUD::show ignores null, so results can
// be handed straight to it.
vt::GameObject* parentOf(vt::Component* c) {
    vt::Transform* p = c ? c->transform().parent() : nullptr;
    return p ? &p->gameObject() : nullptr;
}

// A step without a line shows an empty one.
const std::string& lineOf(int step) {
    // The result is returned by reference, so the empty line has to outlive the call.
    static const std::string none;
    if (step < 0) return none;
    const auto s = static_cast<size_t>(step);
    // Dungeon lines form one list indexed by the step alone, whereas story lines have a row for
    // each level: level 2, step 1 reads cutSceneTexts[2][1].
    if (GameConstants::isDungeonModeActivated)
        return s < GameConstants::cutSceneDungeonTexts.size() ? GameConstants::cutSceneDungeonTexts[s] : none;
    const int level = GameConstants::currentLevel;
    if (level < 0 || static_cast<size_t>(level) >= GameConstants::cutSceneTexts.size()) return none;
    const auto& row = GameConstants::cutSceneTexts[static_cast<size_t>(level)];
    return s < row.size() ? row[s] : none;
}

} // namespace

VT_COMPONENT(CutSceneText) {
    t.field("mHUD", &CutSceneText::mHUD).field("isAnimationStarted", &CutSceneText::isAnimationStarted);
    t.method("showText", &CutSceneText::showText).method("BackToPlay", &CutSceneText::BackToPlay);
}

void CutSceneText::start() {
    vt::GameObject* hud = world().findWithTag("HUD");
    mHUD = hud ? hud->getComponent<HUD>() : nullptr;
}

void CutSceneText::update() {
    // HUD::ResumeLevel sets GamePlayHUD when the objective is dismissed. The flag makes this a
    // single start, so a later pause and resume does not run the scene again.
    if (isAnimationStarted || !mHUD || mHUD->currentMeue != HUD::GP_Menus::GamePlayHUD) return;
    isAnimationStarted = true;
    // The camera waits switched off, so that the objective is read over the map view.
    if (auto* lens = getComponent<vt::Camera>()) lens->setEnabled(true);
    if (auto* animator = getComponent<vt::Animator>()) animator->setEnabled(true);
    // ResumeLevel has just shown the controls; they stay hidden from here until BackToPlay.
    HUD::show(mHUD->controlsGroup(), false);
}

void CutSceneText::showText(int step) {
    if (!mHUD || !mHUD->cutSceneTxt) return;
    vt::GameObject* panel = parentOf(mHUD->cutSceneTxt);
    vt::Transform* hud = panel ? panel->transform().parent() : nullptr;
    // The panel's parent is shown first, because a panel under an inactive parent would not
    // appear.
    HUD::show(hud ? &hud->gameObject() : nullptr, true);
    HUD::show(panel, true);
    startRoutine(StartTextAnimation(lineOf(step)));
}

// The text is taken by value so that it lives across the waits. A run lasts 1 + 2.5 = 3.5 seconds
// and then closes the panel, whichever line is in it, so steps need at least that distance: a line
// asked for 2 seconds after another appears at 3 and loses the panel at 3.5.
vt::Routine CutSceneText::StartTextAnimation(std::string text) {
    co_await vt::WaitForSeconds(kLineAppears);
    if (mHUD && mHUD->cutSceneTxt) mHUD->cutSceneTxt->text = text;
    co_await vt::WaitForSeconds(kLineStays);
    // Tested again after the wait, since the HUD or its label may have gone in the meantime.
    if (!mHUD || !mHUD->cutSceneTxt) co_return;
    HUD::show(parentOf(mHUD->cutSceneTxt), false);
    mHUD->cutSceneTxt->text.clear();
}

void CutSceneText::BackToPlay() {
    if (mHUD) {
        HUD::show(mHUD->messagePanel(), false);
        HUD::show(mHUD->controlsGroup(), true);
    }
    if (GameConstants::currentLevel == kWaveStoryLevel || GameConstants::isDungeonModeActivated) {
        vt::GameObject* parent = parentOf(this);
        if (auto* waves = parent ? parent->getComponent<EnemyWaveController>() : nullptr)
            waves->StartEnemiesTracking();
    }
    gameObject().setActive(false);
    CustomAnalytics::logDesignEvent("CutSceneCompleted_E1_Dungeon:" +
                                    std::to_string(GameConstants::isDungeonModeActivated
                                                       ? GameConstants::currentDungeonLevel
                                                       : GameConstants::currentLevel));
}
