// The hero's weapons: the cycle and its timings, equipment at start, thrown stars, the bow shot, blows in
// close combat and the hit table of weapon parts.
#include "HeroTestSupport.h"
#include "hero/HeroTriggerTargets.h"
#include "platform/core/ProcessState.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "world/PlayerWeapon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Drives the hero's weapon code in a headless world and checks what can be observed from outside.
// The tests that need a hero build a Fixture, which adds a fake HUD to the shared hero world; they
// press buttons, let a chosen number of frames pass, and then read the animator bools, the
// renderers, the ammunition counters, the objects in the world and the calls the HUD recorded.
// Timings are checked from both sides, just before and just after a change is due. Ownership, the
// bonus and the kill counters are process-wide values in GameConstants, so a test sets them after
// its world is built.
struct FakeHud : vt::Component, HeroHudLink {
    int selected = 0, hidden = 0;
    // One entry per offer dialog, in order: true for stars, false for arrows. Comparing the whole
    // vector checks the kind and the number of offers at once.
    std::vector<bool> offers;
    bool offerStars = true, offerArrows = true;
    // The stick, the touch pad and the map camera are null here, so the hero has to run without
    // them and takes his input from the simulated buttons.
    vt::Joystick* leftStick() const override { return nullptr; }
    vt::TouchPad* touchPad() const override { return nullptr; }
    vt::GameObject* mapCam() const override { return nullptr; }
    void weaponSelected() override { ++selected; }
    void ShowBuySurrikenArrowConfirmationDialog(bool isSurriken) override { offers.push_back(isSurriken); }
    bool canOfferSurrikens() const override { return offerStars; }
    bool canOfferArrows() const override { return offerArrows; }
    void HideControls() override { ++hidden; }
    void setClimbBtnVisible(bool) override {}
};

// Counts the arrows that strike the object it is on.
struct ArrowCatcher : vt::Component {
    int arrows = 0;
    void onCollisionEnter(const vt::Collision& c) override {
        if (c.gameObject && c.gameObject->name == "Arrow(Clone)") ++arrows;
    }
};

// Records the strikes a guard's weapon part is asked to make.
struct FakeWeaponPart : vt::Component, WeaponTarget {
    std::vector<vt::Transform*> struck;
    void WeaponAttack(vt::Transform& target) override { struck.push_back(&target); }
};

struct Fixture : HeroWorld {
    FakeHud* hud = nullptr;
    // The hero must exist before the HUD can be hung on him, so the base builds the world first,
    // with any extra scene objects, and the link is then set by hand.
    explicit Fixture(const std::function<void(vt::World&)>& scene = {}) : HeroWorld(scene) {
        hud = &world.createObject("HUD").addComponent<FakeHud>();
        hero->mHUD = hud;
    }
    // Adding 0.5 rounds to the nearest whole frame. Without it, a quotient that lands just under a
    // whole number would be cut down and the wait would be one frame short.
    void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }
    // Reads the renderer's flag alone, not whether the object is active. The part must be non-null
    // and carry a renderer.
    static bool visible(vt::GameObject* part) { return part->getComponent<vt::Renderer>()->enabled(); }
    // Destroyed objects can still be in the world's list, so they are left out. The name must
    // match in full, including the "(Clone)" of a spawned copy.
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& o : world.objects()) n += o->name == name && !o->isDestroyed();
        return n;
    }
};

