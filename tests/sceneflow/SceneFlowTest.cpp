// The game's scene sequence on the real scene files, headless: splash film, main menu, loading scene with its
// spinner, the gameplay scene building the chosen level, and the scene buttons.
#include "common/TempDir.h"
#include "platform/core/Data.h"
#include "platform/core/FieldPath.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/video/VideoSystem.h"
#include "services/Consent.h"
#include "state/GameConstants.h"
#include "state/GameSplash.h"
#include "state/LevelLoader.h"
#include "state/Loading.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vt {
namespace {

constexpr float kFrame = 1.0f / 60;
const std::string kAssets = VT_SOURCE_DIR "/assets";

struct SceneFlow : ::testing::Test {
    World world;
    VideoSystem& video;

    SceneFlow() : video(world.install<VideoSystem>(std::make_unique<VideoPlayer>())) {
        Assets::setRoot(kAssets);
        vt::resetProcessState();
        Log::setEcho(false);
    }
    ~SceneFlow() override { vt::resetProcessState(); }

    void ticks(int n) {
        for (int i = 0; i < n; ++i) tickGame(world, kFrame);
    }
    // Runs the loop until `scene` is active; the number of passes it took, or -1 after `limit`.
    int until(const std::string& scene, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            tickGame(world, kFrame);
            if (world.activeScene() == scene) return i;
        }
        return -1;
    }
    std::vector<GameObject*> named(const std::string& name) const {
        std::vector<GameObject*> out;
        for (const auto& o : world.objects())
            if (!o->isTemplate() && !o->isDestroyed() && o->name == name) out.push_back(o.get());
        return out;
    }
    // The level the gameplay scene built: its one clone, at the origin and unturned.
    GameObject* builtLevel(const std::string& templateName) const {
        auto clones = named(templateName + "(Clone)");
        EXPECT_EQ(clones.size(), 1u) << templateName;
        if (clones.size() != 1) return nullptr;
        GameObject* level = clones[0];
        EXPECT_FLOAT_EQ(level->transform().position().x, 0);
        EXPECT_FLOAT_EQ(level->transform().position().y, 0);
        EXPECT_FLOAT_EQ(level->transform().position().z, 0);
        EXPECT_EQ(level->transform().rotation(), Quat::identity());
        return level;
    }
    // The level templates loaded now.
    std::vector<std::string> levelTemplates() const {
        std::vector<std::string> out;
        for (const auto& path : world.loadedTemplates())
            if (path.rfind("templates/levels/", 0) == 0) out.push_back(path);
        return out;
    }
    // Goes through the loading scene as the menu and the HUD do, and waits for the gameplay scene.
    void enterThroughLoading(const std::string& target) {
        GameConstants::currentScene = target;
        world.loadSceneAsync(GameConstants::LOADING_SCREEN);
        ASSERT_GT(until(GameConstants::LOADING_SCREEN), 0);
        ASSERT_GT(until(target), 0);
        ticks(1);
    }
};

