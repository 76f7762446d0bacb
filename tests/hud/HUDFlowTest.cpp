// The in-level HUD on the arena scene as the game runs it headless: start-up, pause and resume, the end of a
// won or lost level with its coins, unlock and follow-up menus, the revive, the ammunition offers, the
// layout of the attack buttons, the cut-scene lines and their skip, and the one warning per level.
#include "app/GameSession.h"
#include "camera/HeroCamera.h"
#include "common/TempDir.h"
#include "common/TestSession.h"
#include "hero/HeroCtrl.h"
#include "hud/CutSceneText.h"
#include "hud/HUD.h"
#include "menu/QRVStore.h"
#include "platform/ads/RewardedVideoNetwork.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/World.h"
#include "platform/net/WebRequest.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Offscreen.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text.h"
#include "services/AdMediationManager.h"
#include "state/GameConstants.h"
#include "state/GameSettings.h"
#include "world/EnemyWaveController.h"
#include "world/Ring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace vt;
using GS = GameConstants::GameState;
using Menu = HUD::GP_Menus;

namespace {

// Real time, not game time: at a `timeScale` of 0.5 the world still gets steps of a 60th of a
// second, so counts of frames below read as real seconds, 117 of them being 1.95 s.
constexpr float kFrame = 1.0f / 60;

// Writes down every scene that takes over.
struct SceneLog : System {
    // Empty at first, since the constructor adds this system after the scene has loaded. A test
    // can therefore compare the list with exactly the scenes its own button press brought, such as
    // "Loading" and then "Arena".
    std::vector<std::string> seen;
    void sceneLoaded(World& world) override { seen.push_back(world.activeScene()); }
};

// The arena with its HUD, hero, coin store and advert manager, in a fresh user data folder; consent is given
// so that analytics events reach the log.
struct Arena {
    // Declared before the session and so destroyed after it: the session runs on this folder, and
    // `saved` opens the preferences file in it.
    test::TempDir dir;
    std::unique_ptr<GameSession> session;
    // This pointer and the hero's are borrowed from the loaded scene, and nothing here keeps those
    // objects alive. Once a press has led to another scene, a test should look at the log, the
    // statics and `scenes` instead.
    HUD* hud = nullptr;
    HeroCtrl* hero = nullptr;
    SceneLog* scenes = nullptr;

