// The mesh built from triangles: walls cut it, the agent radius keeps it off walls and narrow gaps, broken or
// empty input gives an empty mesh, and bake files round-trip and refuse stale or damaged data.
#include "common/TempDir.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace vt {
namespace {

// Appends an axis-aligned box as 12 triangles.
void addBox(std::vector<Vec3>& v, std::vector<int>& t, Vec3 mn, Vec3 mx) {
    const int b = static_cast<int>(v.size());
    for (int i = 0; i < 8; ++i) v.push_back({i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z});
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces)
        t.insert(t.end(), {b + f[0], b + f[1], b + f[2], b + f[0], b + f[2], b + f[3]});
}

struct Level {
    std::vector<Vec3> v;
    std::vector<int> t;
    Level() { addBox(v, t, {-10, -0.2f, -10}, {10, 0, 10}); }
};

TEST(NavMeshBuild, WallCutsTheFloorAndPathsGoAroundIt) {
    Level l;
    addBox(l.v, l.t, {-0.25f, 0, -6}, {0.25f, 2, 6});
    auto mesh = NavMeshBuilder::build(l.v, l.t, NavSettings{});
    ASSERT_FALSE(mesh->empty());
    Vec3 p;
    // Inside the wall and within an agent radius of it there is no floor to stand on.
    EXPECT_FALSE(mesh->samplePosition({0, 0, 0}, {0.3f, 1, 0.3f}, p));
    EXPECT_FALSE(mesh->samplePosition({0.35f, 0, 0}, {0.05f, 1, 0.05f}, p));
    EXPECT_TRUE(mesh->samplePosition({1.0f, 0, 0}, {0.05f, 1, 0.05f}, p));
    EXPECT_NEAR(p.y, 0, 0.15f);
    // Around the wall's end: at least the two legs to (0, 6.4) and back.
    const float walk = mesh->pathLength({-3, 0, 0}, {3, 0, 0});
    const float around = 2 * std::sqrt(3.0f * 3.0f + 6.4f * 6.4f);
    EXPECT_GT(walk, around - 0.3f);
    EXPECT_LT(walk, around + 1.0f);
    // Off the floor altogether.
    EXPECT_LT(mesh->pathLength({-3, 0, 0}, {30, 0, 0}), 0);

    // The debug view covers the floor on both sides of the wall and nothing outside it.
    const NavDebugGeometry dbg = mesh->debugGeometry();
    ASSERT_FALSE(dbg.triangles.empty());
    EXPECT_EQ(dbg.triangles.size() % 3, 0u);
    EXPECT_EQ(dbg.lines.size() % 2, 0u);
    EXPECT_FALSE(dbg.lines.empty());
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& v : dbg.triangles) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        EXPECT_LE(std::abs(v.position.z), 10.0f);
        EXPECT_NEAR(v.position.y, 0, 0.3f);
        EXPECT_FALSE(std::abs(v.position.x) < 0.25f && std::abs(v.position.z) < 6);
        EXPECT_GT(v.color.a, 0);
    }
    EXPECT_LT(minX, -9);
    EXPECT_GT(maxX, 9);
}

TEST(NavMeshBuild, AgentRadiusDecidesWhichGapsArePassable) {
    // Two walls leave a gap of `gap` metres; a wider agent must go round the whole barrier.
    struct Case {
        float gap, radius;
        bool through;
    } cases[] = {{1.4f, 0.4f, true}, {1.4f, 0.8f, false}, {0.6f, 0.4f, false}, {3.0f, 0.8f, true}};
    for (const Case& c : cases) {
        Level l;
        addBox(l.v, l.t, {-0.25f, 0, -10}, {0.25f, 2, -c.gap / 2});
        addBox(l.v, l.t, {-0.25f, 0, c.gap / 2}, {0.25f, 2, 10});
        NavSettings s;
        s.agentRadius = c.radius;
        auto mesh = NavMeshBuilder::build(l.v, l.t, s);
        const float walk = mesh->pathLength({-3, 0, 0}, {3, 0, 0});
        EXPECT_EQ(walk > 0 && walk < 7, c.through)
            << "gap " << c.gap << " radius " << c.radius << " walk " << walk;
    }
}

TEST(NavMeshBuild, NothingWalkableGivesAnEmptyMesh) {
    Log::setEcho(false);
    Log::clearCapture();
    struct Case {
        const char* name;
        std::vector<Vec3> v;
        std::vector<int> t;
    } cases[] = {
        {"no geometry", {}, {}},
        {"a wall only", {{0, 0, 0}, {0, 3, 0}, {0, 3, 5}}, {0, 1, 2}},
        {"broken corners", {{0, 0, 0}, {NAN, 0, 5}, {5, 0, 5}}, {0, 1, 2, 0, 7, 2}},
    };
    for (const Case& c : cases) {
        auto mesh = NavMeshBuilder::build(c.v, c.t, NavSettings{});
        EXPECT_TRUE(mesh->empty()) << c.name;
        Vec3 p;
        EXPECT_FALSE(mesh->samplePosition({0, 0, 0}, {5, 5, 5}, p)) << c.name;
        EXPECT_LT(mesh->pathLength({0, 0, 0}, {1, 0, 1}), 0) << c.name;
    }
    EXPECT_TRUE(Log::contains("2 triangles with bad corners were left out"));
}

TEST(NavMeshBuild, BakeFileRoundTripsAndRefusesStaleOrDamagedData) {
    Log::setEcho(false);
    test::TempDir dir;
    Level l;
    addBox(l.v, l.t, {-2, 0, -2}, {2, 3, 2});
    const NavSettings s;
    const uint64_t hash = NavMeshBuilder::hashInput(l.v, l.t, s);
    auto built = NavMeshBuilder::build(l.v, l.t, s);
    const std::string file = dir.file("nav/level.navmesh");
    ASSERT_TRUE(built->save(file));

    auto loaded = NavMesh::load(file, hash);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->polygonCount(), built->polygonCount());
    EXPECT_EQ(loaded->tileCount(), built->tileCount());
    EXPECT_NEAR(loaded->pathLength({-5, 0, 0}, {5, 0, 0}), built->pathLength({-5, 0, 0}, {5, 0, 0}), 1e-4f);

    // Any change to geometry or settings changes the key, and the old file no longer applies.
    NavSettings wider = s;
    wider.agentRadius = 0.5f;
    auto moved = l.v;
    moved.back().x += 0.01f;
    EXPECT_NE(NavMeshBuilder::hashInput(l.v, l.t, wider), hash);
    EXPECT_NE(NavMeshBuilder::hashInput(moved, l.t, s), hash);
    EXPECT_FALSE(NavMesh::load(file, hash + 1));
    EXPECT_FALSE(NavMesh::load(dir.file("nav/missing.navmesh"), hash));

    // A damaged byte in a tile, or a cut-off file, is caught before Detour sees it.
    for (long at : {200L, -1L}) {
        std::string bytes;
        {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        const std::string broken = dir.file("nav/broken.navmesh");
        std::ofstream out(broken, std::ios::binary | std::ios::trunc);
        if (at >= 0) {
            bytes[static_cast<size_t>(at)] ^= 0x5a;
            out << bytes;
        } else {
            out << bytes.substr(0, bytes.size() / 2);
        }
        out.close();
        Log::clearCapture();
        EXPECT_FALSE(NavMesh::load(broken, hash));
        EXPECT_TRUE(Log::contains("is damaged"));
    }
}

} // namespace
} // namespace vt