TEST(HeroCombat, TheCycleGoesSwordBowNothingSwordAndIgnoresPressesDuringADraw) {
    Fixture f;
    HeroCtrl& h = *f.hero;
    const HeroCtrl::Weapons& w = h.weapons;
    EXPECT_FALSE(Fixture::visible(w.sword_Holster)) << "unarmed, every weapon is hidden";
    EXPECT_FALSE(Fixture::visible(w.bow_Holster));

    f.press("SelectWeapon");
    EXPECT_EQ(h.weaponState, HeroCtrl::WeaponState::Sword);
    EXPECT_EQ(h.baseState, HeroCtrl::BaseState::Combat);
    EXPECT_TRUE(f.anim->GetBool("Sword"));
    EXPECT_TRUE(Fixture::visible(w.sword_Holster)) << "the sword shows in its holster first";
    EXPECT_FALSE(Fixture::visible(w.sword_Hand));
    // The collider of the sword in the hand is already on while its renderer is still off, so the
    // two do not switch together.
    EXPECT_TRUE(w.sword_Hand->getComponent<vt::BoxCollider>()->enabled());
    f.seconds(0.1f);
    // If this press were taken it would holster the sword and put the hero back in Base. It comes
    // about 0.1 s into the draw, and the sword still reaches the hand on time 0.2 s later.
    f.press("SelectWeapon");
    EXPECT_EQ(h.baseState, HeroCtrl::BaseState::Combat) << "a press during the draw does nothing";
    f.seconds(0.2f);
    EXPECT_TRUE(Fixture::visible(w.sword_Hand));
    EXPECT_FALSE(Fixture::visible(w.sword_Holster));

    // Holster the sword; the bow follows 0.65 s later.
    f.press("SelectWeapon");
    EXPECT_EQ(h.baseState, HeroCtrl::BaseState::Base);
    EXPECT_FALSE(f.anim->GetBool("Sword"));
    EXPECT_EQ(h.weaponState, HeroCtrl::WeaponState::Sword) << "holstering keeps the selection";
    EXPECT_EQ(f.hud->hidden, 1);
    // 0.6 s is just short of the 0.65 s step and the next 0.1 s carries past it, so the two checks
    // enclose the moment the bow is selected.
    f.seconds(0.6f);
    EXPECT_EQ(h.weaponState, HeroCtrl::WeaponState::Sword);
    EXPECT_TRUE(Fixture::visible(w.sword_Holster)) << "back in the holster after 0.3 s";
    f.seconds(0.1f);
    EXPECT_EQ(h.weaponState, HeroCtrl::WeaponState::Bow);
    EXPECT_EQ(h.baseState, HeroCtrl::BaseState::Combat);
    EXPECT_TRUE(f.anim->GetBool("Bow"));
    EXPECT_TRUE(Fixture::visible(w.bow_Holster));
    EXPECT_TRUE(Fixture::visible(w.bow_Quiver));
    EXPECT_FALSE(Fixture::visible(w.sword_Holster));
    EXPECT_TRUE(h.ArrowPosition->transform().getChild(0)->gameObject().activeSelf());
    f.seconds(0.35f);
    EXPECT_TRUE(Fixture::visible(w.bow_Hand));

    // Holster the bow (0.6 s): the next step is no weapon.
    const int selectedBefore = f.hud->selected;
    f.press("SelectWeapon");
    f.seconds(0.7f);
    EXPECT_EQ(h.weaponState, HeroCtrl::WeaponState::None);
    EXPECT_EQ(h.baseState, HeroCtrl::BaseState::Base);
    // Counted from a value taken before the press, so the check does not depend on how many
    // notices the earlier steps sent. The step to no weapon adds exactly one.
    EXPECT_EQ(f.hud->selected, selectedBefore + 1);
    EXPECT_FALSE(f.anim->GetBool("Bow"));
    EXPECT_FALSE(Fixture::visible(w.bow_Holster));
    EXPECT_FALSE(h.ArrowPosition->transform().getChild(0)->gameObject().activeSelf());

    f.press("SelectWeapon");
    EXPECT_EQ(h.weaponState, HeroCtrl::WeaponState::Sword);
    EXPECT_EQ(h.baseState, HeroCtrl::BaseState::Combat);
}

TEST(HeroCombat, JustHolsterPutsTheSwordAwayAndKeepsTheSelection) {
    Fixture f;
    f.press("SelectWeapon");
    f.seconds(0.4f);
    // Run directly as a routine, without a button press. Here "Sword" stays true until the sword
    // is away, between 0.2 and 0.35 s, while in the weapon cycle it falls at the press itself.
    f.hero->startRoutine(f.hero->JustHolster());
    f.seconds(0.2f);
    EXPECT_TRUE(f.anim->GetBool("Sword")) << "the bool falls once the holster time is over";
    f.seconds(0.15f);
    EXPECT_FALSE(f.anim->GetBool("Sword"));
    EXPECT_TRUE(Fixture::visible(f.hero->weapons.sword_Holster));
    EXPECT_FALSE(Fixture::visible(f.hero->weapons.sword_Hand));
    EXPECT_EQ(f.hero->weaponState, HeroCtrl::WeaponState::Sword);
}

