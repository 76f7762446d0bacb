// The level kit's templates and the training yard: they build, the hero's probes find what they are meant to
// find at the heights the hero probes, climbable pieces carry the names and layer the hero looks for, and
// every collider sits where its mesh is drawn.
#include "KitSupport.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"

#include <filesystem>
#include <set>

using namespace vt;
using namespace vt::test;

namespace {

constexpr int kClimbLayer = 9;
const std::set<std::string> kClimbNames = {"climbObject",      "climbObjectOh", "climbObjectTop",
                                           "climbObjectTopOh", "climbWall",     "climbArea"};

std::vector<std::string> kitTemplates() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(VT_SOURCE_DIR "/assets/templates/kit"))
        if (e.path().extension() == ".json") out.push_back("templates/kit/" + e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string describe(const Bounds& b) {
    auto v = [](Vec3 p) {
        return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
    };
    return v(b.min()) + " to " + v(b.max());
}

// Every solid collider wraps exactly the mesh drawn for it; a collider with nothing drawn is an invisible
// wall, which the kit has none of.
void expectCollidersMatchMeshes(const KitWorld& k, const std::string& where) {
    int checked = 0;
    for (GameObject* g : k.live())
        for (Collider* c : g->getComponents<Collider>()) {
            if (c->isTrigger) continue;
            Bounds drawn;
            ASSERT_TRUE(visibleBounds(*g, drawn))
                << where << ": " << objectPath(*g) << " has a collider but draws nothing";
            Bounds solid = c->bounds();
            for (Vec3 d : {solid.min() - drawn.min(), solid.max() - drawn.max()})
                EXPECT_LT(std::max({std::abs(d.x), std::abs(d.y), std::abs(d.z)}), 0.002f)
                    << where << ": " << objectPath(*g) << " collides over " << describe(solid)
                    << " but draws " << describe(drawn);
            ++checked;
        }
    EXPECT_GT(checked, 0) << where << " has no solid collider";
}

// Layer 9 holds only handholds and balance beams: anything else there would make the hero balance or grab.
void expectClimbLayerClean(const KitWorld& k, const std::string& where) {
    for (GameObject* g : k.live()) {
        if (g->layer != kClimbLayer || !g->getComponent<Collider>()) continue;
        EXPECT_TRUE(kClimbNames.count(g->name) || g->name == "Plank")
            << where << ": " << objectPath(*g) << " is on layer 9";
    }
}

TEST(LevelKit, EveryTemplateBuildsWithCollidersOverItsMeshes) {
    auto templates = kitTemplates();
    ASSERT_GE(templates.size(), 20u);
    for (const std::string& path : templates) {
        SCOPED_TRACE(path);
        KitWorld k;
        ASSERT_TRUE(k.buildTemplate(path)) << (Log::captured().empty() ? "" : Log::captured().back());
        expectClimbLayerClean(k, path);
        // Decoration only: nothing to stand on or bump into.
        const std::set<std::string> decoration = {"templates/kit/Banner.json", "templates/kit/Flame.json",
                                                  "templates/kit/WallTorch.json"};
        if (!decoration.count(path)) expectCollidersMatchMeshes(k, path);
    }
}

// The hero grabs by the hit object's name and layer; the ledge's local x runs from -0.5 to 0.5 along its
// length, its origin is the handhold line, and a "Climb" zone in front shows the climb button.
TEST(LevelKit, ClimbablePiecesCarryTheNamesAndLayerTheHeroSearches) {
    const std::vector<std::pair<std::string, std::string>> table = {
        {"Ledge", "climbObject"},       {"LedgeOverhang", "climbObjectOh"},
        {"LedgeTop", "climbObjectTop"}, {"LedgeTopOverhang", "climbObjectTopOh"},
        {"ClimbWall", "climbWall"},     {"ClimbArea", "climbArea"}};
    for (const auto& [file, name] : table) {
        SCOPED_TRACE(file);
        KitWorld k;
        ASSERT_TRUE(k.buildTemplate("templates/kit/" + file + ".json"));
        GameObject* ledge = k.world.find(name);
        ASSERT_NE(ledge, nullptr);
        EXPECT_EQ(ledge->layer, kClimbLayer);
        auto* box = ledge->getComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isTrigger);
        Bounds b = box->bounds();
        EXPECT_NEAR(b.max().y, 0, 1e-4f) << "the handhold is the piece's origin";
        EXPECT_NEAR(b.min().x, -0.5f, 1e-4f);
        EXPECT_NEAR(b.max().x, 0.5f, 1e-4f);
        EXPECT_LT(b.min().z, -0.01f) << "the piece stands proud of the wall face in front of it";
        EXPECT_NEAR(ledge->transform().right().x, 1, 1e-5f);

        GameObject* zone = k.world.find(name + "/Climb");
        ASSERT_NE(zone, nullptr);
        EXPECT_NE(zone->layer, kClimbLayer);
        auto* trigger = zone->getComponent<BoxCollider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger);
        EXPECT_LT(trigger->bounds().center.z, 0) << "the zone lies in front of the piece";
    }
}

