// Ray, line, sphere and capsule casts: exact distances, the collider reported, layer masks and triggers.
#include "PhysicsTestSupport.h"

namespace vt::test {

namespace {

class Casts : public PhysicsScene {
protected:
    void SetUp() override {
        near8 = &box("Near8", {0, 0, 5}, {2, 2, 2}, 8);     // front face at z = 4
        far9 = &box("Far9", {0, 0, 10}, {2, 2, 2}, 9);      // front face at z = 9
        trigger = &box("Trigger", {0, 0, 2}, {1, 1, 1}, 0); // front face at z = 1.5
        trigger->isTrigger = true;
        sphere =
            &object("Ball", {5, 0, 0}, 9).addComponent<SphereCollider>(); // radius 0.5, near side x = 4.5
    }
    BoxCollider* near8 = nullptr;
    BoxCollider* far9 = nullptr;
    BoxCollider* trigger = nullptr;
    SphereCollider* sphere = nullptr;
};

struct CastCase {
    const char* what;
    LayerMask mask;
    TriggerMode triggers;
    const char* expected; // null: no hit
    float distance;
};

TEST_F(Casts, EachCastFindsTheNearestColliderItsMaskAndTriggerModeAllow) {
    const CastCase cases[] = {
        {"all layers", LayerMask::all(), TriggerMode::Ignore, "Near8", 4.0f},
        {"layer 9 only", LayerMask::only(9), TriggerMode::Ignore, "Far9", 9.0f},
        {"layers 8 and 9", {(1u << 8) | (1u << 9)}, TriggerMode::Ignore, "Near8", 4.0f},
        {"nothing there", LayerMask::only(3), TriggerMode::Ignore, nullptr, 0},
        {"triggers seen", LayerMask::all(), TriggerMode::Collide, "Trigger", 1.5f},
        {"layer 9 without 8", {~(1u << 8)}, TriggerMode::Ignore, "Far9", 9.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit ray, sphereHit, capsule, line;
        bool r = physics.raycast({0, 0, 0}, {0, 0, 1}, ray, 100, c.mask, c.triggers);
        bool s = physics.sphereCast({0, 0, 0}, 0.25f, {0, 0, 1}, sphereHit, 100, c.mask, c.triggers);
        bool k = physics.capsuleCast({0, -0.3f, 0}, {0, 0.3f, 0}, 0.25f, {0, 0, 1}, capsule, 100, c.mask,
                                     c.triggers);
        bool l = physics.linecast({0, 0, 0}, {0, 0, 20}, line, c.mask, c.triggers);
        ASSERT_EQ(r, c.expected != nullptr);
        ASSERT_EQ(s, r);
        ASSERT_EQ(k, r);
        ASSERT_EQ(l, r);
        if (!r) continue;
        EXPECT_EQ(ray.collider->gameObject().name, c.expected);
        EXPECT_EQ(sphereHit.collider->gameObject().name, c.expected);
        EXPECT_EQ(capsule.collider->gameObject().name, c.expected);
        EXPECT_EQ(line.collider->gameObject().name, c.expected);
        EXPECT_NEAR(ray.distance, c.distance, 1e-4f);
        EXPECT_NEAR(line.distance, c.distance, 1e-4f);
        // The swept shapes stop a radius short of the face.
        EXPECT_NEAR(sphereHit.distance, c.distance - 0.25f, 2e-3f);
        EXPECT_NEAR(capsule.distance, c.distance - 0.25f, 2e-3f);
        EXPECT_NEAR(ray.point.z, c.distance, 1e-4f);
        EXPECT_NEAR(sphereHit.point.z, c.distance, 2e-3f);
        EXPECT_NEAR(ray.normal.z, -1, 1e-4f);
        EXPECT_NEAR(sphereHit.normal.z, -1, 1e-3f);
        EXPECT_EQ(ray.transform, &ray.collider->transform());
        EXPECT_EQ(ray.rigidbody, nullptr);
    }
}

TEST_F(Casts, RangeLimitsAndRaysStartingInsideAShape) {
    RaycastHit hit;
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit, 3.99f));
    EXPECT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit, 4.01f));
    EXPECT_FALSE(physics.linecast({0, 0, 0}, {0, 0, 3.9f}, hit));
    // From inside the near box the ray passes out of it and meets the far one.
    ASSERT_TRUE(physics.raycast({0, 0, 5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, far9);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    // The hero's ground probe starts inside his own capsule and finds the floor below it.
    auto& capsule = object("Ninja", {40, 1, 0}).addComponent<CapsuleCollider>();
    capsule.center = {0, 0.9f, 0};
    auto& floor = box("Floor", {40, -0.5f, 0}, {4, 1, 4});
    for (Vec3 origin : {Vec3{40, 1.9f, 0}, Vec3{40, 1.0f, 0}}) {
        ASSERT_TRUE(physics.raycast(origin, {0, -1, 0}, hit, 5));
        EXPECT_EQ(hit.collider, &floor);
        EXPECT_NEAR(hit.distance, origin.y, 1e-4f);
        ASSERT_TRUE(physics.sphereCast(origin, 0.2f, {0, -1, 0}, hit, 5));
        EXPECT_EQ(hit.collider, &floor);
    }
    // A sphere, sideways, with an unnormalised direction.
    ASSERT_TRUE(physics.raycast({0, 0, 0}, {7, 0, 0}, hit));
    EXPECT_EQ(hit.collider, sphere);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-4f);
}