TEST_F(SceneFlow, StartPlaysTheSplashThenLoadsTheMainMenu) {
    struct Case {
        const char* label;
        // The field as scene data would set it: null plays nothing, a missing file is skipped with a log
        // line.
        const char* videoName;
        float cancelAfter;
        float menuBefore, menuAfter;
        bool logs;
    };
    const Case cases[] = {
        {"whole film", "\"Lumora.mp4\"", -1, 3.0f, 3.1f, false},
        {"cancelled by a touch", "\"Lumora.mp4\"", 1.0f, 1.0f, 1.1f, false},
        {"null name", "null", -1, 0, 0.1f, false},
        {"missing file", "\"Nowhere.mp4\"", -1, 0, 0.1f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        vt::resetProcessState();
        ASSERT_TRUE(world.loadSceneNow("Start"));
        auto* splash = world.find("GameSplash")->getComponent<GameSplash>();
        ASSERT_NE(splash, nullptr);
        EXPECT_EQ(splash->videoName, "Lumora.mp4");
        std::string error;
        ASSERT_TRUE(writeFieldPath(world, "GameSplash/GameSplash.videoName",
                                   Document::parse(c.videoName).root(), error))
            << error;

        uint64_t framesBefore = world.time().frameCount;
        int passes = 0;
        while (world.activeScene() != GameConstants::MAIN_SCREEN && passes < 600) {
            tickGame(world, kFrame);
            ++passes;
            if (c.cancelAfter >= 0 && std::abs(passes * kFrame - c.cancelAfter) < kFrame / 2) video.cancel();
        }
        float took = passes * kFrame;
        EXPECT_GE(took, c.menuBefore);
        EXPECT_LE(took, c.menuAfter);
        EXPECT_EQ(world.activeScene(), "MainMenu");
        // The game stood still under the film: only the frames around it ran.
        EXPECT_LE(world.time().frameCount - framesBefore, 4u);
        EXPECT_EQ(Log::captured().size(), c.logs ? 1u : 0u);
        if (c.logs) {
            EXPECT_TRUE(Log::contains("Nowhere.mp4"));
        }
    }
}

TEST_F(SceneFlow, StartingALevelShowsTheTurningSpinnerThenBuildsThatLevel) {
    GameConstants::currentLevel = 5;
    GameConstants::currentScene = GameConstants::GAMEPLAY_SCREEN;
    ASSERT_TRUE(world.loadSceneNow(GameConstants::LOADING_SCREEN));
    ticks(1);
    auto* loading = world.find("Loading")->getComponent<Loading>();
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(loading->operation());
    ASSERT_NE(loading->mStart, nullptr);
    EXPECT_EQ(loading->mStart->gameObject().name, "Spinner");
    EXPECT_FLOAT_EQ(loading->delay.seconds, 0.01f);

    // Hold the load back for two seconds to watch the spinner at a steady rate.
    loading->operation()->allowSceneActivation = false;
    Transform* spinner = loading->mStart;
    float turned = 0;
    Quat last = spinner->localRotation();
    for (int i = 0; i < 120; ++i) {
        ticks(1);
        Quat now = spinner->localRotation();
        // The spinner turns about its own z axis only.
        Vec3 axisZ = now * Vec3{0, 0, 1};
        EXPECT_NEAR(axisZ.z, 1.0f, 1e-4f);
        turned += angleBetween(last, now);
        last = now;
    }
    EXPECT_NEAR(turned / 2.0f, 250.0f, 5.0f);
    EXPECT_EQ(world.activeScene(), GameConstants::LOADING_SCREEN);

    loading->operation()->allowSceneActivation = true;
    ASSERT_GT(until(GameConstants::GAMEPLAY_SCREEN, 3), 0);
    ticks(1);
    builtLevel("Level5");
    EXPECT_TRUE(named("Spinner").empty());
}

TEST_F(SceneFlow, EveryLaterSceneChangeGoesThroughLoading) {
    GameConstants::currentLevel = 5;
    enterThroughLoading(GameConstants::GAMEPLAY_SCREEN);
    GameObject* first = builtLevel("Level5");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(levelTemplates(), std::vector<std::string>{"templates/levels/Level5.json"})
        << "only the level played is read and built";
    uint64_t firstId = first->instanceId();
    auto templateId = [&] {
        const auto& ref = world.find("LevelLoader")->getComponent<LevelLoader>()->levelsArray.at(5);
        return ref.get(world)->instanceId();
    };
    uint64_t firstTemplate = templateId();

    // Restart: the same scene again, and the same template built anew. The loading scene let go of the
    // level templates, so the gameplay scene read them afresh.
    enterThroughLoading(GameConstants::GAMEPLAY_SCREEN);
    GameObject* again = builtLevel("Level5");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->instanceId(), firstId);
    EXPECT_NE(again->transform().find("Ground"), nullptr);
    EXPECT_NE(templateId(), firstTemplate);

    // Accepting the challenge after level 4: dungeon mode, level 0, the first dungeon template.
    GameConstants::isDungeonModeActivated = true;
    GameConstants::currentDungeonLevel = 1;
    GameConstants::currentLevel = 0;
    enterThroughLoading(GameConstants::GAMEPLAY_SCREEN);
    builtLevel("DungeonLevel0");
    EXPECT_TRUE(named("Level0(Clone)").empty());

    // Each level reports its start to analytics, which declines without consent; nothing else speaks.
    for (const std::string& line : Log::captured())
        EXPECT_EQ(line, "Analytics: Cant LogEvent: Consent is Not Given...");

    // Home, on a first start: the consent dialog covers the menu until the player answers it.
    enterThroughLoading(GameConstants::MAIN_SCREEN);
    EXPECT_EQ(world.activeScene(), "MainMenu");
    EXPECT_TRUE(named("DungeonLevel0(Clone)").empty());
    GameObject* consent = world.find("ConsentDialog");
    ASSERT_NE(consent, nullptr) << "the consent dialog asks at the first start";
    consent->getComponent<Consent>()->ConsentAccepted();
    ticks(1);
    EXPECT_EQ(world.find("ConsentDialog"), nullptr);
    EXPECT_TRUE(Log::contains("ConsentLog:Init with Value: 2"));
    // The menu's services report what they do (consent, permissions, adverts, analytics, the reminder);
    // nothing else may speak.
    for (const std::string& line : Log::captured()) {
        bool known = false;
        for (const char* prefix :
             {"ConsentLog:", "Permissions:: ", "AdMediationManager::", "Analytics: ", "Notification: "})
            known = known || line.rfind(prefix, 0) == 0;
        EXPECT_TRUE(known) << line;
    }
}

