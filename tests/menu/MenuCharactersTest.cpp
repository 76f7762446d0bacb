// The character screen on the real menu scene: paging, the damage bonus of owned equipment, swords, and the
// priest's first visit with its timings.
#include "MenuSupport.h"

#include "menu/PriestMenuController.h"
#include "state/GameConstants.h"

using namespace vt;
using namespace vt::test;

namespace {

// Reads the renderer's enabled flag, not the object's active state. A part that isn't found also
// reads as hidden, so a false result doesn't prove that the part exists.
bool partShown(MenuWorld& w, const char* part) {
    Transform* t = w.world().find("NinjaLive/MenuNinja")->transform().find(part);
    return t && t->gameObject().getComponent<Renderer>()->enabled();
}

TEST(MenuCharacters, PagingWrapsBothWaysAndShowsTheBuyButtonOverLockedNinjas) {
    // Only ninja 1 is preset as bought and ninja 0 needs no purchase, so the cases below expect
    // the lock on 4 and 2 but not on 0 and 1.
    MenuWorld w({{"Ninja1", 1}});
    MainMenu& m = *w.menu;
    m.Play();
    struct Case {
        bool next;
        int from, to;
        bool locked;
    };
    // The ninjas are numbered 0 to 4: one step on from 4 lands on 0, and one step back from 0
    // lands on 4. The other two cases are plain steps inside the range.
    for (Case c : {Case{true, 4, 0, false}, Case{false, 0, 4, true}, Case{true, 0, 1, false},
                   Case{false, 3, 2, true}}) {
        // Setting the start directly keeps each case independent of where the one before it ended.
        GameConstants::currentCharacter = c.from;
        c.next ? m.showNextNinjaCharacter() : m.showPreviousNinjaCharacter();
        EXPECT_EQ(GameConstants::currentCharacter, c.to);
        EXPECT_EQ(w.shown("SelectionScreen/CharacterCenter/LockButton"), c.locked) << c.to;
        EXPECT_EQ(m.ninjaClothMaterial->material.texture,
                  "anim/characters/ninjaCloth" + std::to_string(c.to) + ".png");
    }
    // Buying the locked ninja on show.
    MenuWorld rich({{"coinsInHand", 2000}});
    rich.menu->Play();
    // One step back reaches ninja 4 only from 0, so this relies on the selection no longer being
    // the 2 that the loop above left.
    rich.menu->showPreviousNinjaCharacter();
    rich.menu->UnlockNinja();
    EXPECT_EQ(rich.question(), "Do you want to unlock this ninja by 1800 coins?");
    rich.accept();
    EXPECT_TRUE(GameConstants::characterUnlocked[4]);
    EXPECT_EQ(rich.saved("Ninja4"), 1);
    EXPECT_FALSE(rich.shown("SelectionScreen/CharacterCenter/LockButton"));
    // 2000 coins less the price of 1800.
    EXPECT_EQ(rich.menu->coinsTxt->text, "200");
}

TEST(MenuCharacters, OwnedPartsAndSwordsMakeTheDamageBonus) {
    const std::string offers = "ClawAndMaskDialog/Offers/";
    {
        // The block ends this world, and its destructor resets the process-wide state, before the
        // next world starts with other belongings.
        MenuWorld w({{"NinjaClaw", 1}, {"NinjaDownMash", 1}});
        w.menu->Play();
        // 1 as the base, 20 for the claw and 10 for the lower mask.
        EXPECT_EQ(GameConstants::boostFactore, 31);
        EXPECT_TRUE(GameConstants::isClawExist);
        EXPECT_FALSE(GameConstants::isUpMaskExist);
        EXPECT_TRUE(GameConstants::isDownMaskExist);
        EXPECT_TRUE(partShown(w, "N_Claws"));
        EXPECT_FALSE(partShown(w, "N_Hood"));
        EXPECT_TRUE(partShown(w, "N_Bandage"));
        EXPECT_EQ(GameConstants::currentSword, 0);
        w.menu->ShowWeaponStore();
        w.menu->OpenClawAndMaskBuyDialog(MainMenu::kEquipmentDialog);
        EXPECT_FALSE(w.shown(offers + "Claw"));
        EXPECT_TRUE(w.shown(offers + "Hood"));
        EXPECT_FALSE(w.shown(offers + "Bandage"));
    }
    MenuWorld w({{"NinjaSword1", 1}, {"NinjaSword3", 1}, {"NinjaClaw", 1}, {"coinsInHand", 1100}});
    MainMenu& m = *w.menu;
    m.Play();
    // The highest bought sword is equipped on opening.
    EXPECT_EQ(GameConstants::currentSword, 3);
    EXPECT_EQ(GameConstants::boostFactore, 1 + 20 + 30);
    ASSERT_NE(m.ninjaSwords.get(), nullptr);
    Transform* swords = &m.ninjaSwords->transform();
    ASSERT_EQ(swords->childCount(), 4);
    // Children are indexed by sword number, with 0 for the sword that needs no purchase, and
    // exactly one may be active.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(swords->getChild(i)->gameObject().activeSelf(), i == 3) << i;
    const std::string entries = "SwordDialog/Entries/Sword";
    // Reads the overlay's own flag, so the answer doesn't depend on the dialog around it being
    // open, as it would with shown().
    auto overlay = [&](int i) {
        return m.transform()
            .find("SwordDialog/Entries/Sword" + std::to_string(i) + "/Buy")
            ->gameObject()
            .activeSelf();
    };
    EXPECT_FALSE(overlay(1));
    EXPECT_TRUE(overlay(2));
    EXPECT_FALSE(overlay(3));
    EXPECT_TRUE(GameConstants::swordUnlocked[1] && GameConstants::swordUnlocked[3]);
    EXPECT_FALSE(GameConstants::swordUnlocked[2]);

    struct Case {
        int sword, boost;
    };
    // Swords replace each other's bonus instead of adding up: with the claw's 20 the factor goes
    // 36, 21, 51.
    for (Case c : {Case{1, 1 + 20 + 15}, Case{0, 1 + 20}, Case{3, 1 + 20 + 30}}) {
        m.SelectCurrentSword(c.sword);
        EXPECT_EQ(GameConstants::boostFactore, c.boost) << c.sword;
        EXPECT_TRUE(swords->getChild(c.sword)->gameObject().activeSelf());
    }

    // Sword 2 costs 1080: bought, equipped and worth 20.
    m.ShowWeaponStore();
    m.OpenSwordBuyDialog(MainMenu::kEquipmentDialog);
    EXPECT_TRUE(w.shown(entries + "2/Buy"));
    m.BuySwordFromStore(2);
    EXPECT_EQ(w.question(), "Do you want to unlock this sword by 1080 coins?");
    w.accept();
    EXPECT_EQ(w.saved("NinjaSword2"), 1);
    // A purchase equips the bought sword even over a stronger one: the factor drops from 51 with
    // sword 3 to 41.
    EXPECT_EQ(GameConstants::currentSword, 2);
    EXPECT_EQ(GameConstants::boostFactore, 1 + 20 + 20);
    EXPECT_FALSE(w.panelShown(MainMenu::kSwordDialog));
    // 1100 coins less 1080, which leaves too few for the part tried next.
    EXPECT_EQ(m.coinsTxt->text, "20");

    // Too few coins for a part: the store's dialog and nothing else.
    m.BuyExtraWeaponFromStore(16);
    w.accept();
    EXPECT_NE(w.live("QRVBuyCoinsDialog(Clone)"), nullptr);
    EXPECT_FALSE(GameConstants::isUpMaskExist);
    // saved() falls back to -1, so this shows that the refused purchase wrote no value at all.
    EXPECT_EQ(w.saved("NinjaUpMask"), -1);
}

TEST(MenuCharacters, ThePriestWalksUpBlessesForSevenSecondsAndHoldsTheScreenMeanwhile) {
    // The explicit 0 survives because MenuWorld adds its own 1 only when the key is absent.
    MenuWorld w({{"PriestIntroduced", 0}});
    MainMenu& m = *w.menu;
    m.Play();
    EXPECT_TRUE(m.priestRoleStarting());
    EXPECT_TRUE(w.panelShown(MainMenu::kPriestOverlay));
    GameObject* priest = w.world().find("NinjaLive/Priest");
    ASSERT_NE(priest, nullptr);
    auto* walk = priest->getComponent<PriestMenuController>();
    ASSERT_NE(walk, nullptr);
    Transform* target = walk->target.get();
    GameObject* blessA = walk->animations[0].get();
    GameObject* blessB = walk->animations[1].get();
    auto distance = [&] { return (target->position() - priest->transform().position()).length(); };

    const float frame = 1.0f / 60;
    // -1 marks a moment not seen yet, so each time is recorded once, on the first frame that shows
    // it.
    float t = 0, switched = -1, arrived = -1, shownA = -1, shownB = -1, ended = -1;
    float distanceAtSwitch = 0, distanceAtArrival = 0;
    // The 20 second limit makes a visit that never ends fail the checks below instead of hanging
    // the test.
    while (t < 20 && ended < 0) {
        // Back presses are ignored throughout.
        if (static_cast<int>(t / frame) % 30 == 0) m.Back();
        w.frames(1);
        t += frame;
        if (switched < 0 && walk->backdropSwitched()) {
            switched = t;
            distanceAtSwitch = distance();
        }
        if (arrived < 0 && walk->stoppedWalking()) {
            arrived = t;
            distanceAtArrival = distance();
        }
        if (shownA < 0 && blessA->activeSelf()) shownA = t;
        if (shownB < 0 && blessB->activeSelf()) shownB = t;
        if (!m.priestRoleStarting()) ended = t;
        // The screen has to be held only while the visit lasts, so the frame that ends it is
        // exempt.
        if (ended < 0) {
            ASSERT_TRUE(w.panelShown(MainMenu::kSelectionScreen)) << "back left the screen at " << t;
            ASSERT_FALSE(m.isLevelSelection);
        }
    }
    // Also catches a switch that never happened, which would still be -1; the next line does the
    // same for the arrival.
    ASSERT_GT(switched, 0);
    ASSERT_GT(arrived, switched);
    EXPECT_LT(distanceAtSwitch, PriestMenuController::kBackdropSwitch);
    EXPECT_LE(distanceAtArrival, PriestMenuController::kArrived);
    EXPECT_FALSE(w.shown("PriestOverlay/Arrival"));
    // All three delays count from the arrival, not from Play, so the length of the walk doesn't
    // matter. The tolerance of 0.05 is three frames, as times are sampled once per frame.
    EXPECT_NEAR(shownA - arrived, 3, 0.05);
    EXPECT_NEAR(shownB - arrived, 5, 0.05);
    EXPECT_NEAR(ended - arrived, 7, 0.05);
    EXPECT_FALSE(priest->activeSelf());
    EXPECT_FALSE(w.panelShown(MainMenu::kPriestOverlay));
    EXPECT_EQ(w.saved("PriestIntroduced"), 1);

    // Now back works, and the priest does not come again.
    m.Back();
    EXPECT_TRUE(w.panelShown(MainMenu::kMainScreen));
    m.Play();
    // This is a second Play in the same session, so it covers a return to the screen, not a
    // restart of the game.
    EXPECT_FALSE(m.priestRoleStarting());
    EXPECT_FALSE(priest->activeSelf());
}

} // namespace
