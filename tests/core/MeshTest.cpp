// Built-in shapes have the sizes designers expect and face outward; mesh files are read or refused with a
// reason.
#include "platform/core/Mesh.h"

#include <gtest/gtest.h>

using namespace vt;

namespace {

// In this space a triangle seen counter-clockwise from its front has cross(b - a, c - a) pointing away
// from the viewer, so the front normal is its negation.
Vec3 frontOf(const MeshData& m, size_t t) {
    Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    return -cross(b - a, c - a);
}

TEST(Mesh, PrimitivesHaveTheirSizesAndFaceOutward) {
    struct Case {
        const char* name;
        Vec3 size;
        // Closed shapes face away from their centre; flat ones toward this side.
        bool closed;
        Vec3 facing;
    };
    const Case cases[] = {
        {"cube", {1, 1, 1}, true, {}},
        {"sphere", {1, 1, 1}, true, {}},
        {"capsule", {1, 2, 1}, true, {}},
        {"cylinder", {1, 2, 1}, true, {}},
        {"plane", {10, 0, 10}, false, {0, 1, 0}},
        {"quad", {1, 1, 0}, false, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        MeshData m;
        std::string error;
        ASSERT_TRUE(loadMesh(c.name, m, error)) << c.name << ": " << error;
        EXPECT_TRUE(isPrimitiveMesh(c.name));
        Vec3 size = m.boundsMax - m.boundsMin;
        EXPECT_NEAR(size.x, c.size.x, 1e-4f) << c.name;
        EXPECT_NEAR(size.y, c.size.y, 1e-4f) << c.name;
        EXPECT_NEAR(size.z, c.size.z, 1e-4f) << c.name;
        ASSERT_GT(m.triangleCount(), 0u);
        int wrong = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            Vec3 centroid =
                (m.positions[m.indices[t]] + m.positions[m.indices[t + 1]] + m.positions[m.indices[t + 2]]) /
                3;
            Vec3 out = c.closed ? centroid : c.facing;
            wrong += dot(frontOf(m, t), out) <= 0;
        }
        EXPECT_EQ(wrong, 0) << c.name << ": triangles facing inward";
        EXPECT_EQ(m.normals.size(), m.positions.size());
        EXPECT_FALSE(m.skinned());
    }
}

TEST(Mesh, FilesAreReadWithTheirBonesAndRefusedWithAReason) {
    MeshData m;
    std::string error;
    // Without normals, the winding decides: counter-clockwise as seen from -z faces -z.
    ASSERT_TRUE(parseMesh(R"({"positions": [0, 0, 0, 1, 0, 0, 0, 1, 0], "indices": [0, 1, 2],
        "joints": [0, 0, 0, 0, 1, 0, 0, 0, 1, 2, 0, 0], "weights": [1, 0, 0, 0, 1, 0, 0, 0, 0.5, 0.5, 0, 0]})",
                          m, error))
        << error;
    EXPECT_TRUE(m.skinned());
    EXPECT_EQ(m.joints[2][1], 2);
    EXPECT_NEAR(m.normals[0].z, -1, 1e-5f);
    EXPECT_EQ(m.colors.size(), 3u) << "missing colours default to white";

    // Normals given: triangles are turned to face them.
    ASSERT_TRUE(
        parseMesh(R"({"positions": [0, 0, 0, 1, 0, 0, 0, 1, 0], "normals": [0, 0, 1, 0, 0, 1, 0, 0, 1],
        "indices": [0, 1, 2]})",
                  m, error));
    EXPECT_GT(dot(frontOf(m, 0), Vec3::forward()), 0);

    const std::pair<const char*, const char*> bad[] = {
        {"{", ""},
        {R"({"indices": [0, 1, 2]})", "positions"},
        {R"({"positions": [0, 0, 0, 1, 0, 0, 0, 1, 0], "indices": [0, 1, 3]})", "indices"},
        {R"({"positions": [0, 0, 0, 1, 0, 0, 0, 1, 0], "indices": [0, 1]})", "indices"},
        {R"({"positions": [0, 0, 0, 1, 0, 0, 0, 1, 0], "uvs": [0, 0], "indices": [0, 1, 2]})", "uvs"},
        {R"({"positions": [0, 0, 0, 1, 0, 0, 0, 1, 0], "normals": [0, 0, 1, 0, 0, 1, 0, 0, "x"], "indices": [0, 1, 2]})",
         "normals"},
        {R"({"positions": [0, 0, 0, 1, 0, 0, 0, 1, 0], "joints": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
            "indices": [0, 1, 2]})",
         "weights"},
        {R"({"positions": [0, 0, 0, 1, 0, 0, 0, 1, 0], "joints": [0, 0, 0, 0, 0, 0, 0, 0, 99, 0, 0, 0],
            "weights": [1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0], "indices": [0, 1, 2]})",
         "bone index"},
    };
    for (auto [text, mentions] : bad) {
        error.clear();
        EXPECT_FALSE(parseMesh(text, m, error)) << text;
        EXPECT_NE(error.find(mentions), std::string::npos) << text << " -> " << error;
    }
    EXPECT_FALSE(loadMesh("meshes/absent.json", m, error));
}

} // namespace