TEST(HeroCombat, EquipmentFollowsWhatThePlayerOwns) {
    Fixture f;
    HeroCtrl& h = *f.hero;
    // Kept before the calls below, because SetWeaponStatus puts other objects into h.weapons and
    // the old parts could not be reached through it afterwards.
    vt::GameObject* ownSword = h.weapons.sword_Hand;
    vt::GameObject* ownScabbard = &h.weapons.sword_Holster->transform().parent()->gameObject();
    vt::GameObject* claw = f.world.findWithTag("Claw");
    ASSERT_NE(claw, nullptr);

    // Sword 0 is the one the hero carries already.
    GameConstants::currentSword = 0;
    GameConstants::isClawExist = true;
    h.SetWeaponStatus();
    EXPECT_EQ(h.weapons.sword_Hand, ownSword);
    EXPECT_TRUE(claw->getComponent<vt::Renderer>()->enabled());

    GameConstants::currentSword = 2;
    GameConstants::isClawExist = false;
    h.SetWeaponStatus();
    EXPECT_FALSE(claw->getComponent<vt::Renderer>()->enabled());
    EXPECT_EQ(h.weapons.sword_Hand->name, "Sword2(Clone)");
    // The bought sword takes the place of the old one under the same parent. The old sword is
    // switched off but not destroyed, and the scabbard is exchanged in the same way, with the
    // holstered sword as its child.
    EXPECT_EQ(h.weapons.sword_Hand->transform().parent(), ownSword->transform().parent());
    EXPECT_FALSE(ownSword->activeSelf());
    vt::GameObject& cover = h.weapons.sword_Holster->transform().parent()->gameObject();
    EXPECT_EQ(cover.name, "SwordCover2(Clone)");
    EXPECT_EQ(cover.transform().parent(), ownScabbard->transform().parent());
    EXPECT_FALSE(ownScabbard->activeSelf());
    EXPECT_FALSE(Fixture::visible(h.weapons.sword_Holster)) << "unarmed, the new parts are hidden too";

    // The bought sword is drawn like the old one.
    f.press("SelectWeapon");
    f.seconds(0.35f);
    EXPECT_TRUE(Fixture::visible(h.weapons.sword_Hand));
}

TEST(HeroCombat, TheLastStarIsThrownAndTheNextPressAsksForMore) {
    Fixture f;
    f.hero->maxSurrikenContains = 1;
    f.press("Throw");
    EXPECT_EQ(f.hero->maxSurrikenContains, 0) << "the counter falls at the press";
    EXPECT_TRUE(f.anim->GetBool("Throw"));
    EXPECT_EQ(f.count("Surriken(Clone)"), 0);
    f.seconds(0.3f);
    EXPECT_EQ(f.count("Surriken(Clone)"), 1) << "the star leaves the hand 0.3 s into the throw";
    // The counter is already 0, so a press that got through would bring up the offer. An empty
    // list therefore shows that the running throw blocked it.
    f.press("Throw");
    EXPECT_TRUE(f.hud->offers.empty()) << "a throw under way takes no press";
    f.seconds(0.3f);
    EXPECT_FALSE(f.hero->isSurrikenThrow);

    // Out of stars: the offer, only while the HUD can make it.
    for (bool canOffer : {false, true}) {
        f.hud->offerStars = canOffer;
        // The log keeps what earlier steps wrote, so it is emptied to make the search below cover
        // this press alone.
        vt::Log::clearCapture();
        f.press("Throw");
        EXPECT_EQ(f.hud->offers.size(), canOffer ? 1u : 0u);
        EXPECT_EQ(vt::Log::contains("ShowSD"), canOffer);
    }
    EXPECT_EQ(f.hud->offers, std::vector<bool>{true});
    EXPECT_FALSE(f.anim->GetBool("Throw"));
    EXPECT_EQ(f.hero->maxSurrikenContains, 0);
    EXPECT_EQ(f.count("Surriken(Clone)"), 1);
}

TEST(HeroCombat, TheArrowFliesAndIsCountedOneSecondAfterThePress) {
    Fixture f;
    f.hero->weapons.sword_Holster = nullptr; // no sword: the first press draws the bow
    f.press("SelectWeapon");
    ASSERT_EQ(f.hero->weaponState, HeroCtrl::WeaponState::Bow);
    f.seconds(0.4f);

    f.press("Punch");
    EXPECT_TRUE(f.anim->GetBool("Attack1"));
    EXPECT_TRUE(f.hero->isArrowReleased);
    EXPECT_FALSE(Fixture::visible(f.hero->weapons.bow_Arrow));
    f.seconds(0.25f);
    EXPECT_TRUE(Fixture::visible(f.hero->weapons.bow_Arrow)) << "the arrow shows on the bow at 0.2 s";
    f.press("Punch"); // during the shot: no second arrow
    // 0.25 + 0.65 = 0.9 s after the press nothing has been spent; the next 0.1 s reaches the 1 s
    // mark, where the count goes from 5 to 4 and the arrow appears.
    f.seconds(0.65f);
    EXPECT_EQ(f.hero->maxArrowContains, 5);
    EXPECT_EQ(f.count("Arrow(Clone)"), 0);
    f.seconds(0.1f);
    EXPECT_EQ(f.hero->maxArrowContains, 4);
    EXPECT_EQ(f.count("Arrow(Clone)"), 1);
    EXPECT_FALSE(Fixture::visible(f.hero->weapons.bow_Arrow));
    EXPECT_FALSE(f.hero->isArrowReleased);
    // Longer than a whole shot, so a remembered second press would have brought the count down to
    // 3 by now.
    f.seconds(1.2f);
    EXPECT_EQ(f.hero->maxArrowContains, 4) << "the press during the shot started nothing";

    // Out of arrows: no shot, "Attack1" falls, and the HUD offers more.
    f.hero->maxArrowContains = 0;
    f.press("Punch");
    EXPECT_FALSE(f.hero->isArrowReleased);
    EXPECT_FALSE(f.anim->GetBool("Attack1"));
    EXPECT_EQ(f.hud->offers, std::vector<bool>{false});
}

