// The hero's health: hits that hurt and kill, the shield, revival, and the level volumes the hero reacts to.
#include "HeroTestSupport.h"
#include "hero/HeroTriggerTargets.h"
#include "platform/physics/Collider.h"

#include <gtest/gtest.h>

namespace {

// Drives the hero in a headless world and reads back health, death flags, animator bools, cloned
// effects and trigger calls. HeroWorld's constructor has already loaded the hero and run one frame
// before Fixture assigns the effect templates. A test then calls the hero directly and steps time
// with seconds(), stopping just before and just after a timer runs out. The shield flag and game
// state live in GameConstants, outside the world, so a Fixture is built before they are set.
struct Fixture : HeroWorld {
    vt::GameObject* mapArrow = nullptr;
    Fixture() {
        mapArrow = &world.createObject("MapArrow");
        hero->mapArrow = mapArrow;
        hero->bloodParticle = &world.createObject("Blood");
        hero->bloodParticle->setActive(false);
        hero->shieldParticle = &world.createObject("ShieldBurst");
        hero->shieldIndicator = &world.createObject("ShieldGlow");
    }
    // Matches the exact name, so the template "Blood" is not counted among "Blood(Clone)", and an
    // object already destroyed is left out even while the world still lists it.
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& o : world.objects()) n += o->name == name && !o->isDestroyed();
        return n;
    }
    // Adding 0.5 rounds to the nearest frame: 1.9 s becomes 114 frames and 0.2 s becomes 12, where
    // plain truncation could lose one to float error.
    void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }
};

TEST(HeroHealth, AHitOfExactlyTheRemainingHealthKillsAndFailsTheLevel) {
    Fixture f;
    f.hero->currentHealth = 10;
    f.hero->GotHit(10);
    EXPECT_EQ(f.hero->currentHealth, 0);
    EXPECT_TRUE(f.hero->isDied);
    EXPECT_EQ(GameConstants::currentGameState, GameConstants::GameState::LevelFailed);
    EXPECT_TRUE(f.rb->isKinematic) << "the body stays where the hero fell";
    EXPECT_NE(f.anim->GetBool("isDied01"), f.anim->GetBool("isDied02")) << "exactly one death clip";
    EXPECT_FALSE(f.mapArrow->activeSelf());
    EXPECT_EQ(f.count("Blood(Clone)"), 1);
    // Hits on a dead hero are ignored, and health never goes below 0.
    f.hero->GotHit(25);
    EXPECT_EQ(f.hero->currentHealth, 0);
    EXPECT_EQ(f.count("Blood(Clone)"), 1);
}

TEST(HeroHealth, AHitAboveZeroOnlyHurts) {
    Fixture f;
    f.hero->GotHit(15);
    EXPECT_EQ(f.hero->currentHealth, 85);
    EXPECT_FALSE(f.hero->isDied);
    EXPECT_EQ(GameConstants::currentGameState, GameConstants::GameState::GamePlay);
    vt::GameObject* blood = f.world.findAny("Blood(Clone)");
    ASSERT_NE(blood, nullptr);
    EXPECT_NEAR(blood->transform().position().y, f.ninja->transform().position().y + 1.25f, 1e-4f);
}

TEST(HeroHealth, AShieldedHitTakesNothingAndTheFlagsClearTwoSecondsAfterAnyHit) {
    for (bool shielded : {true, false}) {
        // A new world for each pass, with the shield flag set after it because HeroWorld's
        // constructor resets the process state.
        Fixture f;
        GameConstants::isShieldVisible = shielded;
        f.anim->SetBool("defend", true);
        f.hero->GotHit(25);
        EXPECT_EQ(f.hero->currentHealth, shielded ? 100 : 75);
        EXPECT_EQ(f.count("Blood(Clone)"), shielded ? 0 : 1);
        // A parried blow drops the guard at once; a blow that lands leaves it for the two-second clear-up.
        EXPECT_EQ(f.anim->GetBool("defend"), !shielded);
        // Raised again in both passes, since the shielded hit has already dropped it and the timed
        // clear-up would have nothing to show.
        f.anim->SetBool("defend", true);
        f.seconds(1.9f);
        EXPECT_TRUE(f.anim->GetBool("defend"));
        f.seconds(0.2f);
        EXPECT_FALSE(f.anim->GetBool("defend"));
        EXPECT_FALSE(f.anim->GetBool("Attack1"));
        EXPECT_FALSE(f.anim->GetBool("Attack2"));
    }
}

TEST(HeroHealth, RevivalPutsTheHeroBackAtItsStartWithRealiveForThreeSeconds) {
    Fixture f;
    Vec3 start = f.ninja->transform().localPosition();
    f.ninja->transform().setPosition({4, 0, 6});
    f.hero->currentHealth = 10;
    f.hero->GotHit(20);
    // A slowed clock shows that the reset puts timeScale back to 1; the three-second wait below
    // counts on it too.
    f.world.time().timeScale = 0.5f;
    // What the level-failed menu does after a watched video: half the full health, then the reset.
    f.hero->currentHealth = f.hero->getTotalHealth() / 2;
    f.hero->ResetPlayerAllStates();
    // Still 50 rather than 100: the reset leaves health alone, so the caller has to set it.
    EXPECT_EQ(f.hero->currentHealth, 50);
    EXPECT_FALSE(f.hero->isDied);
    EXPECT_FLOAT_EQ(f.world.time().timeScale, 1);
    EXPECT_EQ(f.ninja->transform().localPosition(), start);
    EXPECT_FALSE(f.rb->isKinematic);
    EXPECT_TRUE(f.anim->GetBool("isRealive"));
    f.seconds(2.9f);
    EXPECT_TRUE(f.anim->GetBool("isRealive"));
    f.seconds(0.2f);
    EXPECT_FALSE(f.anim->GetBool("isRealive"));
}

