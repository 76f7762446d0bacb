// The hero's and the menu ninja's controllers under assets/anim/hero: they load, declare every parameter the
// hero writes with its type, hold the state names and tags the hero tests, and play on the generated
// skeleton.
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <set>

namespace vt::test {
namespace {

// The log capture is shared by the whole process, so it is cleared before each test; otherwise the
// log checks at the end of the second test could match lines an earlier test wrote.
struct HeroControllers : ::testing::Test {
    HeroControllers() {
        Assets::setRoot(VT_SOURCE_DIR "/assets");
        Log::clearCapture();
        Log::setEcho(false);
    }
    // The path is the state machine and the state joined by a dot, as in "PunchCombo.Punch1". Only
    // layer 0 is searched, and a negative index means the state is absent.
    static bool hasState(const AnimatorController& c, const std::string& path) {
        return c.layers()[0].findState(path) >= 0;
    }
    // Gathers the tags of layer 0 only, so a tag that exists just on an upper layer counts as
    // missing. States sharing a tag collapse into one entry.
    static std::set<std::string> tags(const AnimatorController& c) {
        std::set<std::string> out;
        for (const auto& s : c.layers()[0].states) out.insert(s.tag);
        return out;
    }
};

TEST_F(HeroControllers, DeclareWhatTheHeroWritesAndTests) {
    // One table serves the base, climb and swim controllers alike: a parameter added here must be
    // declared in all three files, with the same type.
    const std::vector<std::pair<const char*, ParameterType>> params = {
        {"AxisX", ParameterType::Float},      {"AxisY", ParameterType::Float},
        {"WaterLevel", ParameterType::Float}, {"Grounded", ParameterType::Bool},
        {"Jump", ParameterType::Bool},        {"CanLand", ParameterType::Bool},
        {"Attack1", ParameterType::Bool},     {"Attack2", ParameterType::Bool},
        {"StandUp", ParameterType::Bool},     {"Sword", ParameterType::Bool},
        {"WallRunUp", ParameterType::Bool},   {"ClimbDownShort", ParameterType::Bool},
        {"WallClimb", ParameterType::Bool},   {"isRealive", ParameterType::Bool},
        {"RandomM", ParameterType::Int},      {"gotHit", ParameterType::Trigger},
        {"defendTig", ParameterType::Trigger}};
    for (const char* file : {"anim/hero/base.controller.json", "anim/hero/climb.controller.json",
                             "anim/hero/swim.controller.json"}) {
        SCOPED_TRACE(file);
        auto c = AnimatorController::load(file);
        // The climb controller has a single layer, the other two have three. The std::string on
        // the right makes this compare text, not pointers.
        EXPECT_EQ(c->layers().size(), file == std::string("anim/hero/climb.controller.json") ? 1u : 3u);
        for (const auto& [name, type] : params) {
            int i = c->findParameter(name);
            // This has to be an ASSERT, because the index is used on the next line and a missing
            // parameter gives a negative one. The test ends at the first name that is missing.
            ASSERT_GE(i, 0) << name;
            EXPECT_EQ(c->parameters()[i].type, type) << name;
        }
    }
    auto base = AnimatorController::load("anim/hero/base.controller.json");
    for (const char* s :
         {"PunchCombo.Punch1", "PunchCombo.Punch2", "KickCombo.Kick1", "KickCombo.Kick2", "WalkTree.TreeW",
          "WallRun.RunL", "WallRun.RunR", "WallRun.RunUp", "SwordCombo_L.slash1", "SwordCombo_L.slash2",
          "SwordCombo_L.slash2.5", "SwordCombo_R.slash3", "SwordCombo_R.slash4", "SwordCombo_R.slash5"})
        EXPECT_TRUE(hasState(*base, s)) << s;
    auto baseTags = tags(*base);
    for (const char* t : {"Fall", "Jump", "Land", "LedgeJump", "Action", "StandUp", "WallRun", "Attack1",
                          "Attack2", "Shoot", "WalkTree", "MoveTree"})
        EXPECT_TRUE(baseTags.count(t)) << t;
    // The controller is a temporary that lives until the end of this statement; the set holds its
    // own copies of the tags.
    auto climbTags = tags(*AnimatorController::load("anim/hero/climb.controller.json"));
    for (const char* t : {"Pre", "Top", "Oh", "Climb", "Jump"}) EXPECT_TRUE(climbTags.count(t)) << t;
    EXPECT_TRUE(tags(*AnimatorController::load("anim/hero/swim.controller.json")).count("MoveTree"));
    auto menu = AnimatorController::load("anim/hero/menu.controller.json");
    EXPECT_EQ(menu->parameters()[menu->findParameter("MoveNext")].type, ParameterType::Trigger);
    // For these names only the presence is checked, not the type.
    for (const char* b :
         {"isCrouch", "isSwordHit01", "isSwordHit02", "isSwordHit03", "isLegHit01", "isLegHit02"})
        EXPECT_GE(menu->findParameter(b), 0) << b;
}

TEST_F(HeroControllers, HeroRunsPunchesAndJumpsOnTheGeneratedSkeleton) {
    World world;
    GameObject& ninja = world.createObject("Ninja");
    world.instantiate(*world.loadTemplate("anim/characters/skeleton.json"), &ninja.transform());
    Animator& a = ninja.addComponent<Animator>();
    a.controller = AnimatorController::load("anim/hero/base.controller.json");
    a.applyRootMotion = true;
    // Steps the world at a fixed 60 frames a second, so frames(60) is one second and frames(10)
    // about 0.17 s.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) world.frame(1.0f / 60);
    };
    frames(2);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsTag("MoveTree"));
    a.SetFloat("AxisY", 1);
    // The first second lets the hero get up to speed. The start point is read only after it, so
    // the distance below holds no slow beginning.
    frames(60);
    // Full stick forward runs at the run clip's 4 m/s.
    float z = ninja.transform().position().z;
    frames(60);
    // Sixty frames are exactly one second, so the metres covered equal the speed: 4 m/s gives 4.0.
    EXPECT_NEAR(ninja.transform().position().z - z, 4.0f, 0.05f);

    a.SetFloat("AxisY", 0);
    a.SetBool("Attack1", true);
    frames(10);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("PunchCombo.Punch1"));
    // A Bool keeps its value until it is written again, unlike a Trigger, so the attack has to be
    // let go before the hero can be expected back in the walk tree.
    a.SetBool("Attack1", false);
    frames(60);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("WalkTree.TreeR"));

    a.SetBool("Jump", true);
    frames(10);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsTag("Jump"));
    a.SetBool("Jump", false);
    // Grounded is written here for the first time; until now the test ran on the controller's own
    // default. Jump is released as well, so that the second that follows ends in the fall.
    a.SetBool("Grounded", false);
    frames(60);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsTag("Fall"));
    a.SetBool("Grounded", true);
    frames(8); // the 0.1 s cross-fade, and a little of the landing
    // Eight frames are 0.133 s: six cover the 0.1 s fade and two belong to the landing. Many more
    // frames could run past the landing state, fewer would still be inside the fade.
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsTag("Land"));
    EXPECT_FALSE(Log::contains("is not under"));
    EXPECT_FALSE(Log::contains("does not exist"));
}

} // namespace
} // namespace vt::test