TEST(HeroCombat, AnArrowStrikesWhatTheMiddleOfTheViewCoversAtAnyRange) {
    // The camera over his right shoulder, turned as a player may leave it; a post stands under the middle
    // of the view. The drawing pose and the look-at both turn the bow, and the bow is a shoulder's width
    // from the camera, yet the arrow must meet the post near or far.
    struct Case {
        // The distance runs along the ground from the camera to the post; the yaw is in degrees.
        float distance, yaw;
    } cases[] = {{6, 0}, {11, 10}, {18, -20}, {30, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        const Vec3 eye{0.65f, 2.2f, -3.5f};
        // Tilts the view down so that its middle passes 1.4 above the ground at the post. At
        // distance 6 the drop is 0.8, about 7.6 degrees; at 30 it is only about 1.5. The post is
        // centred at 1.5 and 3 high, so that point is near its middle.
        const float pitch = std::atan2(eye.y - 1.4f, c.distance) * vt::kRad2Deg;
        const Vec3 flat = vt::Quat::euler(0, c.yaw, 0) * Vec3{0, 0, 1};
        const Vec3 post = eye + flat * c.distance;
        // Declared before the fixture because the scene callback fills it in. The world owns the
        // component, so the pointer is good only while the fixture lives.
        ArrowCatcher* catcher = nullptr;
        Fixture f([&](vt::World& world) {
            vt::GameObject& camera = world.createObject("Main Camera");
            camera.tag = "MainCamera";
            camera.transform().setPosition(eye);
            camera.transform().setRotation(vt::Quat::euler(pitch, c.yaw, 0));
            vt::GameObject& target = world.createObject("Post");
            target.transform().setPosition({post.x, 1.5f, post.z});
            target.transform().setLocalScale({0.25f, 3, 0.25f});
            target.addComponent<vt::BoxCollider>();
            catcher = &target.addComponent<ArrowCatcher>();
        });
        f.rb->isKinematic = true; // he stays where he is, facing +z
        // The view stays where the case puts it.
        f.ninja->getComponent<HeroCamera>()->setEnabled(false);
        vt::Transform& view = f.world.findWithTag("MainCamera")->transform();
        // Set again once the camera component is off, so that nothing it did to the view during
        // start-up remains.
        view.setPosition(eye);
        view.setRotation(vt::Quat::euler(pitch, c.yaw, 0));
        f.hero->weapons.sword_Holster = nullptr;
        f.press("SelectWeapon");
        ASSERT_EQ(f.hero->weaponState, HeroCtrl::WeaponState::Bow);
        f.seconds(0.4f);
        f.press("Punch");
        // The arrow leaves about 1 s after the press, which leaves some 0.6 s of flight to reach
        // even the post at distance 30.
        f.seconds(1.6f);
        EXPECT_EQ(catcher->arrows, 1);
    }
}

TEST(HeroCombat, AGuardsWeaponPartTouchingTheHeroDuringAnAttackStrikesThatGuard) {
    Fixture f;
    vt::GameObject& guard = f.world.createObject("Guard");
    guard.tag = "Enemy";
    vt::GameObject& fist = f.world.createObject("Fist", &guard.transform());
    fist.tag = "Weapon";
    auto& fistCollider = fist.addComponent<vt::SphereCollider>();
    auto& part = fist.addComponent<FakeWeaponPart>();
    vt::GameObject& armour = f.world.createObject("Armour", &guard.transform());
    auto& armourCollider = armour.addComponent<vt::SphereCollider>();

    vt::Collision touch;
    touch.gameObject = &guard;
    touch.transform = &guard.transform();
    touch.collider = &fistCollider;
    // The first contact is the armour, which has no weapon part, so the search must go on past it.
    // The fist then appears twice, yet the collision may give only one strike.
    touch.contacts = {{{}, {}, nullptr, &armourCollider, 0},
                      {{}, {}, nullptr, &fistCollider, 0},
                      {{}, {}, nullptr, &fistCollider, 0}};

    f.hero->onCollisionEnter(touch);
    EXPECT_TRUE(part.struck.empty()) << "standing, the hero strikes nobody";

    f.press("Punch");
    // The animator needs some frames to reach the attack state. The limit of 30 turns a punch that
    // never starts into a failed assertion instead of an endless loop.
    for (int i = 0; i < 30 && !f.hero->st.IsTag("Attack1"); ++i) f.frames(1);
    ASSERT_TRUE(f.hero->st.IsTag("Attack1")) << "the punch counts as an attack";
    f.hero->onCollisionEnter(touch);
    ASSERT_EQ(part.struck.size(), 1u) << "one strike per collision";
    EXPECT_EQ(part.struck[0], &guard.transform());

    // The tag is taken from the guard while the fist keeps its own, so it is the guard's tag that
    // decides. The earlier strike stays in the list, hence the size of 1.
    guard.tag = "Untagged";
    f.hero->onCollisionEnter(touch);
    EXPECT_EQ(part.struck.size(), 1u) << "only guards are struck";
}

TEST(PlayerWeapon, TheHeroLosesHalfThePowerOfEachKindWithNoBonus) {
    const struct {
        PlayerWeapon::Weapon kind;
        int power;
        bool isDefend;
    } table[] = {
        {PlayerWeapon::Weapon::Left_Hand, 20, true}, {PlayerWeapon::Weapon::Right_Hand, 20, true},
        {PlayerWeapon::Weapon::Left_Leg, 30, true},  {PlayerWeapon::Weapon::Right_Leg, 30, true},
        {PlayerWeapon::Weapon::Arrow, 1000, false},  {PlayerWeapon::Weapon::Surriken, 50, false},
        {PlayerWeapon::Weapon::Sword, 50, true},     {PlayerWeapon::Weapon::Sheild, 10, true},
    };
    for (const auto& row : table) {
        const auto name = vt::EnumNames<PlayerWeapon::Weapon>::names[static_cast<int>(row.kind)];
        const PlayerWeapon::Hit hit = PlayerWeapon::hitOf(row.kind);
        EXPECT_EQ(hit.power, row.power) << name;
        EXPECT_EQ(hit.isDefend, row.isDefend) << name;
        EXPECT_EQ(hit.isArrow, row.kind == PlayerWeapon::Weapon::Arrow) << name;

        Fixture f;
        // High enough to survive the strongest row: an arrow of power 1000 takes 500 and leaves
        // 1500.
        f.hero->currentHealth = 2000;
        // A bonus that would show if it were applied: power 30 would become 43 and cost 21, but
        // the hero must lose 15.
        GameConstants::boostFactore = 46;
        auto& weapon = f.world.createObject("Part").addComponent<PlayerWeapon>();
        weapon.currentWeapon = row.kind;
        weapon.WeaponAttack(f.ninja->transform());
        EXPECT_EQ(f.hero->currentHealth, 2000 - row.power / 2) << name;
        // The comparison counts as 1 or 0, so the counter must rise by one for its own kind and
        // stay at zero for the others. That needs counters at zero for every row, which the new
        // fixture inside the loop provides.
        EXPECT_EQ(GameConstants::EnemyDiedByArrowCounter, row.kind == PlayerWeapon::Weapon::Arrow) << name;
        EXPECT_EQ(GameConstants::EnemyDiedBySurrikenCounter, row.kind == PlayerWeapon::Weapon::Surriken)
            << name;
    }
}

TEST(PlayerWeapon, TheBonusAddsItsShareTowardZero) {
    // No fixture is built here, so the process-wide values are reset directly.
    vt::resetProcessState();
    const struct {
        // The boost is a percentage of the power and its fraction is dropped: 46 on 30 adds 13.8,
        // cut to 13, giving 43; 1 on 50 adds 0.5, cut to nothing. A negative boost takes nothing
        // away, so -20 leaves 30 at 30.
        int boost, power, damage;
    } table[] = {{0, 30, 30}, {-20, 30, 30}, {46, 30, 43}, {46, 20, 29}, {100, 1000, 2000}, {1, 50, 50}};
    for (const auto& row : table) {
        GameConstants::boostFactore = row.boost;
        EXPECT_EQ(PlayerWeapon::boostedPower(row.power), row.damage) << row.boost << " on " << row.power;
    }
}

} // namespace
