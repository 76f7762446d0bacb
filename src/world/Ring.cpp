// The goal table of the story levels, the level-7 ring chain and the level-8 treasure.
#include "world/Ring.h"

#include "hero/HeroCtrl.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "sound/SoundManager.h"
#include "state/GameConstants.h"

using GS = GameConstants::GameState;

namespace {

// Level 7's last ring asks for this many kills. The two times after it run one after the other in
// openTreasure, so level 8 ends 2 + 13 = 15 seconds after the ring is reached.
constexpr int kLevel7Kills = 17;
constexpr float kTreasureOpens = 2;
constexpr float kTreasureShown = 13;

} // namespace

VT_COMPONENT(Ring) {
    t.field("nextRing", &Ring::nextRing);
    t.routine("openTreasure", &Ring::openTreasure);
}

// The ring removes itself here, so a goal met once is not checked again by the same ring. The
// sound is optional: with a null manager the level still completes.
void Ring::complete(SoundManager* pSoundManager) {
    if (pSoundManager) pSoundManager->PlaySound(15);
    GameConstants::currentGameState = GS::LevelCompleted;
    world().destroy(&gameObject());
}

void Ring::showObjective() {
    GameConstants::currentGameState = GS::LevelObjective;
}

void Ring::feasible(int need, int counter) {
    // -1 means not counted yet. The count is taken on the first call and then kept; a count of 0
    // is not kept and is taken again next time.
    if (totalEnemies <= 0) totalEnemies = static_cast<int>(world().findGameObjectsWithTag("Enemy").size());
    const int standing = totalEnemies - GameConstants::EnemyDiedCounter;
    // With 6 guards counted, 5 dead and 1 of 2 arrow hits made, 1 guard stands and 1 hit is
    // needed, so the goal is still open. With all 6 dead, 0 < 1 fails the level.
    if (standing < need - counter) {
        GameConstants::currentGameState = GS::LevelFailed;
        world().destroy(&gameObject());
    } else {
        showObjective();
    }
}

void Ring::checkNextState(vt::Transform* player, SoundManager* pSoundManager) {
    // A null hero only skips the quiver and the new carrying limits below; the goals are still
    // checked.
    HeroCtrl* hero = player ? player->gameObject().getComponent<HeroCtrl>() : nullptr;
    // PlayerWeapon::WeaponAttack raises the arrow and star counters for projectiles that get past
    // the shield check, so despite their names they count hits and not deaths.
    const int arrows = GameConstants::EnemyDiedByArrowCounter;
    const int stars = GameConstants::EnemyDiedBySurrikenCounter;
    const int kills = GameConstants::EnemyDiedCounter;
    switch (GameConstants::currentLevel) {
    case 0:
        if (hero && hero->weapons.bow_Quiver) {
            vt::GameObject& quiver = *hero->weapons.bow_Quiver;
            if (auto* r = quiver.getComponent<vt::Renderer>()) r->setEnabled(true);
            quiver.setActive(true);
        }
        complete(pSoundManager);
        break;
    case 1:
        if (arrows >= 2)
            complete(pSoundManager);
        else
            feasible(2, arrows);
        break;
    case 2:
        // One star hit completes this level, so one is what must still be possible.
        if (stars >= 1)
            complete(pSoundManager);
        else
            feasible(1, stars);
        break;
    case 3:
        // No feasible() call here: with fewer than 5 kills this level shows its objective again
        // and does not fail at the ring.
        if (kills >= 5)
            complete(pSoundManager);
        else
            showObjective();
        break;
    case 4:
        complete(pSoundManager);
        break;
    case 5:
        if (arrows >= 4)
            complete(pSoundManager);
        else
            feasible(4, arrows);
        break;
    case 6:
        if (arrows >= 10)
            complete(pSoundManager);
        else
            feasible(10, arrows);
        break;
    case 7:
        // A ring with a successor hands over without looking at kills; only the ring at the end of
        // the chain checks them. nextRing is still read after destroy(), so this order relies on
        // the component outliving that call.
        if (nextRing) {
            world().destroy(&gameObject());
            if (hero) {
                hero->maxArrowContains = 10;
                hero->maxSurrikenContains = 20;
            }
            showObjective();
            nextRing->setActive(true);
        } else if (kills >= kLevel7Kills) {
            complete(pSoundManager);
        } else {
            // Need and counter both use the kill count, so it cancels out: the level fails here
            // only if fewer than 17 guards were counted.
            feasible(kLevel7Kills, kills);
        }
        break;
    case 8:
        if (auto* r = getComponent<vt::Renderer>()) r->setEnabled(false);
        // The ring is hidden and its collider switched off, but the object stays active, since the
        // chest parts are its children and openTreasure runs on it. A missing child or component
        // just skips its step.
        if (auto* sphere = getComponent<vt::SphereCollider>()) sphere->setEnabled(false);
        if (pSoundManager) pSoundManager->PlaySound(1);
        if (vt::Transform* lid = transform().getChild(0))
            if (auto* clip = lid->gameObject().getComponent<vt::Animation>()) clip->setEnabled(true);
        if (vt::Transform* second = transform().getChild(1))
            if (vt::Transform* inner = second->getChild(0))
                if (auto* animator = inner->gameObject().getComponent<vt::Animator>())
                    animator->setEnabled(true);
        startRoutine(openTreasure());
        break;
    default:
        // Levels outside the goal table have no ring goal: the ring stays and nothing changes.
        vt::Log::write("Ring: " + vt::objectPath(gameObject()) + " is in level " +
                       std::to_string(GameConstants::currentLevel) + ", which has no ring goal");
        break;
    }
}

vt::Routine Ring::openTreasure() {
    co_await vt::WaitForSeconds(kTreasureOpens);
    if (vt::Transform* lid = transform().getChild(0))
        if (auto* clip = lid->gameObject().getComponent<vt::Animation>()) clip->setEnabled(false);
    if (vt::Transform* contents = transform().getChild(2)) contents->gameObject().setActive(true);
    co_await vt::WaitForSeconds(kTreasureShown);
    // Set directly and not through complete(), so the chest stays in the world and no further
    // sound plays.
    GameConstants::currentGameState = GS::LevelCompleted;
}
