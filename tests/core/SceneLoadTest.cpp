// Background and build-index scene loads, and releasing templates that nothing points at any more.
#include "CoreTestSupport.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

TEST(SceneLoad, BackgroundLoadTakesOverOnceReadyAndAllowed) {
    WorldFixture f;
    f.assets.write("scenes/build.json", R"({"scenes": ["First", "Second"]})");
    f.scene("First", R"({"objects": [{"name": "F"}]})");
    f.scene("Second", R"({"objects": [{"name": "S"}]})");
    ASSERT_TRUE(f.world.loadSceneNow("First"));
    EXPECT_EQ(f.world.activeSceneBuildIndex(), 0);

    auto op = f.world.loadSceneAsync("Second");
    op->allowSceneActivation = false;
    f.frames(3);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(f.world.find("F"), nullptr) << "held until activation is allowed";
    op->allowSceneActivation = true;
    f.frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(f.world.find("F"), nullptr);
    EXPECT_NE(f.world.find("S"), nullptr);

    f.world.loadScene(0);
    EXPECT_NE(f.world.find("S"), nullptr) << "an immediate load lands at the end of the frame";
    f.frames(1);
    EXPECT_EQ(f.world.activeScene(), "First");
    f.world.loadScene(7);
    EXPECT_TRUE(Log::contains("build index 7 couldn't be loaded"));
}

TEST(SceneLoad, AFailedBackgroundLoadKeepsTheCurrentScene) {
    WorldFixture f;
    f.scene("First", R"({"objects": [{"name": "F"}]})");
    ASSERT_TRUE(f.world.loadSceneNow("First"));
    auto op = f.world.loadSceneAsync("Missing");
    f.frames(2);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed);
    EXPECT_NE(f.world.find("F"), nullptr);
    EXPECT_TRUE(Log::contains("Scene 'Missing' couldn't be loaded"));
}

TEST(SceneLoad, UnusedTemplatesAreReleasedAndUsedOnesKept) {
    WorldFixture f;
    f.assets.write("templates/Kept.json", R"({"name": "Kept"})");
    f.assets.write("templates/Dropped.json", R"({"name": "Dropped"})");
    f.scene("S", R"({"objects": [{"name": "H", "components": [{"type": "Recorder",
        "fields": {"other": {"template": "templates/Kept.json"}}}]}]})");
    ASSERT_TRUE(f.world.loadSceneNow("S"));
    GameObject* dropped = f.world.loadTemplate("templates/Dropped.json");
    ASSERT_NE(dropped, nullptr);
    GameObject* kept = f.world.find("H")->getComponent<Recorder>()->other;
    f.world.unloadUnusedAssets();
    EXPECT_EQ(f.world.find("H")->getComponent<Recorder>()->other, kept);
    EXPECT_EQ(kept->name, "Kept");
    // Loading the dropped one again builds a new template object.
    EXPECT_NE(f.world.loadTemplate("templates/Dropped.json"), nullptr);
    EXPECT_EQ(f.world.loadTemplate("templates/Nope.json"), nullptr);
    EXPECT_TRUE(Log::contains("templates/Nope.json: no such file"));
}

} // namespace