TEST_F(Casts, RaycastAllListsEveryHitNearestFirst) {
    auto hits = physics.raycastAll({0, 0, -1}, {0, 0, 1}, 100, LayerMask::all(), TriggerMode::Collide);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, trigger);
    EXPECT_EQ(hits[1].collider, near8);
    EXPECT_EQ(hits[2].collider, far9);
    EXPECT_NEAR(hits[2].distance, 10.0f, 1e-4f);
}

TEST_F(Casts, ScaledRotatedAndCarriedColliders) {
    // A box turned 90 degrees about y (its own x now points along the world's -z) and stretched along its
    // own x: 6 deep along the world's z.
    BoxCollider& turned = box("Turned", {20, 0, 0}, {1, 1, 1}, 2);
    turned.transform().setEulerAngles({0, 90, 0});
    turned.transform().setLocalScale({6, 1, 1});
    turned.center = {0.5f, 0, 0}; // shifts it 3 world units towards -z: it spans z from -6 to 0
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({20, 0, -10}, {0, 0, 1}, hit, 100, LayerMask::only(2)));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    Bounds b = turned.bounds();
    EXPECT_NEAR(b.min().z, -6.0f, 1e-4f);
    EXPECT_NEAR(b.max().z, 0.0f, 1e-4f);
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-4f);

    // A collider on a child object moves with its parent's body and reports both.
    Rigidbody& rb = body("Carrier", {-20, 0, 0}, 4);
    rb.isKinematic = true;
    GameObject& part = object("Part", {-20, 0, 3}, 4, &rb.transform());
    auto& partBox = part.addComponent<BoxCollider>();
    step();
    ASSERT_TRUE(physics.raycast({-20, 0, 10}, {0, 0, -1}, hit, 100, LayerMask::only(4)));
    EXPECT_EQ(hit.collider, &partBox);
    EXPECT_EQ(hit.rigidbody, &rb);
    EXPECT_EQ(hit.transform, &rb.transform());
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
}

TEST_F(Casts, OverlapAndCheckSphere) {
    EXPECT_TRUE(physics.checkSphere({0, 0, 3.8f}, 0.5f));
    EXPECT_FALSE(physics.checkSphere({0, 0, 3.8f}, 0.5f, LayerMask::only(9)));
    EXPECT_FALSE(physics.checkSphere({0, 0, 7}, 0.5f));
    auto found = physics.overlapSphere({0, 0, 2}, 0.6f, LayerMask::all(), TriggerMode::Collide);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], trigger);
    EXPECT_TRUE(physics.overlapSphere({0, 0, 2}, 0.6f).empty());
}

} // namespace
} // namespace vt::test
