// What the physics picks up between steps: fixed colliders teleported or carried by a moving parent,
// kinematic bodies moved by code; and what it leaves alone: a fixed collider that has not moved is not
// read again until markChanged says its fields changed.
#include "PhysicsTestSupport.h"

namespace vt::test {

namespace {

using Sync = PhysicsScene;

// The x of the first surface a ray down the z axis at height 0.5 meets, or a large value for a miss.
float hitZ(PhysicsWorld& physics, float x) {
    RaycastHit hit;
    if (!physics.raycast({x, 0.5f, -20}, {0, 0, 1}, hit, 100)) return 1e9f;
    return hit.point.z;
}

TEST_F(Sync, MovedFixedCollidersAndKinematicBodiesAreFoundWhereTheyAreNow) {
    BoxCollider& wall = box("Wall", {0, 0.5f, 0}, {2, 2, 2});
    GameObject& carrier = object("Carrier", {5, 0, 0});
    BoxCollider& carried =
        object("Carried", {5, 0.5f, 0}, 0, &carrier.transform()).addComponent<BoxCollider>();
    carried.size = {2, 2, 2};
    Rigidbody& mover = body("Mover", {-5, 0.5f, 0});
    mover.isKinematic = true;
    step(2);
    EXPECT_NEAR(hitZ(physics, 0), -1, 1e-3f);
    EXPECT_NEAR(hitZ(physics, 5), -1, 1e-3f);
    EXPECT_NEAR(hitZ(physics, -5), -0.5f, 1e-3f);

    wall.transform().setPosition({0, 0.5f, 6});  // teleported
    carrier.transform().setPosition({5, 0, -4}); // moves what it carries
    mover.transform().setPosition({-5, 0.5f, 3});
    step(1);
    EXPECT_NEAR(hitZ(physics, 0), 5, 1e-3f);
    EXPECT_NEAR(hitZ(physics, 5), -5, 1e-3f);
    EXPECT_NEAR(hitZ(physics, -5), 2.5f, 1e-3f);
}

TEST_F(Sync, AFixedColliderThatStandsStillIsReadAgainOnlyAfterMarkChanged) {
    BoxCollider& wall = box("Wall", {0, 0.5f, 0}, {2, 2, 2});
    step(1);
    EXPECT_NEAR(hitZ(physics, 0), -1, 1e-3f);
    wall.size = {2, 2, 6};
    step(3);
    EXPECT_NEAR(hitZ(physics, 0), -1, 1e-3f);
    wall.markChanged();
    step(1);
    EXPECT_NEAR(hitZ(physics, 0), -3, 1e-3f);
    // A move reads the fields too.
    wall.size = {2, 2, 2};
    wall.transform().setPosition({0, 0.5f, 1});
    step(1);
    EXPECT_NEAR(hitZ(physics, 0), 0, 1e-3f);
}

} // namespace

} // namespace vt::test