    // `heroHealth`: the hero's health when he starts, which is also his total. `castleLevel`: that story
    // level in the gameplay scene instead of the arena; its hero arrives with the level, in the first frame.
    explicit Arena(std::map<std::string, int> prefs = {}, int heroHealth = 0, int castleLevel = -1) {
        session = test::startSession(dir, std::move(prefs));
        // Drops what the start of the session logged, so that `logged` counts from the loading of
        // the level.
        Log::clearCapture();
        // Set before the load because the gameplay scene brings in its level from this static
        // during the first frame. The default of -1 for the arena becomes level 0.
        GameConstants::currentLevel = std::max(castleLevel, 0);
        EXPECT_TRUE(world().loadSceneNow(castleLevel < 0 ? "Arena" : "Mec_CharSys_01"));
        GameObject* h = world().find("HUD");
        hud = h ? h->getComponent<HUD>() : nullptr;
        EXPECT_NE(hud, nullptr);
        scenes = &world().addSystem<SceneLog>();
        // The hero is looked up below, and in a castle level he exists only after a frame has run.
        // The arena has him from the load, so its frames wait until his health is set.
        if (castleLevel >= 0) frames(2);
        GameObject* n = world().find("Ninja");
        hero = n ? n->getComponent<HeroCtrl>() : nullptr;
        EXPECT_NE(hero, nullptr);
        // In the arena this comes before his first frame, which is why the value also becomes his
        // total. In a castle level the frames have already run, so there it would change the
        // current health alone.
        if (hero && heroHealth > 0) hero->currentHealth = heroHealth;
        if (castleLevel < 0) frames(2);
    }
    ~Arena() {
        // The world goes first, so that nothing in it still runs on the statics when they are
        // reset for the next test.
        session.reset();
        resetProcessState();
    }
    World& world() { return session->world(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world().frame(kFrame);
    }
    // The half rounds to the nearest frame. Without it the cast would cut off a product that lands
    // just under a whole number and lose a frame; 1.95 s gives 117 and 0.1 s gives 6.
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
    GameObject& at(const std::string& path) const {
        Transform* t = hud->transform().find(path);
        EXPECT_NE(t, nullptr) << path;
        return t->gameObject();
    }
    // Reads the object's own switch, not those of its parents. A menu can be on by this measure
    // while the "Menus" group above it is off, so tests that mean "on screen" check the group as
    // well.
    bool shown(const std::string& path) const { return at(path).activeSelf(); }
    bool menuShown(Menu m) const { return hud->menuOf(m)->activeSelf(); }
    // The frame after the press lets the world act on it before the test looks. A failed ASSERT in
    // here leaves this helper alone; the calling test goes on.
    void click(const std::string& path) {
        Button* b = at(path).getComponent<Button>();
        ASSERT_NE(b, nullptr) << path;
        EXPECT_TRUE(b->click()) << path;
        frames(1);
    }
    // Takes two frames, one with the key down and one with it up. Without the release a second
    // call would find the key still held and would not count as a new press.
    void back() {
        world().input().setKey("Escape", true);
        frames(1);
        world().input().setKey("Escape", false);
        frames(1);
    }
    void dismissObjective() {
        hud->HideLevelObjective();
        frames(1);
    }
    int coins() const { return QRVStore::Instance()->getCoins(); }
    // What a fresh run would read from the preferences file: only saved values.
    int saved(const std::string& key) const { return PrefsStore(dir.file("prefs.sqlite")).getInt(key, -1); }
    // Counts whole lines that match exactly, so a line with anything before or after the text does
    // not count. Tests use the number to show that an event was logged once and not once a frame.
    long logged(const std::string& line) const {
        const auto& all = Log::captured();
        return std::count(all.begin(), all.end(), line);
    }
    // The scenes that took over since the arena, after a second more of frames.
    std::vector<std::string> scenesAfterASecond() {
        // Gives the loading scene time to come up and hand over to its target, and gives a second,
        // unwanted load time to show itself in the list.
        seconds(1);
        return scenes->seen;
    }
    RecordingAdNetwork& adverts() { return *world().service<RecordingAdNetwork>(); }
    // A video is ready: the advert manager has started, as the consent dialog of the menus starts it, and the
    // network answers its request.
    void videoReady() {
        AdMediationManager::Instance(&world())->initilaizeAds(true);
        adverts().answerLoad(true);
        frames(1);
    }
};

} // namespace

TEST(HUD, StartsOnTheObjectiveOverTheMapAndLogsTheLevelOnce) {
    Arena a;
    EXPECT_EQ(GameConstants::currentGameState, GS::LevelObjective);
    EXPECT_EQ(a.hud->currentMeue, Menu::LevelObjective);
    EXPECT_TRUE(a.menuShown(Menu::LevelObjective));
    EXPECT_FALSE(a.shown("Controls"));
    EXPECT_EQ(a.hud->objectiveTxt->text, GameConstants::objectiveTexts[0]);
    EXPECT_TRUE(a.hud->isMapCamVisible);
    EXPECT_TRUE(a.hud->mMapCam->activeSelf());
    // Sixty more frames on the same menu: an event sent from a per-frame update would be counted
    // many times by now.
    a.seconds(1);
    EXPECT_EQ(a.logged("Analytics: Played_E1_Lvl_0"), 1);
}

TEST(HUD, PauseAndResumeKeepTheClockAndTheBackKeyDoesNothingOnTheEndMenus) {
    Arena a;
    // On the objective the back key dismisses it, and play begins without the Play button.
    a.back();
    ASSERT_EQ(GameConstants::currentGameState, GS::GamePlay);
    EXPECT_TRUE(a.shown("Controls"));
    EXPECT_FALSE(a.shown("Menus"));

    a.click("Controls/Status/Pause");
    EXPECT_EQ(GameConstants::currentGameState, GS::LevelPaused);
    EXPECT_EQ(a.hud->currentMeue, Menu::LevelPaused);
    EXPECT_TRUE(a.menuShown(Menu::LevelPaused));
    EXPECT_FALSE(a.shown("Controls"));
    // The pause works through the game state and leaves the clock at full speed. That is why the
    // test goes on to push the stick: a frozen clock cannot be what keeps the hero still.
    EXPECT_EQ(a.world().time().timeScale, 1);
    // The level stands still: the stick moves nobody while paused.
    const Vec3 before = a.hero->transform().position();
    a.world().input().setAxis("Vertical", 1);
    a.seconds(1);
    a.world().input().setAxis("Vertical", 0);
    EXPECT_NEAR(distance(a.hero->transform().position(), before), 0, 0.05f);
    a.back();
    EXPECT_EQ(GameConstants::currentGameState, GS::GamePlay);
    EXPECT_EQ(a.hud->currentMeue, Menu::GamePlayHUD);
    EXPECT_FALSE(a.menuShown(Menu::LevelPaused));

    // The window loses the focus during play: paused as by the button; on an end menu nothing changes.
    a.world().input().setAppFocused(false);
    a.frames(1);
    EXPECT_EQ(GameConstants::currentGameState, GS::LevelPaused);
    a.world().input().setAppFocused(true);
    // Getting the focus back does not resume by itself; the back key does, as after the pause
    // button.
    a.back();
    // The end of a level is staged by writing the state, which the HUD picks up in a later frame.
    // The 2.5 s that follow outlast the two real seconds before an end menu opens.
    GameConstants::currentGameState = GS::LevelFailed;
    a.seconds(2.5f);
    ASSERT_TRUE(a.menuShown(Menu::LevelFaided));
    a.world().input().setAppFocused(false);
    a.frames(1);
    a.back();
    EXPECT_EQ(GameConstants::currentGameState, GS::LevelFailed);
    EXPECT_TRUE(a.menuShown(Menu::LevelFaided));
    EXPECT_FALSE(a.menuShown(Menu::LevelPaused));
}

// Dismissing flips the map, so the result depends on whether the five-second switch-off came
// first. At 2 s the map is still on and goes off; at 8 s it is already off and comes back. The
// button's picture shows what a press would do: "map" while the view is off, "map_close" while it
// is on.
TEST(HUD, TheMapGoesOffAtFiveSecondsAndDismissingTheObjectiveTogglesIt) {
    struct Case {
        float dismissAt;
        bool mapAfter;
        const char* sprite;
    };
    for (const Case c :
         {Case{2, false, "textures/hud/map.png"}, Case{8, true, "textures/hud/map_close.png"}}) {
        Arena a;
        a.seconds(c.dismissAt);
        a.dismissObjective();
        EXPECT_EQ(a.hud->isMapCamVisible, c.mapAfter) << c.dismissAt;
        EXPECT_EQ(a.hud->mMapCam->activeSelf(), c.mapAfter) << c.dismissAt;
        EXPECT_EQ(a.hud->mapEnv->activeSelf(), c.mapAfter) << c.dismissAt;
        EXPECT_EQ(a.hud->showCamBtn->getComponent<Image>()->sprite, c.sprite) << c.dismissAt;
        // Takes the first case from 2 s to past 8 s, over the five-second mark, where a timer
        // still running could act on a map that was already dismissed.
        a.seconds(6);
        EXPECT_EQ(a.hud->isMapCamVisible, c.mapAfter)
            << "nothing changes later, dismissed at " << c.dismissAt;
    }
}

// The colour of a picture's pixel at a screen point (origin lower left).
Color pixelAt(const PixelImage& img, Vec3 screen) {
    // Both coordinates are clamped, so a point on or beyond the border reads the nearest pixel
    // instead of memory outside the picture. Rows are stored from the top while screen points
    // count from the bottom: in a picture 720 high, y = 0 reads row 719.
    const int x = std::clamp(static_cast<int>(screen.x), 0, img.width - 1);
    const int y = std::clamp(img.height - 1 - static_cast<int>(screen.y), 0, img.height - 1);
    const uint8_t* p =
        &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
}

// The sum of the differences in red, green and blue, from 0 for equal colours to 3 for black
// against white. Alpha is left out.
float colourDistance(Color a, Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Climbs the parents until there are none left. The root counts as inside itself.
bool inside(const Transform& t, const GameObject& root) {
    for (const Transform* p = &t; p; p = p->parent())
        if (&p->gameObject() == &root) return true;
    return false;
}

// The map view the HUD toggles is the scene's own (under `root`, when the scene is built from a level
// template), the one the hero's camera carries, drawn over every other view from straight above.
void expectTheMapShowsTheLevelFromAbove(Arena& a, const GameObject* root) {
    constexpr int kWidth = 1280, kHeight = 720;
    // The ASSERTs return from this helper alone, so after a failure the calling test still runs
    // its remaining checks.
    ASSERT_NE(a.hud->mMapCam.get(), nullptr);
    ASSERT_NE(a.hud->mapEnv.get(), nullptr);
    if (root) {
        EXPECT_TRUE(inside(a.hud->mMapCam->transform(), *root));
        EXPECT_TRUE(inside(a.hud->mapEnv->transform(), *root));
    }
    // The HUD and the hero's camera must hold the same map camera; with two of them the HUD would
    // switch one while the other followed the hero.
    EXPECT_EQ(a.hero->getComponent<HeroCamera>()->mapCam.get(), &a.hud->mMapCam->transform());
    auto* map = a.hud->mMapCam->getComponent<Camera>();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->isActiveAndEnabled());
    for (Camera* other : a.world().all<Camera>()) {
        if (other == map) continue;
        // The greater depth is drawn later and so on top. The comparison is strict: another camera
        // with the same depth fails too.
        EXPECT_LT(other->depth, map->depth) << objectPath(other->gameObject());
    }

    // It looks straight down with the goal, its beacon above it and the hero's start in view.
    EXPECT_GT(dot(map->transform().forward(), Vec3::down()), 0.99f);
    Ring* ring = nullptr;
    // Keeps the last ring found as the goal, and the ASSERT below catches a level without one.
    for (Ring* r : a.world().all<Ring>()) ring = r;
    ASSERT_NE(ring, nullptr);
    // The beacon is the single child of the map's extra objects. With another child added,
    // `getChild(0)` might no longer be the beacon, so the count is checked first.
    ASSERT_EQ(a.hud->mapEnv->transform().childCount(), 1);
    const Vec3 above = a.hud->mapEnv->transform().getChild(0)->position();
    EXPECT_NEAR(above.x, ring->transform().position().x, 0.01f);
    EXPECT_NEAR(above.z, ring->transform().position().z, 0.01f);
    const Vec3 goal = map->worldToScreenPoint(above, kWidth, kHeight);
    const Vec3 start = map->worldToScreenPoint(a.hero->transform().position(), kWidth, kHeight);
    for (Vec3 s : {map->worldToScreenPoint(ring->transform().position(), kWidth, kHeight), goal, start}) {
        // A positive z means in front of the camera. It needs its own check because a point behind
        // the camera can also project into the picture's rectangle.
        EXPECT_GT(s.z, 0);
        EXPECT_TRUE(s.x > 0 && s.x < kWidth && s.y > 0 && s.y < kHeight) << s.x << ", " << s.y;
    }

    // Drawn as the objective shows it (the menus aside), the goal's beacon glows gold and the ground
    // reads as ground, not the fog's colour.
    OffscreenRenderer target;
    // What needs no drawing has been checked by now, so a machine without GL still gets that part.
    // The skip returns from this helper and not from the test, which goes on after the call.
    if (!target.open(kWidth, kHeight)) GTEST_SKIP() << "no off-screen GL on this machine";
    // The menus would cover the pixels to be sampled. They are switched back on at the end because
    // the castle test then presses the Play button on the objective.
    HUD::show(a.hud->menuGroup(), false);
    a.frames(1);
    target.render(a.world());
    const PixelImage img = target.readPixels();
    const Color beacon = pixelAt(img, goal);
    EXPECT_GT(beacon.r, 0.8f);
    // Bright red alone would also fit a white glow; gold needs red well above blue.
    EXPECT_GT(beacon.r, beacon.b + 0.3f);
    const RenderSettings* look = a.world().all<RenderSettings>().first();
    ASSERT_NE(look, nullptr);
    // Two units off on x and on z, so that the sample is not taken where the hero himself stands.
    const Vec3 ground =
        map->worldToScreenPoint(a.hero->transform().position() + Vec3{2, 0, 2}, kWidth, kHeight);
    EXPECT_GT(colourDistance(pixelAt(img, ground), look->fogColor), 0.25f);
    HUD::show(a.hud->menuGroup(), true);
}

TEST(HUD, TheArenasMapViewShowsItFromAbove) {
    Arena a;
    expectTheMapShowsTheLevelFromAbove(a, nullptr);
}

TEST(HUD, ACastleLevelPlaysWithTheHUDsControlsAndItsMapViewShowsTheLevelFromAbove) {
    for (int level = 0; level < 5; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Arena a({}, 0, level);
        // The level is a copy made from a template, hence the suffix in its name. The arena has no
        // such root and passes null to the helper.
        GameObject* root = a.world().find("Level" + std::to_string(level) + "(Clone)");
        ASSERT_NE(root, nullptr);

        // One set of on-screen controls, the HUD's: a second one under the level would take presses too.
        std::vector<Joystick*> sticks;
        // The world's list also holds templates and objects already destroyed; counting their
        // sticks would report a second set of controls that nobody can press.
        for (const auto& o : a.world().objects())
            if (auto* j = o->getComponent<Joystick>(); j && !o->isTemplate() && !o->isDestroyed())
                sticks.push_back(j);
        ASSERT_EQ(sticks.size(), 1u);
        EXPECT_EQ(sticks.front(), a.hud->leftStick());
        EXPECT_TRUE(inside(sticks.front()->transform(), *a.hud->controlsGroup()));

        expectTheMapShowsTheLevelFromAbove(a, root);

        // Dismissed at once, the map goes and the cut scene's camera, which waited switched off, flies.
        Camera* flight = a.world().findWithTag("CutSceneCamera")->getComponent<Camera>();
        EXPECT_FALSE(flight->enabled());
        // Goes through the real Play button, not `dismissObjective`, so the button's wiring is
        // covered too. Few frames have passed, the map is still on, and dismissing therefore turns
        // it off.
        a.click("Menus/LevelObjective/Panel/Play");
        a.frames(1);
        EXPECT_FALSE(a.hud->mMapCam->activeSelf());
        EXPECT_FALSE(a.hud->mapEnv->activeSelf());
        EXPECT_TRUE(flight->isActiveAndEnabled());
    }
}

TEST(HUD, SettingsOpenOverThePauseTakeEffectAtOnceAndTheBackKeyReturnsToThePause) {
    Arena a;
    a.back();
    a.click("Controls/Status/Pause");
    ASSERT_EQ(GameConstants::currentGameState, GS::LevelPaused);
    a.click("Menus/LevelPaused/Panel/Settings");
    // Pressed again while the settings are already open; the count of screens below must stay at
    // one.
    a.click("Menus/LevelPaused/Panel/Settings");
    std::vector<GameObject*> screens;
    for (const auto& o : a.world().objects())
        if (o->name == "Settings(Clone)" && !o->isDestroyed()) screens.push_back(o.get());
    ASSERT_EQ(screens.size(), 1u) << "a second press opens no second screen";
    EXPECT_EQ(GameConstants::currentGameState, GS::LevelPaused);
    EXPECT_EQ(a.world().time().timeScale, 1);

    // A change applies to the level being played, not only to the next one.
    auto* view = a.hero->getComponent<HeroCamera>();
    // The starting value is read rather than assumed, so the check holds whichever way the setting
    // stands by default.
    const bool inverted = view->invertMouseY;
    ASSERT_NE(a.world().find("Settings(Clone)/Shade/Frame/General/Row4/Up"), nullptr);
    a.world().find("Settings(Clone)/Shade/Frame/General/Row4/Up")->getComponent<Button>()->click();
    a.frames(1);
    EXPECT_EQ(view->invertMouseY, !inverted);
    // The press must reach both places: the camera in use now, and the stored settings that a
    // later level starts from.
    EXPECT_EQ(a.world().service<SettingsStore>()->settings().invertY, !inverted);

    // The back key closes the settings and nothing else; the next one resumes.
    a.back();
    EXPECT_EQ(a.world().find("Settings(Clone)"), nullptr);
    EXPECT_EQ(GameConstants::currentGameState, GS::LevelPaused);
    EXPECT_TRUE(a.menuShown(Menu::LevelPaused));
    a.back();
    EXPECT_EQ(GameConstants::currentGameState, GS::GamePlay);
}

TEST(HUD, AWonLevelSlowsDownPaysUnlocksAndOpensItsMenuTwoRealSecondsLater) {
    // `level` is the dungeon level when `dungeon` is set. `levelAfter` is the story level once the
    // menu is up, which differs from the level played in the dungeon case alone.
    struct Case {
        int level;
        bool dungeon;
        int unlocked;
        int rated;
        int unlockedAfter;
        int coinsMin, coinsMax;
        bool rate, challenge, next;
        int levelAfter;
        const char* event;
    };
    // A win unlocks the next level when the one played is the newest: level 3 of 3 gives 4, level
    // 2 of 6 leaves 6. Level 8 is the last, so nothing is unlocked and the next button is dead.
    // Winning level 4 or 7 offers the challenge; levels 2 and 8, with no rating given yet, bring
    // the rate prompt.
    const Case cases[] = {
        {3, false, 3, 0, 4, 140, 180, false, false, true, 3, "Analytics: LevelSuccess_E1_Lvl3"},
        {2, false, 6, 0, 6, 140, 180, true, false, true, 2, "Analytics: LevelSuccess_E1_Lvl2"},
        {8, false, 8, 0, 8, 140, 180, true, false, false, 8, "Analytics: LevelSuccess_E1_Lvl8"},
        {4, false, 4, 1, 5, 140, 180, false, true, true, 4, "Analytics: LevelSuccess_E1_Lvl4"},
        {7, false, 7, 0, 8, 140, 180, false, true, true, 7, "Analytics: LevelSuccess_E1_Lvl7"},
        // Dungeon level 2 (after level 7): its own coins, no unlock, and story level 7 again once the menu is
        // up.
        {2, true, 7, 0, 7, 300, 500, false, false, true, 7, "Analytics: LevelSuccess_E1_Dungeon2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        Arena a({{"unlockedLevel_ep", c.unlocked}, {"RateUS", c.rated}, {"coinsInHand", 1000}});
        a.dismissObjective();
        GameConstants::unlockedLevel = c.unlocked;
        GameConstants::isDungeonModeActivated = c.dungeon;
        // A dungeon level runs with the story level at 0, so the 7 expected afterwards can only
        // come from the dungeon level's number.
        GameConstants::currentLevel = c.dungeon ? 0 : c.level;
        GameConstants::currentDungeonLevel = c.dungeon ? c.level : 0;
        GameConstants::currentGameState = GS::LevelCompleted;
        // One frame is enough for the slow-down, the unlocking, the payment and the saving. Only
        // the menu waits.
        a.frames(1);
        EXPECT_EQ(a.world().time().timeScale, 0.5f);
        EXPECT_FALSE(a.shown("Controls"));
        EXPECT_EQ(a.hud->currentMeue, Menu::LevelCompleted);
        EXPECT_EQ(GameConstants::unlockedLevel, c.unlockedAfter);
        EXPECT_EQ(a.saved("unlockedLevel_ep"), c.unlockedAfter);
        // The payment varies within a range, so its bounds are checked. The 1000 coins in hand at
        // the start are taken off first.
        EXPECT_GE(a.coins() - 1000, c.coinsMin);
        EXPECT_LE(a.coins() - 1000, c.coinsMax);
        EXPECT_EQ(a.saved("coinsInHand"), a.coins());
        EXPECT_EQ(a.logged(c.event), 1);

        // With the frame above this makes 118 frames, or 1.97 s; the 0.1 s further down makes 124,
        // or 2.07 s. Game time at half speed has then reached about 1.03 s, so a delay counted on
        // the game's clock would still be waiting.
        a.seconds(1.95f);
        EXPECT_FALSE(a.shown("Menus")) << "the menu waits two real seconds";
        a.seconds(0.1f);
        EXPECT_TRUE(a.menuShown(Menu::LevelCompleted));
        EXPECT_EQ(a.world().time().timeScale, 1);
        EXPECT_EQ(a.menuShown(Menu::RateUs), c.rate);
        EXPECT_EQ(a.menuShown(Menu::Challenge), c.challenge);
        EXPECT_EQ(a.hud->nextLevelBtn->interactable, c.next);
        EXPECT_EQ(GameConstants::currentLevel, c.levelAfter);
        EXPECT_FALSE(GameConstants::isDungeonModeActivated);
        // The state has stayed at completed for more than a hundred frames, and the payment and
        // the event must not have been repeated in them.
        EXPECT_EQ(a.logged(c.event), 1) << "the level end runs once";
    }
}

TEST(HUD, TheRatePromptAndTheChallengeButtons) {
    // No "RateUS" value is stored, and level 2 is one that brings the prompt, as in the test
    // above.
    Arena a({{"unlockedLevel_ep", 8}, {"coinsInHand", 0}});
    a.dismissObjective();
    GameConstants::unlockedLevel = 8;
    GameConstants::currentLevel = 2;
    GameConstants::currentGameState = GS::LevelCompleted;
    a.seconds(2.2f);
    ASSERT_TRUE(a.menuShown(Menu::RateUs));
    a.click("Menus/RateUs/Panel/Rate");
    EXPECT_EQ(a.saved("RateUS"), 1);
    // The offline web service keeps the addresses it is asked to open in a list, so the test can
    // read them without a browser.
    const auto& opened = dynamic_cast<OfflineWeb*>(a.world().service<WebService>())->opened;
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://play.google.com/store/apps/details?id=" + GameConstants::Game_Package_Name);
    EXPECT_TRUE(a.menuShown(Menu::RateUs)) << "the prompt stays until closed";
    a.click("Menus/RateUs/Panel/Later");
    EXPECT_FALSE(a.menuShown(Menu::RateUs));
    EXPECT_TRUE(a.menuShown(Menu::LevelCompleted));

    // The challenge after level 4 plays dungeon level 1 through the loading scene; a second press loads
    // nothing more.
    GameConstants::currentLevel = 4;
    a.hud->menuOf(Menu::Challenge)->setActive(true);
    a.click("Menus/Challenge/Panel/Accept");
    // The button still takes the press; what must not happen is a second load, which would show in
    // the list of scenes at the end.
    a.click("Menus/Challenge/Panel/Accept");
    EXPECT_TRUE(GameConstants::isDungeonModeActivated);
    EXPECT_EQ(GameConstants::currentDungeonLevel, 1);
    EXPECT_EQ(GameConstants::currentLevel, 0);
    EXPECT_EQ(GameConstants::currentScene, "Arena");
    EXPECT_EQ(a.scenesAfterASecond(), (std::vector<std::string>{"Loading", "Arena"}));
}

TEST(HUD, LeavingALevelMapsDungeonLevelsBackAndLoadsOnceForADoublePress) {
    struct Case {
        const char* button;
        bool dungeon;
        int level;
        int levelAfter;
        const char* scene;
        const char* event;
    };
    // Dungeon level 1 counts as story level 4 and dungeon level 2 as 7, the levels whose win
    // offered them. Restart keeps the mapped level, so 1 gives 4; the next button adds one, so 2
    // gives 7 and then 8.
    const Case cases[] = {
        {"Menus/LevelFaided/Panel/Restart", true, 1, 4, "Arena", "Analytics: Restart_E1_Lvl4"},
        {"Menus/LevelCompleted/Panel/NextLevel", true, 2, 8, "Arena", "Analytics: NextLevel_E1_Lvl8"},
        {"Menus/LevelCompleted/Panel/NextLevel", false, 3, 4, "Arena", "Analytics: NextLevel_E1_Lvl4"},
        {"Menus/LevelCompleted/Panel/Home", false, 3, 3, "MainMenu", "Analytics: BackToHome"},
        {"Menus/LevelCompleted/Panel/LevelSelection", false, 3, 3, "MainMenu",
         "Analytics: BackToLevelSelection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        Arena a;
        GameConstants::isDungeonModeActivated = c.dungeon;
        GameConstants::currentLevel = c.dungeon ? 0 : c.level;
        GameConstants::currentDungeonLevel = c.dungeon ? c.level : 0;
        // The menus are switched on by hand, so the buttons can be pressed without a level being
        // won or lost first.
        a.hud->menuOf(Menu::LevelCompleted)->setActive(true);
        a.hud->menuOf(Menu::LevelFaided)->setActive(true);
        a.hud->menuGroup()->setActive(true);
        a.click(c.button);
        // A second press that got through would move on once more, to level 5 instead of 4 in the
        // third case, besides logging and loading again.
        a.click(c.button);
        EXPECT_EQ(GameConstants::currentLevel, c.levelAfter);
        EXPECT_EQ(GameConstants::currentScene, c.scene);
        EXPECT_EQ(a.logged(c.event), 1);
        EXPECT_EQ(a.scenesAfterASecond(), (std::vector<std::string>{"Loading", c.scene}));
    }
}

TEST(HUD, ALostLevelPaysNothingAndAVideoRevivesWithHalfTheTotalHealth) {
    // The odd total pins down the rounding: 90 revives with 45 and 89 with 44, since the half is a
    // whole-number division.
    for (int total : {90, 89}) {
        SCOPED_TRACE(total);
        Arena a({{"coinsInHand", 500}, {"unlockedLevel_ep", 3}}, total);
        a.dismissObjective();
        ASSERT_EQ(a.hero->getTotalHealth(), total);
        GameConstants::unlockedLevel = 3;
        GameConstants::currentLevel = 3;
        const Vec3 start = a.hero->startingPosition;
        // Moves the hero more than four units away, so that standing at the start after the revive
        // proves he was put back.
        a.hero->transform().setPosition(start + Vec3{3, 0, 3});
        GameConstants::currentGameState = GS::LevelFailed;
        a.frames(1);
        EXPECT_EQ(a.world().time().timeScale, 0.5f);
        EXPECT_EQ(a.hud->currentMeue, Menu::LevelFaided);
        EXPECT_EQ(a.logged("Analytics: LevelFailed_E1_Lvl3"), 1);
        a.seconds(2.1f);
        ASSERT_TRUE(a.menuShown(Menu::LevelFaided));
        EXPECT_EQ(a.coins(), 500);
        EXPECT_EQ(GameConstants::unlockedLevel, 3);

        // No video yet: the menu stays and the reward waits.
        a.click("Menus/LevelFaided/Panel/Revive");
        // The wish for a reward is kept while no video is there. It is cleared further down, after
        // the reward has been given.
        EXPECT_TRUE(a.hud->isWatchVideoForReward);
        EXPECT_TRUE(a.menuShown(Menu::LevelFaided));
        a.videoReady();
        a.click("Menus/LevelFaided/Panel/Revive");
        // The test plays the network's part and reports the video as watched to the end. The two
        // frames after it let the reward reach the hero and the state.
        a.adverts().finishShow(true);
        a.frames(2);
        EXPECT_EQ(a.hero->currentHealth, total / 2);
        EXPECT_NEAR(distance(a.hero->transform().position(), start), 0, 0.2f);
        EXPECT_EQ(GameConstants::currentGameState, GS::GamePlay);
        EXPECT_FALSE(a.shown("Menus"));
        EXPECT_TRUE(a.shown("Controls"));
        EXPECT_FALSE(a.hud->isLevelFailed);
        EXPECT_FALSE(a.hud->isWatchVideoForReward);
        EXPECT_EQ(a.logged("Analytics: Watched_Rewarded_Video_InGamePlay"), 1);

        // It can be lost again.
        GameConstants::currentGameState = GS::LevelFailed;
        a.seconds(2.1f);
        EXPECT_TRUE(a.menuShown(Menu::LevelFaided));
        // Counted twice now, so the revive has re-armed the level end that otherwise runs once.
        EXPECT_EQ(a.logged("Analytics: LevelFailed_E1_Lvl3"), 2);
    }
}

TEST(HUD, AmmunitionOffersSellPacksForCoinsOrGiveAFewForAVideo) {
    struct Case {
        bool stars;
        int coins;
        int pack;
        int countAfter;
        int coinsAfter;
        bool resumed;
    };
    // The prices follow from the coins left: 10 arrows cost 1500 - 300 = 1200, and 5 stars cost
    // 900 - 100 = 800. For 50 arrows 1999 coins are not enough. A refused purchase takes nothing,
    // and the packs stay open with the game paused.
    const Case cases[] = {
        {false, 1500, 10, 10, 300, true},
        {false, 1999, 50, 0, 1999, false},
        {true, 900, 5, 5, 100, true},
        // A size the packs do not have does nothing.
        {true, 5000, 7, 0, 5000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pack) + (c.stars ? " stars" : " arrows"));
        Arena a({{"coinsInHand", c.coins}});
        a.dismissObjective();
        // Both counts start at zero, so the count after a purchase is exactly what the pack gave.
        a.hero->maxArrowContains = 0;
        a.hero->maxSurrikenContains = 0;
        a.hud->ShowBuySurrikenArrowConfirmationDialog(c.stars);
        a.frames(1);
        EXPECT_EQ(GameConstants::currentGameState, GS::LevelPaused);
        EXPECT_EQ(a.hud->currentMeue, Menu::BuyArrowSurriken);
        EXPECT_EQ(a.world().time().timeScale, 1);
        a.click("Menus/BuyArrowSurriken/Panel/Buy");
        const Menu packs = c.stars ? Menu::BuySurriken : Menu::BuyArrow;
        EXPECT_EQ(a.hud->currentMeue, packs);
        EXPECT_TRUE(a.menuShown(packs));
        EXPECT_TRUE(a.menuShown(Menu::BuyArrowSurriken)) << "the offer stays underneath";
        // The purchase is called directly instead of through a pack's button, which lets the last
        // case ask for a size that no pack has.
        if (c.stars)
            a.hud->BuySurrikens(c.pack);
        else
            a.hud->BuyArrows(c.pack);
        a.frames(1);
        EXPECT_EQ(c.stars ? a.hero->maxSurrikenContains : a.hero->maxArrowContains, c.countAfter);
        EXPECT_EQ(a.coins(), c.coinsAfter);
        EXPECT_EQ(a.saved("coinsInHand"), c.coinsAfter);
        EXPECT_EQ(GameConstants::currentGameState, c.resumed ? GS::GamePlay : GS::LevelPaused);
        EXPECT_EQ(a.menuShown(packs), !c.resumed);
        if (c.resumed) {
            EXPECT_TRUE(a.hud->punchBtn->interactable);
        }
    }
}

TEST(HUD, AVideoForAmmunitionReplacesTheCountWithFourToSix) {
    Arena a;
    a.dismissObjective();
    // The offer is set up by four things: no stars left, no weapon in hand, level 2, where the
    // throw button shows, and `weaponSelected` to bring the buttons in line with them.
    a.hero->maxSurrikenContains = 0;
    a.hero->weaponState = HeroCtrl::WeaponState::None;
    GameConstants::currentLevel = 2;
    a.hud->weaponSelected();
    ASSERT_TRUE(a.hud->canOfferSurrikens());
    a.hud->ShowBuySurrikenArrowConfirmationDialog(true);
    a.frames(1);
    // An offer already open blocks another, so the answer changes although the hero still has no
    // stars.
    EXPECT_FALSE(a.hud->canOfferSurrikens()) << "a second throw opens no second offer";
    a.videoReady();
    a.click("Menus/BuyArrowSurriken/Panel/WatchVideo");
    a.adverts().finishShow(true);
    a.frames(2);
    // The gift varies, so its bounds are checked: with none left before, he now has four to six.
    EXPECT_GE(a.hero->maxSurrikenContains, 4);
    EXPECT_LE(a.hero->maxSurrikenContains, 6);
    EXPECT_FALSE(a.menuShown(Menu::BuyArrowSurriken));
    EXPECT_EQ(GameConstants::currentGameState, GS::GamePlay);
    EXPECT_TRUE(a.shown("Controls"));
}

TEST(HUD, TheAttackButtonsFollowTheWeaponTheAmmunitionAndTheLevel) {
    using W = HeroCtrl::WeaponState;
    struct Case {
        W weapon;
        int level, arrows, stars;
        bool kick, throwing, punch, arrowGroup, starGroup;
        const char* punchIcon;
        const char* weaponIcon;
    };
    // Throwing needs empty hands and shows on level 2 but not on level 1, even with no stars left.
    // With the bow, kick and throw are gone; without arrows the punch button, which then shoots,
    // is missing on level 0 but present on level 1. The counters follow the weapon: stars for bare
    // hands, arrows for the bow, neither for the sword.
    const Case cases[] = {
        {W::None, 2, 0, 0, true, true, true, false, true, "textures/hud/fist.png",
         "textures/hud/weapon_fist.png"},
        {W::None, 1, 0, 0, true, false, true, false, true, "textures/hud/fist.png",
         "textures/hud/weapon_fist.png"},
        {W::Sword, 2, 3, 3, true, false, true, false, false, "textures/hud/sword.png",
         "textures/hud/weapon_sword.png"},
        {W::Bow, 0, 0, 3, false, false, false, true, false, "textures/hud/bow.png",
         "textures/hud/weapon_bow.png"},
        {W::Bow, 1, 0, 3, false, false, true, true, false, "textures/hud/bow.png",
         "textures/hud/weapon_bow.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.weapon)) + " on level " + std::to_string(c.level));
        Arena a;
        a.dismissObjective();
        GameConstants::currentLevel = c.level;
        a.hero->weaponState = c.weapon;
        a.hero->maxArrowContains = c.arrows;
        a.hero->maxSurrikenContains = c.stars;
        // Everything is hidden first, so a button seen afterwards was switched on by
        // `weaponSelected` and not left over from the start.
        a.hud->HideControls();
        EXPECT_FALSE(a.hud->punchBtn->gameObject().activeSelf());
        a.hud->weaponSelected();
        a.frames(1);
        EXPECT_EQ(a.hud->kickBtn->gameObject().activeSelf(), c.kick);
        EXPECT_EQ(a.hud->throwBtn->gameObject().activeSelf(), c.throwing);
        EXPECT_EQ(a.hud->punchBtn->gameObject().activeSelf(), c.punch);
        EXPECT_EQ(a.hud->arrowCounter->transform().parent()->gameObject().activeSelf(), c.arrowGroup);
        EXPECT_EQ(a.hud->surrikenCounter->transform().parent()->gameObject().activeSelf(), c.starGroup);
        EXPECT_EQ(a.hud->punchBtn->getComponent<Image>()->sprite, c.punchIcon);
        EXPECT_EQ(a.hud->selectWeaponBtn->getComponent<Image>()->sprite, c.weaponIcon);
        EXPECT_TRUE(a.hud->selectWeaponBtn->gameObject().activeSelf());
        // The text is kept up to date for every weapon, including those whose arrow group is
        // hidden.
        EXPECT_EQ(a.hud->arrowCounter->text, std::to_string(c.arrows));
        // The bow's arrows fly to the middle of the view, which the crosshair marks while it is in hand.
        ASSERT_NE(a.hud->crosshair.get(), nullptr);
        EXPECT_EQ(a.hud->crosshair->activeInHierarchy(), c.weapon == W::Bow);
        // Over the map view it marks nothing, and it comes back with the play view.
        a.hud->changeMapCameraStatus();
        // The map was switched off when the objective was dismissed, so this first call turns it
        // on and the next one turns it off again.
        ASSERT_TRUE(a.hud->isMapCamVisible);
        EXPECT_FALSE(a.hud->crosshair->activeInHierarchy());
        a.hud->changeMapCameraStatus();
        EXPECT_EQ(a.hud->crosshair->activeInHierarchy(), c.weapon == W::Bow);
    }
}

TEST(HUD, CutSceneLinesShowInTurnAndASkipHandsOverToPlay) {
    Arena a;
    // A cut-scene camera under a wave controller, as a wave level holds it.
    GameObject& waves = a.world().createObject("Waves");
    auto& wave = waves.addComponent<EnemyWaveController>();
    GameObject& camera = a.world().createObject("CutSceneCamera", &waves.transform());
    // The HUD and the tests find the camera of a cut scene by this tag.
    camera.tag = "CutSceneCamera";
    auto& cut = camera.addComponent<CutSceneText>();
    a.frames(1);
    EXPECT_FALSE(cut.isAnimationStarted) << "it waits for the objective";
    a.dismissObjective();
    EXPECT_TRUE(cut.isAnimationStarted);
    EXPECT_FALSE(a.shown("Controls"));

    GameConstants::currentLevel = 0;
    Text& line = *a.hud->cutSceneTxt;
    GameObject& panel = *a.hud->messagePanel();
    // The times count from here. The first line shows at once and ends at 3.5 s; the second is
    // asked for at 2 s but appears a second later, at 3 s. The checks fall at 2 s, 3.1 s and 3.6
    // s, so the last one finds the panel closed by the end of the first line while the second was
    // showing.
    cut.showText(0);
    a.seconds(2);
    cut.showText(1);
    EXPECT_EQ(line.text, GameConstants::cutSceneTexts[0][0]);
    EXPECT_TRUE(panel.activeSelf());
    a.seconds(1.1f);
    EXPECT_EQ(line.text, GameConstants::cutSceneTexts[0][1]) << "the second line at 3 s";
    a.seconds(0.5f);
    EXPECT_FALSE(panel.activeSelf()) << "the first line's end at 3.5 s closes the panel";
    EXPECT_EQ(line.text, "");

    // Skipping in a dungeon level starts the wave and names the dungeon level.
    GameConstants::isDungeonModeActivated = true;
    GameConstants::currentDungeonLevel = 2;
    cut.showText(0);
    a.frames(1);
    // Looked at before the next frame: the wave, which has no guards here, completes the level then.
    ASSERT_TRUE(a.at("MessagePanel/Skip").getComponent<Button>()->click());
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_FALSE(camera.activeSelf());
    EXPECT_TRUE(a.shown("Controls"));
    EXPECT_EQ(wave.enemyActivationTime, 9) << "the wave took its first step";
    EXPECT_EQ(a.logged("Analytics: CutSceneCompleted_E1_Dungeon:2"), 1);
    // Without a cut scene the skip has nothing to end.
    a.hud->SkikCutScene();
    // Nothing is checked after this; the test passes if the call and the frame after it run
    // through.
    a.frames(1);
}

TEST(HUD, OnlyTheFirstWarningOfALevelShowsForOneAndAQuarterSeconds) {
    Arena a;
    a.dismissObjective();
    GameObject& panel = *a.hud->messagePanel();
    const std::string first = "Warning! They have shield, You can't kill him with arrows.";
    a.hud->showWarnningForUser(first);
    a.frames(1);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_FALSE(panel.transform().getChild(1)->gameObject().activeSelf()) << "no skip button over a warning";
    EXPECT_EQ(a.hud->cutSceneTxt->text, first);
    // With the frame above this is about 1.32 s, just past the 1.25 s a warning stays.
    a.seconds(1.3f);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(a.hud->cutSceneTxt->text, "");
    // A different text in the same level, so it is the level's one warning being used up that
    // keeps the panel shut, not a repeated message.
    a.hud->showWarnningForUser("Warning! They have shield, You can't kill him with surriken.");
    a.frames(1);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(a.hud->cutSceneTxt->text, "");
}