TEST_F(SceneFlow, EachLevelBuildsItsOwnTemplateAndNoOther) {
    for (int level = 0; level <= GameConstants::Total_Levels_In_Game; ++level) {
        // The last pass is the dungeon, built from its first template.
        bool dungeon = level == GameConstants::Total_Levels_In_Game;
        std::string name = dungeon ? "DungeonLevel0" : "Level" + std::to_string(level);
        SCOPED_TRACE(name);
        GameConstants::isDungeonModeActivated = dungeon;
        GameConstants::currentLevel = dungeon ? 0 : level;
        // The loading scene sits between levels and lets go of the last level's template.
        ASSERT_TRUE(world.loadSceneNow(GameConstants::LOADING_SCREEN));
        world.unloadUnusedAssets();
        ASSERT_TRUE(world.loadSceneNow(GameConstants::GAMEPLAY_SCREEN));
        ticks(1);
        builtLevel(name);
        EXPECT_EQ(levelTemplates(), std::vector<std::string>{"templates/levels/" + name + ".json"});
    }
}

TEST_F(SceneFlow, SceneButtonsLoadByBuildIndex) {
    ASSERT_TRUE(world.loadSceneNow("MainMenu"));
    ticks(1);
    GameObject* menu = world.find("MainMenu");
    auto call = [&](const char* type, const char* method, MethodArg arg) {
        Component* c = menu->getComponent(type);
        ASSERT_NE(c, nullptr) << type;
        const auto* fn = Registry::of(*c)->findMethod(method);
        ASSERT_NE(fn, nullptr) << method;
        (*fn)(*c, arg);
    };
    GameConstants::currentScene = GameConstants::MAIN_SCREEN;
    call("HUB", "LoadScene", 2);
    ticks(1);
    EXPECT_EQ(world.activeScene(), "Loading");
    ASSERT_GT(until("MainMenu"), 0);
    ticks(1);

    menu = world.find("MainMenu");
    call("UI_Back", "LoadHUB", {});
    ticks(1);
    EXPECT_EQ(world.activeScene(), "Start");
    EXPECT_EQ(world.activeSceneBuildIndex(), 0);
}

TEST(LevelLoaderAlone, BuildsAtTheOriginOrSkipsAnIndexItLacks) {
    test::TempDir assets;
    // A template saved away from the origin and turned: the loader still puts the level at the origin.
    assets.write(
        "templates/Offset.json",
        R"({"name": "Offset", "position": [5, 2, -3], "rotation": [0, 90, 0], "children": [{"name": "Wall"}]})");
    Assets::setRoot(assets.path());
    Log::setEcho(false);
    struct Case {
        bool dungeon;
        int level;
        bool builds;
    };
    for (Case c : {Case{false, 0, true}, Case{true, 0, true}, Case{false, 1, false}, Case{false, -1, false},
                   Case{true, 1, false}}) {
        vt::resetProcessState();
        GameConstants::isDungeonModeActivated = c.dungeon;
        GameConstants::currentLevel = c.level;
        Log::clearCapture();
        World world;
        auto& loader = world.createObject("LevelLoader").addComponent<LevelLoader>();
        TemplateRef offset("templates/Offset.json");
        loader.levelsArray = {offset};
        loader.dungeonLevelsArray = {offset, TemplateRef()};
        world.frame(kFrame);
        GameObject* built = world.find("Offset(Clone)");
        ASSERT_EQ(built != nullptr, c.builds) << c.dungeon << " " << c.level;
        if (built) {
            EXPECT_FLOAT_EQ(built->transform().position().x, 0);
            EXPECT_FLOAT_EQ(built->transform().position().z, 0);
            EXPECT_EQ(built->transform().rotation(), Quat::identity());
            EXPECT_NE(built->transform().find("Wall"), nullptr);
        } else {
            EXPECT_TRUE(Log::contains("no level template at index " + std::to_string(c.level)));
        }
    }
    vt::resetProcessState();
    Assets::setRoot(kAssets);
}

} // namespace
} // namespace vt
