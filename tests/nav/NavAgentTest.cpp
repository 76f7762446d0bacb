// Agents in a world: walking around a wall to within their stopping distance, standing still when disabled
// or stopped, refusing bad destinations, staying put where nothing is walkable, and the bake file reused
// until the level's geometry changes.
#include "NavTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace vt::test {
namespace {

TEST(NavAgent, WalksAroundAWallToItsStoppingDistance) {
    struct Case {
        float stoppingDistance;
        bool autoBraking;
    } cases[] = {{1.5f, true}, {0, true}, {0.5f, false}, {2.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stopping " + std::to_string(c.stoppingDistance) + (c.autoBraking ? " braking" : ""));
        NavFixture f;
        f.floor();
        f.box("Wall", {0, 1, 0}, {0.5f, 2, 12});
        NavMeshAgent& a = f.agent("Guard", {-4, 0, 0});
        a.speed = 3;
        a.stoppingDistance = c.stoppingDistance;
        a.autoBraking = c.autoBraking;
        f.frames(1);
        ASSERT_TRUE(a.SetDestination({4, 0, 0}));
        // Until the path is searched the estimate is the straight line; then it is the walk around the wall.
        EXPECT_TRUE(a.pathPending());
        EXPECT_NEAR(a.remainingDistance(), 8, 0.2f);
        f.frames(1);
        EXPECT_FALSE(a.pathPending());
        const float start = a.remainingDistance();
        EXPECT_GT(start, 2 * std::sqrt(4.0f * 4.0f + 6.4f * 6.4f) - 0.5f);

        // Walk until the game's own test says arrived, as a patrolling guard asks it every frame.
        float lowest = start, farthestZ = 0;
        int rises = 0, frames = 0;
        bool touchedWall = false;
        for (; frames < 60 * 12 && a.remainingDistance() > a.stoppingDistance; ++frames) {
            f.frames(1);
            const Vec3 p = a.transform().position();
            farthestZ = std::max(farthestZ, std::abs(p.z));
            touchedWall = touchedWall || (std::abs(p.x) < 0.25f + 0.3f && std::abs(p.z) < 6);
            const float r = a.remainingDistance();
            rises += r > lowest + 0.05f;
            lowest = std::min(lowest, r);
        }
        EXPECT_LT(frames, 60 * 12);
        const Vec3 p = a.transform().position();
        EXPECT_LT(distance(p, {4, 0, 0}), c.stoppingDistance + 0.3f);
        EXPECT_GT(farthestZ, 6);
        EXPECT_FALSE(touchedWall);
        EXPECT_EQ(rises, 0);
        EXPECT_NEAR(p.y, 0, 0.2f);

        // Arrived: it stays, still counting as arrived, facing the way it walked last. Braking ahead of time
        // stops it on the spot; otherwise it coasts v^2 / 2a further while it brakes.
        f.frames(60);
        const float coast = c.autoBraking ? 0.15f : a.speed * a.speed / (2 * a.acceleration) + 0.05f;
        EXPECT_LT(distance(a.transform().position(), p), coast);
        EXPECT_LT(a.velocity().length(), 0.05f);
        EXPECT_LE(a.remainingDistance(), a.stoppingDistance);
        EXPECT_GT(a.transform().forward().x, 0.3f);
    }
}

TEST(NavAgent, NeighboursWithGoalsAFewMetresApartBothReachThem) {
    // The crowd's separation reaches a dozen radii; near the end of the path, where the agent slows to
    // nothing, a neighbour's push used to hold it a fifth of a metre short of its goal for good.
    NavFixture f;
    f.floor();
    NavMeshAgent& a = f.agent("A", {-4, 0, -6});
    NavMeshAgent& b = f.agent("B", {4, 0, -6});
    for (NavMeshAgent* n : {&a, &b}) n->speed = 2;
    f.frames(1);
    ASSERT_TRUE(a.SetDestination({-1.5f, 0, 2}));
    ASSERT_TRUE(b.SetDestination({1.5f, 0, 2}));
    f.frames(60 * 8);
    for (NavMeshAgent* n : {&a, &b}) {
        EXPECT_LE(n->remainingDistance(), n->stoppingDistance) << n->gameObject().name;
        EXPECT_LT(distance(n->transform().position(), n->destination()), 0.1f) << n->gameObject().name;
    }
}

TEST(NavAgent, DisabledOrStoppedAgentsDoNotMoveTheirObject) {
    NavFixture f;
    f.floor();
    NavMeshAgent& walker = f.agent("Walker", {-5, 0, -3});
    NavMeshAgent& dead = f.agent("Dead", {-5, 0, 3});
    f.frames(1);
    ASSERT_TRUE(walker.SetDestination({5, 0, -3}));
    ASSERT_TRUE(dead.SetDestination({5, 0, 3}));
    f.frames(20);
    const Vec3 held = dead.transform().position();
    EXPECT_GT(held.x, -5 + 0.2f);
    dead.setEnabled(false);
    walker.isStopped = true;
    f.frames(60);
    const Vec3 braked = walker.transform().position();
    f.frames(60);
    EXPECT_EQ(dead.transform().position(), held);
    EXPECT_LT(distance(walker.transform().position(), braked), 1e-3f);
    EXPECT_TRUE(walker.hasPath());
    EXPECT_FALSE(dead.SetDestination({0, 0, 0}));
    EXPECT_TRUE(Log::contains("'Dead': a disabled agent can't take a destination"));

    // Cleared, the stopped agent walks on along the path it kept.
    walker.isStopped = false;
    f.frames(60 * 6);
    EXPECT_LT(distance(walker.transform().position(), {5, 0, -3}), 0.2f);
    EXPECT_EQ(dead.transform().position(), held);
}

TEST(NavAgent, BadDestinationsAndWarpsAreRefusedAndTheAgentKeepsItsPath) {
    NavFixture f;
    f.floor();
    NavMeshAgent& a = f.agent("Guard", {0, 0, 0});
    f.frames(1);
    ASSERT_TRUE(a.SetDestination({6, 0, 0}));
    struct Case {
        Vec3 target;
        const char* log;
    } cases[] = {
        {{40, 0, 0}, "'Guard': destination (40, 0, 0) is off the navigation mesh"},
        {{0, 12, 0}, "is off the navigation mesh"},
        {{NAN, 0, 0}, "is not a finite point"},
        {{0, 0, INFINITY}, "is not a finite point"},
    };
    for (const Case& c : cases) {
        Log::clearCapture();
        EXPECT_FALSE(a.SetDestination(c.target));
        EXPECT_TRUE(Log::contains(c.log)) << c.log;
        EXPECT_LT(distance(a.destination(), {6, 0, 0}), 0.15f) << c.log;
    }
    f.frames(60 * 4);
    EXPECT_LT(distance(a.transform().position(), {6, 0, 0}), 0.2f);

    // A warp off the mesh is refused too; onto it, the object is there at once and the old path is gone.
    EXPECT_FALSE(a.Warp({40, 0, 40}));
    EXPECT_TRUE(Log::contains("'Guard': can't warp to (40, 0, 40)"));
    EXPECT_TRUE(a.hasPath());
    EXPECT_TRUE(a.Warp({-6, 0.5f, -6}));
    EXPECT_LT(distance(a.transform().position(), {-6, 0, -6}), 0.15f);
    EXPECT_FALSE(a.hasPath());
    f.frames(30);
    EXPECT_LT(distance(a.transform().position(), {-6, 0, -6}), 0.15f);
}

TEST(NavAgent, AgentsWalkOnWhenTheMeshIsRemadeUnderThem) {
    // A gate in the way opens while the guard walks round it: the mesh is made again and the guard, still
    // heading for the same point, takes the way through.
    NavFixture f;
    f.floor();
    BoxCollider& gate = f.box("Gate", {0, 1, 0}, {0.5f, 2, 12});
    NavMeshAgent& a = f.agent("Guard", {-4, 0, 0});
    a.speed = 2;
    f.frames(1);
    ASSERT_TRUE(a.SetDestination({4, 0, 0}));
    f.frames(30);
    const float around = a.remainingDistance();
    EXPECT_GT(around, 12);
    gate.setEnabled(false);
    f.nav->invalidate();
    f.frames(2);
    EXPECT_TRUE(a.hasPath());
    EXPECT_LT(a.remainingDistance(), around - 3);
    f.frames(60 * 6);
    EXPECT_LT(distance(a.transform().position(), {4, 0, 0}), 0.2f);
}

TEST(NavAgent, AChaserSentToAWalkingTargetEveryFrameKeepsItsPathAndCatchesUp) {
    // A guard chasing the hero sends its agent to him twice a frame; the path must not be searched anew
    // each time, or the remaining distance would never be known.
    NavFixture f;
    f.floor();
    f.box("Wall", {0, 1, 0}, {0.5f, 2, 8});
    NavMeshAgent& a = f.agent("Guard", {-5, 0, 0});
    a.speed = 3;
    a.stoppingDistance = 2;
    f.frames(1);
    int pendingFrames = 0, caughtAt = -1;
    Vec3 hero{5, 0, -2};
    const int frames = 60 * 15;
    for (int i = 0; i < frames; ++i) {
        hero.z = -2 + 4 * std::sin(static_cast<float>(i) / 120.0f);
        ASSERT_TRUE(a.SetDestination(hero));
        ASSERT_TRUE(a.SetDestination(hero));
        pendingFrames += a.pathPending();
        if (caughtAt < 0 && !a.pathPending() && a.remainingDistance() <= a.stoppingDistance) caughtAt = i;
        f.frames(1);
    }
    // Caught up after walking round the wall, and kept close from then on.
    EXPECT_GT(caughtAt, 60 * 3);
    EXPECT_LT(caughtAt, 60 * 8);
    EXPECT_LT(pendingFrames, frames / 10);
    EXPECT_LT(distance(a.transform().position(), hero), a.stoppingDistance + 1);
}

TEST(NavAgent, ALevelWithNothingWalkableKeepsItsAgentsInPlace) {
    NavFixture f;
    f.box("Pillar", {0, 5, 0}, {1, 10, 1});
    NavMeshAgent& a = f.agent("Guard", {3, 0, 3});
    f.frames(2);
    EXPECT_TRUE(f.nav->navMesh(f.world).empty());
    EXPECT_FALSE(a.SetDestination({-3, 0, -3}));
    EXPECT_FALSE(a.isOnNavMesh());
    f.frames(30);
    EXPECT_EQ(a.transform().position(), (Vec3{3, 0, 3}));
    EXPECT_EQ(a.remainingDistance(), 0);
    EXPECT_TRUE(Log::contains("'Guard': it is not on the navigation mesh"));
}

TEST(NavAgent, BakeFileIsReusedUntilTheGeometryChanges) {
    NavFixture f;
    f.floor();
    BoxCollider& wall = f.box("Wall", {0, 1, 0}, {0.5f, 2, 6});
    f.agent("Guard", {-4, 0, 0});
    f.frames(1);
    const NavBuildReport first = f.nav->lastBuild();
    EXPECT_FALSE(first.loaded);
    ASSERT_TRUE(std::filesystem::exists(first.file));
    const auto firstWrite = std::filesystem::last_write_time(first.file);

    // A fresh run of the same level reads the file instead of building.
    {
        World again;
        again.addSystem<PhysicsWorld>();
        auto& nav = again.addSystem<NavMeshSystem>(f.dir.file("nav"));
        for (const char* n : {"Floor", "Wall"}) {
            const BoxCollider* src = f.world.find(n)->getComponent<BoxCollider>();
            GameObject& g = again.createObject(n);
            g.transform().setPosition(src->transform().position());
            g.addComponent<BoxCollider>().size = src->size;
        }
        EXPECT_EQ(nav.navMesh(again).polygonCount(), first.polygons);
        EXPECT_TRUE(nav.lastBuild().loaded);
        EXPECT_EQ(nav.lastBuild().file, first.file);
    }
    EXPECT_EQ(std::filesystem::last_write_time(first.file), firstWrite);

    // The wall moves during play (a gate opening): the live mesh follows, the bake file stays as loaded.
    wall.transform().setPosition({2, 1, 0});
    f.nav->invalidate();
    f.frames(1);
    const NavBuildReport second = f.nav->lastBuild();
    EXPECT_FALSE(second.loaded);
    EXPECT_NE(second.hash, first.hash);
    EXPECT_TRUE(second.file.empty());
    Vec3 p;
    EXPECT_TRUE(f.nav->navMesh(f.world).samplePosition({0, 0, 0}, {0.1f, 1, 0.1f}, p));
    EXPECT_FALSE(f.nav->navMesh(f.world).samplePosition({2, 0, 0}, {0.1f, 1, 0.1f}, p));
    EXPECT_TRUE(NavMesh::load(first.file, first.hash));

    // The level loads with the wall where it now is (an edited level): that mesh is stored.
    f.nav->sceneLoaded(f.world);
    f.frames(1);
    const NavBuildReport third = f.nav->lastBuild();
    EXPECT_EQ(third.file, first.file);
    EXPECT_EQ(third.hash, second.hash);
    EXPECT_FALSE(NavMesh::load(third.file, first.hash));
    auto reread = NavMesh::load(third.file, third.hash);
    ASSERT_TRUE(reread);
    EXPECT_FALSE(reread->samplePosition({2, 0, 0}, {0.1f, 1, 0.1f}, p));
}

} // namespace
} // namespace vt::test