struct YardFixture : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(k.loadScene("TrainingYard")) << Log::captured().back(); }
    // A ray straight down from high above (x, z); the hit or a failure.
    RaycastHit down(float x, float z, LayerMask mask = LayerMask::all()) {
        RaycastHit hit;
        EXPECT_TRUE(k.physics.raycast({x, 30, z}, Vec3::down(), hit, 40, mask)) << x << ", " << z;
        return hit;
    }
    GameObject& object(const std::string& path) {
        GameObject* g = k.world.find(path);
        EXPECT_NE(g, nullptr) << path;
        return *g;
    }
    KitWorld k;
};

TEST_F(YardFixture, HasTheCameraLightFogAndTargetsTheGameLooksFor) {
    Camera* camera = Camera::main(k.world);
    ASSERT_NE(camera, nullptr);
    auto* sun = k.world.findObjectOfType<Light>();
    ASSERT_NE(sun, nullptr);
    EXPECT_TRUE(sun->shadows);
    auto* settings = k.world.findObjectOfType<RenderSettings>();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->fog);
    EXPECT_GT(settings->fogColor.b, settings->fogColor.r) << "a cool fog";

    // The targets to shoot stand in front of the camera.
    auto enemies = k.world.findGameObjectsWithTag("Enemy");
    ASSERT_GE(enemies.size(), 1u);
    for (GameObject* e : enemies) {
        Vec3 s = camera->worldToScreenPoint(e->transform().position() + Vec3{0, 1, 0}, 1280, 720);
        EXPECT_GT(s.z, 0);
        EXPECT_TRUE(s.x > 0 && s.x < 1280 && s.y > 0 && s.y < 720) << objectPath(*e) << " is off screen";
    }
    EXPECT_NE(k.world.find("HeroStart"), nullptr);
    expectClimbLayerClean(k, "TrainingYard");
    expectCollidersMatchMeshes(k, "TrainingYard");
}

TEST_F(YardFixture, DownwardRaysFindTheGroundAtZeroAndTheBeamOnLayer9) {
    // Open ground around the yard, on tiles and on the seams and corners between them.
    for (Vec3 p : {Vec3{0, 0, -14}, Vec3{4, 0, -8}, Vec3{-16, 0, 0}, Vec3{16, 0, 4}, Vec3{0, 0, 8},
                   Vec3{-10, 0, -10}}) {
        RaycastHit hit = down(p.x, p.z);
        EXPECT_NEAR(hit.point.y, 0, 1e-3f) << p.x << ", " << p.z;
        // Where tiles meet, the box normals blur a little but still read as flat ground.
        EXPECT_GT(hit.normal.y, 0.95f);
        EXPECT_NE(hit.transform->gameObject().layer, kClimbLayer);
    }
    // The balance beam: the hero's ground ray lands on layer 9 there.
    Vec3 beam = object("Balance/Beam").transform().position();
    RaycastHit onBeam = down(beam.x, beam.z + 1);
    EXPECT_EQ(onBeam.transform->gameObject().layer, kClimbLayer);
    EXPECT_NEAR(onBeam.point.y, 0.6f, 1e-3f);
    // Over the pool the ray goes through the water volume to the basin floor; the volume itself is a trigger
    // named as the hero expects.
    Vec3 pool = object("WaterPool").transform().position();
    EXPECT_NEAR(down(pool.x, pool.z).point.y, -2.5f, 1e-3f);
    RaycastHit water;
    ASSERT_TRUE(k.physics.raycast({pool.x, 30, pool.z}, Vec3::down(), water, 40, LayerMask::all(),
                                  TriggerMode::Collide));
    EXPECT_EQ(water.transform->gameObject().name, "WaterTrigger");
    EXPECT_TRUE(water.collider->isTrigger);
}

