// A renderer's cached draw placement follows its object and every change above it.
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

namespace {

void expectMatrix(const vt::Mat4& a, const vt::Mat4& b) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-5f) << "element " << i;
}

TEST(Placement, FollowsEveryChangeAbove) {
    vt::World world;
    vt::GameObject& parent = world.createObject("Parent");
    vt::GameObject& child = world.createObject("Child", &parent.transform());
    auto& r = child.addComponent<vt::MeshRenderer>();
    child.transform().setLocalPosition({1, 0, 0});
    expectMatrix(r.placement().model, child.transform().localToWorld());
    vt::Mat4 before = r.placement().model;

    parent.transform().setPosition({0, 3, 0});
    parent.transform().setLocalScale({2, 2, 4});
    parent.transform().rotate({0, 90, 0});
    expectMatrix(r.placement().model, child.transform().localToWorld());
    // Normals turn with the rotation and shrink by the scale: x, scaled by 2, comes out halved and on -z.
    vt::Vec3 n = r.placement().normal.transformPoint({1, 0, 0});
    EXPECT_NEAR(n.x, 0, 1e-5f);
    EXPECT_NEAR(n.z, -0.5f, 1e-5f);
    EXPECT_NE(r.placement().model.m[13], before.m[13]);
}

} // namespace