namespace vt::test {
namespace {

// A scene with a 20 m floor, an optional wall across it, a guard and, for one of them, its own settings.
std::string sceneJson(bool wall, float radius) {
    std::string objs = R"({"name": "Floor", "position": [0, -0.1, 0],
        "components": [{"type": "BoxCollider", "fields": {"size": [20, 0.2, 20]}}]},
        {"name": "Guard", "position": [-4, 0, 0], "components": [{"type": "NavMeshAgent"}]},
        {"name": "Nav", "components": [{"type": "NavMeshSurface",
            "fields": {"settings": {"agentRadius": )" +
                       std::to_string(radius) + "}}}]}";
    if (wall)
        objs += R"(, {"name": "Wall", "position": [0, 1, 0],
            "components": [{"type": "BoxCollider", "fields": {"size": [0.5, 2, 12]}}]})";
    return R"({"objects": [)" + objs + "]}";
}

TEST(NavAgent, EachSceneLoadBringsItsOwnMesh) {
    NavFixture f;
    f.dir.write("scenes/Hall.json", sceneJson(true, 0.4f));
    f.dir.write("scenes/Yard.json", sceneJson(false, 0.6f));
    auto walk = [&] { return f.nav->navMesh(f.world).pathLength({-4, 0, 0}, {4, 0, 0}); };

    ASSERT_TRUE(f.world.loadSceneNow("Hall"));
    f.frames(1);
    const NavBuildReport hall = f.nav->lastBuild();
    EXPECT_FALSE(hall.loaded);
    EXPECT_GT(walk(), 14);

    ASSERT_TRUE(f.world.loadSceneNow("Yard"));
    f.frames(1);
    EXPECT_FALSE(f.nav->lastBuild().loaded);
    EXPECT_NE(f.nav->lastBuild().file, hall.file);
    EXPECT_NEAR(walk(), 8, 0.3f);
    NavMeshAgent* guard = f.world.find("Guard")->getComponent<NavMeshAgent>();
    ASSERT_TRUE(guard->SetDestination({4, 0, 0}));

    // Back in the first scene, its bake file is read, not rebuilt.
    ASSERT_TRUE(f.world.loadSceneNow("Hall"));
    f.frames(1);
    EXPECT_TRUE(f.nav->lastBuild().loaded);
    EXPECT_EQ(f.nav->lastBuild().hash, hall.hash);
    EXPECT_GT(walk(), 14);
}

TEST(NavAgent, BakingAllScenesStoresEachOnceAndReportsMissingOnes) {
    NavFixture f;
    f.dir.write("scenes/Hall.json", sceneJson(true, 0.4f));
    f.dir.write("scenes/Yard.json", sceneJson(false, 0.6f));
    f.dir.write("scenes/build.json", R"({"scenes": ["Hall", "Missing", "Yard"]})");
    EXPECT_EQ(bakeAllScenes(f.world), 1);
    EXPECT_TRUE(Log::contains("Navigation bake: Hall: "));
    EXPECT_TRUE(Log::contains("rebuilt, " + f.dir.file("nav/Hall.Floor.Wall.navmesh")));
    EXPECT_TRUE(Log::contains("rebuilt, " + f.dir.file("nav/Yard.Floor.navmesh")));
    Log::clearCapture();
    EXPECT_EQ(bakeAllScenes(f.world), 1);
    EXPECT_TRUE(Log::contains("Navigation bake: Hall: "));
    EXPECT_TRUE(Log::contains("Navigation bake: Yard: "));
    EXPECT_FALSE(Log::contains("rebuilt"));
}

TEST(NavAgent, BakingWithoutABuildListIsAFailure) {
    // A missing asset folder, a missing list and an empty one all leave nothing baked.
    for (std::string list : {"no folder", "no list", R"({"scenes": []})"}) {
        NavFixture f;
        if (list == "no folder") Assets::setRoot(f.dir.file("no-such-folder"));
        if (list.starts_with("{")) f.dir.write("scenes/build.json", list);
        EXPECT_EQ(bakeAllScenes(f.world), 1) << list;
        EXPECT_TRUE(Log::contains("Navigation bake: no scenes to bake")) << list;
    }
}

} // namespace
} // namespace vt::test