// The hero's forward wall probes start 1 and 1.4 units above its feet: a low wall answers only the lower
// one, a high wall both, also well above head height for runs along and up it.
TEST_F(YardFixture, WallsAnswerTheProbesAtTheHeightsTheHeroUses) {
    struct Case {
        std::string wall;
        float height;
        bool hits;
    };
    const std::vector<Case> cases = {{"Vault/LowWall", 1.0f, true},
                                     {"Vault/LowWall", 1.4f, false},
                                     {"HighWallRun/HighWall", 1.0f, true},
                                     {"HighWallRun/HighWall", 1.4f, true},
                                     {"HighWallRun/HighWall", 3.5f, true}};
    for (const Case& c : cases) {
        Transform& wall = object(c.wall).transform();
        // Half a unit in front of the wall's face, probing towards it.
        Vec3 from = wall.position() - wall.forward() * 0.8f + Vec3{0, c.height, 0};
        bool hit = k.physics.raycast(from, wall.forward(), 0.6f);
        EXPECT_EQ(hit, c.hits) << c.wall << " at " << c.height;
    }
    // The wall-run lane: from its middle, each side is within reach of a sideways probe.
    Vec3 left = object("WallRunLane/LaneLeft").transform().position();
    Vec3 right = object("WallRunLane/LaneRight").transform().position();
    Vec3 mid = (left + right) * 0.5f + Vec3{0, 1, 0};
    for (Vec3 dir : {Vec3::left(), Vec3::right()}) {
        RaycastHit hit;
        ASSERT_TRUE(k.physics.raycast(mid + dir * 0.4f, dir, hit, 0.7f));
        EXPECT_NEAR(std::abs(hit.normal.x), 1, 1e-3f);
    }
}

// The hero's handhold search: a capsule lying along its forward axis 2.12 above its feet, radius 0.4, swept
// 3 units up against layer 9, from a stand 0.5 in front of the climbable face.
TEST_F(YardFixture, ClimbablesAreInReachOfTheHandholdSearchFromTheGround) {
    const std::vector<std::pair<std::string, std::string>> table = {
        {"HighWallRun/climbObject", "climbObject"},
        {"ClimbYard/Platform/climbObjectTop", "climbObjectTop"},
        {"ClimbYard/ClimbingWall/climbWall", "climbWall"},
        {"ClimbCourse/climbObject", "climbObject"},
        {"ClimbCourse/climbObjectOh", "climbObjectOh"},
        {"ClimbCourse/climbObjectTop", "climbObjectTop"},
        {"ClimbCourse/climbObjectTopOh", "climbObjectTopOh"},
        {"ClimbCourse/ClimbingWall/climbWall", "climbWall"},
        {"ClimbCourse/ClimbingArea/climbArea", "climbArea"}};
    for (const auto& [path, name] : table) {
        Transform& ledge = object(path).transform();
        Vec3 feet = ledge.position() - ledge.forward() * 0.5f;
        feet.y = 0;
        Vec3 mid = feet + Vec3{0, 2.12f, 0};
        RaycastHit hit;
        ASSERT_TRUE(k.physics.capsuleCast(mid + ledge.forward(), mid - ledge.forward(), 0.4f, Vec3::up(), hit,
                                          3, LayerMask::only(kClimbLayer)))
            << path;
        EXPECT_EQ(hit.transform->gameObject().name, name);
    }
}

} // namespace

TEST_F(YardFixture, WallsCloseTheYardOnEverySide) {
    // Walked along the ground in any direction from the middle, the hero meets a wall before the ground
    // ends: he can never walk off the yard.
    // From the middle and from near each corner, where the walls meet the towers.
    for (Vec3 from : {Vec3{0, 0, -2}, Vec3{17.5f, 0, -17.5f}, Vec3{-17.5f, 0, -17.5f}, Vec3{17.5f, 0, 17.5f},
                      Vec3{-17.5f, 0, 17.5f}})
        for (int i = 0; i < 360; ++i) {
            const float a = static_cast<float>(i) * 2 * 3.14159265f / 360;
            const Vec3 dir{std::sin(a), 0, std::cos(a)};
            for (float height : {0.5f, 1.6f}) {
                RaycastHit hit;
                ASSERT_TRUE(k.physics.raycast(from + Vec3{0, height, 0}, dir, hit, 60))
                    << "open towards " << dir.x << ", " << dir.z << " from " << from.x << ", " << from.z;
                const Vec3 beyond = hit.point + dir * 0.3f;
                EXPECT_LT(std::max(std::abs(beyond.x), std::abs(beyond.z)), 21.5f)
                    << "first wall lies off the ground towards " << dir.x << ", " << dir.z;
            }
        }
}