TEST(HeroHealth, ARevivedHeroLeavesTheDeathPoseAndMovesAgain) {
    Fixture f;
    f.ninja->getComponent<HeroCamera>()->setEnabled(false);
    f.hero->currentHealth = 10;
    f.hero->GotHit(20);
    // The death clip has long settled before the player watches the video and revives.
    f.seconds(3);
    // A hard stop here, as the later checks that neither death clip plays would prove nothing if
    // none had been playing.
    ASSERT_TRUE(f.anim->GetCurrentAnimatorStateInfo(0).IsName("Death01") ||
                f.anim->GetCurrentAnimatorStateInfo(0).IsName("Death02"));
    f.hero->ResetPlayerAllStates();
    // The fatal hit left the state at LevelFailed, so the test sets GamePlay itself before it uses
    // the stick.
    GameConstants::currentGameState = GameConstants::GameState::GamePlay;
    // Taken after the reset, so the distance below measures walking and not the jump back to the
    // start.
    const Vec3 revivedAt = f.ninja->transform().position();
    f.seconds(1);
    f.stick(0, 1, 2);
    EXPECT_FALSE(f.anim->GetCurrentAnimatorStateInfo(0).IsName("Death01"));
    EXPECT_FALSE(f.anim->GetCurrentAnimatorStateInfo(0).IsName("Death02"));
    EXPECT_GT(vt::distance(f.ninja->transform().position(), revivedAt), 1.0f) << "the stick moves him again";
}

TEST(HeroHealth, TheShieldProtectsFor122SecondsAndShowsForTheLast120) {
    Fixture f;
    f.hero->showShieldOnPlayer();
    EXPECT_TRUE(GameConstants::isShieldVisible);
    EXPECT_EQ(f.count("ShieldBurst(Clone)"), 1);
    // The glow comes two seconds after the burst: none at 1.9 s, present at 2.1 s.
    f.seconds(1.9f);
    EXPECT_EQ(f.count("ShieldGlow(Clone)"), 0);
    f.seconds(0.2f);
    ASSERT_NE(f.hero->shield, nullptr);
    EXPECT_EQ(f.hero->shield->transform().parent(), &f.ninja->transform())
        << "the indicator follows the hero";
    EXPECT_NEAR(f.hero->shield->transform().localPosition().y, 1.12f, 1e-3f);
    // 2.1 + 119.8 = 121.9 s, still protected; the next 0.2 s reach 122.1 s, past 2 + 120.
    f.seconds(119.8f);
    EXPECT_TRUE(GameConstants::isShieldVisible);
    f.seconds(0.2f);
    EXPECT_FALSE(GameConstants::isShieldVisible);
    EXPECT_EQ(f.count("ShieldGlow(Clone)"), 0);
}

// Keeps the two pointers it was handed, so the test can see what the hero passed on.
struct FakeRing : vt::Component, RingTarget {
    vt::Transform* heroSeen = nullptr;
    SoundManager* soundSeen = nullptr;
    void checkNextState(vt::Transform* h, SoundManager* s) override {
        heroSeen = h;
        soundSeen = s;
    }
};

// Records only the climb button; the other overrides return null or false or do nothing.
struct FakeHud : vt::Component, HeroHudLink {
    bool climbVisible = false;
    vt::Joystick* leftStick() const override { return nullptr; }
    vt::TouchPad* touchPad() const override { return nullptr; }
    vt::GameObject* mapCam() const override { return nullptr; }
    void weaponSelected() override {}
    void ShowBuySurrikenArrowConfirmationDialog(bool) override {}
    bool canOfferSurrikens() const override { return false; }
    bool canOfferArrows() const override { return false; }
    void HideControls() override {}
    void setClimbBtnVisible(bool visible) override { climbVisible = visible; }
};

TEST(HeroHealth, LevelVolumesAreDispatchedByTheirName) {
    Fixture f;
    FakeHud& hud = f.world.createObject("HUD").addComponent<FakeHud>();
    f.hero->mHUD = &hud;
    // Makes a named trigger box. The test hands it straight to the handlers, so no overlap or
    // physics step is needed and the name picks the reaction.
    auto volume = [&](const char* name) -> vt::Collider& {
        vt::GameObject& g = f.world.createObject(name);
        auto& c = g.addComponent<vt::BoxCollider>();
        c.isTrigger = true;
        return c;
    };
    vt::Collider& ring = volume("Ring");
    FakeRing& goal = ring.gameObject().addComponent<FakeRing>();
    f.hero->onTriggerEnter(ring);
    EXPECT_EQ(goal.heroSeen, &f.ninja->transform());
    EXPECT_EQ(goal.soundSeen, f.sound);

    vt::Collider& climb = volume("Climb");
    f.hero->onTriggerEnter(climb);
    EXPECT_TRUE(hud.climbVisible);
    f.hero->onTriggerExit(climb);
    EXPECT_FALSE(hud.climbVisible);

    // A volume of another name does nothing, and a ring without its component is skipped.
    vt::Collider& bare = volume("Ring");
    f.hero->onTriggerEnter(bare);
    f.hero->onTriggerEnter(volume("Torch"));
    EXPECT_FALSE(hud.climbVisible);
}

} // namespace
