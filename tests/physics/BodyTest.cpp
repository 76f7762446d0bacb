// Rigid bodies: gravity on and off, frozen rotation, kinematic toggling and pushing, forces, bad input, and
// the static geometry the navigation mesh is built from.
#include "PhysicsTestSupport.h"

#include "platform/core/Data.h"

#include <cmath>
#include <limits>

namespace vt::test {

namespace {

using Bodies = PhysicsScene;

// One second is enough to compare three bodies started at the same height: one falling with a
// collider, one with gravity off and one with no collider, which must drop exactly as the first
// does.
TEST_F(Bodies, GravityFallsAndCanBeSwitchedOffOrChanged) {
    Rigidbody& falling = body("Falling", {0, 10, 0});
    Rigidbody& floating = body("Floating", {5, 10, 0});
    floating.useGravity = false;
    floating.setVelocity({1, 0, 0});
    Rigidbody& bare = object("NoCollider", {-5, 10, 0}).addComponent<Rigidbody>();
    step(50); // one second
    EXPECT_NEAR(bare.transform().position().y, falling.transform().position().y, 1e-4f);
    // Semi-implicit Euler over 50 steps of 0.02 s: 9.81 * 0.02^2 * (1 + ... + 50).
    EXPECT_NEAR(falling.transform().position().y, 10 - 9.81f * 0.0004f * 1275, 1e-3f);
    // Speed after 50 steps of 0.02 s is 9.81 m/s whichever is updated first, velocity or position.
    // The position check above is what tells them apart: velocity first gives a fall of about
    // 5.003 m, position first about 4.807 m, and the continuous formula 4.905 m.
    EXPECT_NEAR(falling.velocity().y, -9.81f, 1e-3f);
    EXPECT_NEAR(floating.transform().position().y, 10, 1e-5f);
    EXPECT_NEAR(floating.transform().position().x, 6, 1e-4f);

    // Switching gravity off doesn't stop a body already moving, so the falling one also has its
    // velocity cleared; otherwise it would drift on at 9.81 m/s and the height check would fail.
    floating.useGravity = true;
    physics.setGravity({0, 0, 0});
    falling.setVelocity({});
    Vec3 before = falling.transform().position();
    step(10);
    EXPECT_NEAR(falling.transform().position().y, before.y, 1e-5f);
    EXPECT_EQ(physics.gravity(), Vec3{});
}

TEST_F(Bodies, FrozenRotationStaysPutUnderTorqueAndOffCentreHits) {
    ground();
    Rigidbody& free = body("Free", {0, 3, 0});
    Rigidbody& frozen = body("Frozen", {5, 3, 0});
    frozen.setFreezeRotation(true);
    EXPECT_TRUE(frozen.freezeRotation());
    // Both bodies get the same tilt and spin, so any difference afterwards comes from the freeze.
    // The spin is set after freezing, so the frozen body has to ignore it as well as the torque
    // from landing.
    for (Rigidbody* rb : {&free, &frozen}) {
        rb->transform().setEulerAngles({0, 0, 30}); // lands on an edge
        rb->setAngularVelocity({0, 0, 3});
    }
    // One starting rotation serves both comparisons because the two bodies were tilted alike.
    Quat start = frozen.transform().rotation();
    step(100);
    EXPECT_LT(angleBetween(frozen.transform().rotation(), start), 0.01f);
    EXPECT_GT(angleBetween(free.transform().rotation(), start), 10.0f);
    // The hero's set-up: a capsule raised so that the object's origin is at its feet, rotation frozen.
    GameObject& hero = object("Ninja", {-5, 2, 0});
    auto& capsule = hero.addComponent<CapsuleCollider>();
    // The lowest point is 0.9 - 1.8 / 2 = 0 above the object's origin, so a hero standing on the
    // ground has y = 0, not half his height. Changing the height without the centre breaks the
    // resting height expected below.
    capsule.center = {0, 0.9f, 0};
    capsule.height = 1.8f;
    capsule.radius = 0.3f;
    auto& heroBody = hero.addComponent<Rigidbody>();
    heroBody.mass = 3;
    heroBody.setFreezeRotation(true);
    heroBody.setVelocity({0.5f, 0, 0});
    step(100);
    EXPECT_NEAR(hero.transform().position().y, 0, 0.03f);
    EXPECT_LT(angleBetween(hero.transform().rotation(), Quat{}), 0.01f);
    // Frozen on one axis only: the body still turns about the others.
    Rigidbody& yOnly = body("YOnly", {10, 3, 0});
    // No gravity and no angular drag leave nothing else to change the spin: x must keep its 1
    // while the frozen y loses its 2.
    yOnly.useGravity = false;
    yOnly.freezeRotationY = true;
    yOnly.angularDrag = 0;
    yOnly.setAngularVelocity({1, 2, 0});
    step(10);
    EXPECT_NEAR(yOnly.angularVelocity().y, 0, 1e-5f);
    EXPECT_NEAR(yOnly.angularVelocity().x, 1, 1e-3f);
}

TEST_F(Bodies, KinematicBodiesStayWhereTheyAreAndPushOthers) {
    ground();
    Rigidbody& hero = body("Ninja", {0, 5, 0});
    step(20);
    hero.isKinematic = true;
    step(1);
    Vec3 held = hero.transform().position();
    step(30);
    EXPECT_EQ(hero.transform().position(), held);
    EXPECT_EQ(hero.velocity(), Vec3{});
    // Forces on a kinematic body do nothing.
    hero.addForce({0, 1000, 0}, ForceMode::Impulse);
    step(5);
    EXPECT_EQ(hero.transform().position(), held);
    // Code moves it; back to dynamic it falls from the new place.
    hero.transform().setPosition({0, 3, 0});
    step(2);
    EXPECT_EQ(hero.transform().position(), (Vec3{0, 3, 0}));
    hero.isKinematic = false;
    step(50);
    EXPECT_NEAR(hero.transform().position().y, 0.5f, 0.03f);

    // A passive limb (kinematic, its collider a trigger) that turns solid and dynamic falls, as a ragdoll's
    // bones do, whichever of the two changes comes first, and keeps the velocity it was launched with.
    for (int solidFirst = 0; solidFirst < 2; ++solidFirst) {
        const float x = -8 - 4.0f * solidFirst;
        Rigidbody& limb = body("Limb", {x, 6, 0});
        auto& shape = *limb.gameObject().getComponent<BoxCollider>();
        limb.isKinematic = true;
        shape.isTrigger = true;
        step(2);
        if (solidFirst) {
            shape.isTrigger = false;
            step(2);
        }
        limb.isKinematic = false;
        shape.isTrigger = false;
        limb.setVelocity({-2, 0, 0});
        step(100);
        EXPECT_NEAR(limb.transform().position().y, 0.5f, 0.03f) << solidFirst;
        EXPECT_LT(limb.transform().position().x, x - 1.5f) << solidFirst;
    }

    // A kinematic paddle moved a little each step shoves a resting crate aside.
    Rigidbody& crate = body("Crate", {5, 0.5f, 0});
    Rigidbody& paddle = body("Paddle", {3, 0.5f, 0});
    paddle.isKinematic = true;
    step(5);
    for (int i = 0; i < 50; ++i) {
        paddle.movePosition(paddle.transform().position() + Vec3{0.05f, 0, 0});
        step();
    }
    EXPECT_NEAR(paddle.transform().position().x, 5.5f, 1e-4f);
    EXPECT_GT(crate.transform().position().x, 6.3f);
}

TEST_F(Bodies, ForceModesAndContinuousForces) {
    struct Case {
        ForceMode mode;
        float expectedSpeed; // after one step of 0.02 s, mass 2
    };
    // With a push of 10, mass 2 and a step of 0.02 s the speeds are 0.1, 0.2, 5 and 10. Force and
    // Impulse divide by mass, while Force and Acceleration are scaled by the step, so no two modes
    // can be mixed up unnoticed.
    const Case cases[] = {{ForceMode::Force, 10 * 0.02f / 2},
                          {ForceMode::Acceleration, 10 * 0.02f},
                          {ForceMode::Impulse, 10 / 2.0f},
                          {ForceMode::VelocityChange, 10}};
    float x = 0;
    for (const auto& c : cases) {
        // Bodies from earlier cases stay in the world, so each new one starts 5 m further along x.
        Rigidbody& rb = body("Pushed" + std::to_string(static_cast<int>(c.mode)), {x += 5, 0, 0});
        rb.useGravity = false;
        rb.mass = 2;
        step();
        rb.addForce({10, 0, 0}, c.mode);
        step();
        EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
    }
    // A force in the body's own axes every step, as a thrown arrow flies.
    Rigidbody& arrow = body("Arrow", {0, 20, 0});
    arrow.useGravity = false;
    arrow.transform().setEulerAngles({0, 90, 0}); // its forward is the world's +x
    // Set once, this acts on each step without another call. The speed expected is 100 * 0.02 * 10
    // = 20, which takes the body's mass as 1.
    arrow.constantRelativeForce = {0, 0, 100};
    step(10);
    EXPECT_NEAR(arrow.velocity().x, 100 * 0.02f * 10, 1e-3f);
    EXPECT_NEAR(arrow.velocity().z, 0, 1e-3f);
    // Drag slows a coasting body, and more drag slows it more.
    Rigidbody& slow = body("Slow", {0, 40, 0});
    Rigidbody& slower = body("Slower", {10, 40, 0});
    for (Rigidbody* rb : {&slow, &slower}) {
        rb->useGravity = false;
        rb->setVelocity({4, 0, 0});
    }
    slow.drag = 1;
    slower.drag = 5;
    step(50);
    // Each step divides the speed by 1 + drag * 0.02, giving about 1.486 here. Multiplying by 1 -
    // drag * 0.02 instead would give about 1.457, outside the tolerance. With drag 5 the same rule
    // leaves about 0.03.
    EXPECT_NEAR(slow.velocity().x, 4 * std::pow(1 / 1.02f, 50.0f), 0.01f);
    EXPECT_LT(slower.velocity().x, slow.velocity().x / 4);
}

TEST_F(Bodies, BadInputIsReportedOnceAndTheSimulationGoesOn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ground();
    BoxCollider& flat = box("FlatBox", {20, 1, 0}, {2, 0, -1});
    auto& ball = object("BadBall", {30, 1, 0}).addComponent<SphereCollider>();
    ball.radius = nan;
    auto& empty = object("EmptyMesh", {40, 1, 0}).addComponent<MeshCollider>();
    Rigidbody& rb = body("Runner", {0, 3, 0});
    // Refused calls must leave the body as it was: Runner still drops from y = 3 and lands like
    // any other crate.
    rb.setVelocity({nan, 0, 0});
    rb.addForce({inf, 0, 0});
    rb.setPosition({0, inf, 0});
    Rigidbody& teleported = body("Teleported", {5, 3, 0});
    // Teleported has been simulated for two steps before it is handed a bad rotation, so this
    // covers a body already in motion.
    step(2);
    teleported.transform().setRotation({nan, 0, 0, 1});
    Rigidbody& weightless = body("Weightless", {-5, 3, 0});
    weightless.mass = -3;
    step(60);

    for (const char* line :
         {"FlatBox: BoxCollider.size is (2.000000, 0.000000, -1.000000)",
          "BadBall: SphereCollider.radius is nan", "EmptyMesh: MeshCollider has no triangles",
          "Runner: Rigidbody.setVelocity refused", "Runner: Rigidbody.addForce refused",
          "Runner: Rigidbody.setPosition refused", "Transform: refused a non-finite rotation for Teleported",
          "Weightless: Rigidbody.mass -3"})
        EXPECT_TRUE(Log::contains(line)) << line;
    int flatLines = 0;
    for (const auto& l : Log::captured()) flatLines += l.find("FlatBox") != std::string::npos;
    EXPECT_EQ(flatLines, 1); // once, not once per step
    // Everything still simulates and answers.
    EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(teleported.transform().position().y, 0.5f, 0.03f);
    EXPECT_TRUE(std::isfinite(teleported.transform().rotation().x));
    EXPECT_NEAR(weightless.transform().position().y, 0.5f, 0.03f);
    // A side of zero is given a thickness of 0.001 instead of collapsing.
    EXPECT_NEAR(flat.bounds().size().y, 0.001f, 1e-6f);
    EXPECT_TRUE(physics.raycast({30, 5, 0}, {0, -1, 0}));
    RaycastHit hit;
    // A direction of zero length and a negative radius are refused as queries: they report no hit
    // and leave a log line.
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(physics.sphereCast({0, 5, 0}, -1, {0, -1, 0}, hit));
    EXPECT_TRUE(Log::contains("raycast refused"));
    EXPECT_TRUE(empty.bounds().size() == Vec3{});
}

TEST_F(Bodies, StaticGeometryListsFixedSolidsOnly) {
    box("Wall", {0, 1, 0}, {2, 2, 2});
    BoxCollider& zone = box("Zone", {5, 0, 0}, {1, 1, 1});
    zone.isTrigger = true;
    body("Crate", {10, 0, 0});
    // A kinematic body counts as fixed here, so the gate is expected in the list while the dynamic
    // crate and the trigger zone are not.
    Rigidbody& gate = body("Gate", {15, 0, 0});
    gate.isKinematic = true;
    auto& mesh = object("Ramp", {20, 0, 0}).addComponent<MeshCollider>();
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}};
    mesh.triangles = {0, 1, 2, 0, 2, 7}; // the second refers to a vertex that is not there
    mesh.transform().setLocalScale({2, 2, 2});

    std::vector<Vec3> verts;
    std::vector<int> indices;
    collectStaticGeometry(world, verts, indices);
    ASSERT_EQ(indices.size(), (12 + 12 + 1) * 3u); // wall, gate, one ramp triangle
    Bounds all{verts[0], {}};
    // Going through the indices measures the points that triangles really use. The far edge is the
    // ramp's: 20 + 1 * 2 = 22, so local scale must be applied; unscaled it would be 21.
    for (int i : indices) all.encapsulate(verts[i]);
    EXPECT_NEAR(all.min().x, -1, 1e-4f);
    EXPECT_NEAR(all.max().x, 22, 1e-4f);
    EXPECT_NEAR(all.max().y, 2, 1e-4f);
    // Each box face is wound so that its normal points out of the box.
    Vec3 a = verts[indices[0]], b = verts[indices[1]], c = verts[indices[2]];
    // Taking the wall's centre from the triangle's centre gives a direction pointing outwards.
    // This relies on the wall, created first, also being first in the list.
    Vec3 n = cross(b - a, c - a);
    Vec3 centre = (a + b + c) / 3.0f - Vec3{0, 1, 0};
    EXPECT_LT(dot(n, centre), 0); // counter-clockwise from outside in the game's left-handed axes

    // The ramp collides where its triangle is.
    RaycastHit hit;
    // In the ramp's own units the ray passes x = 0.25, z = 0.1, inside the valid triangle, so the
    // broken second triangle must not stop the first from colliding.
    ASSERT_TRUE(physics.raycast({20.5f, 5, 0.2f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, &mesh);
}

TEST_F(Bodies, ScenesSetTheFieldsAndCopiesSimulateOnTheirOwn) {
    Document doc = Document::parse(R"({"objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "layer": 9,
         "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
        {"name": "Arrow", "position": [0, 5, 0],
         "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.1, "height": 1, "direction": 2}},
                        {"type": "Rigidbody", "fields": {"mass": 0.2, "useGravity": false, "drag": 0.5,
                                                         "freezeRotationX": true, "isKinematic": true}}]}]})");
    ASSERT_TRUE(world.buildFromData(doc.root(), "physics-test.json"));
    GameObject* arrow = world.find("Arrow");
    ASSERT_NE(arrow, nullptr);
    auto* rb = arrow->getComponent<Rigidbody>();
    auto* capsule = arrow->getComponent<CapsuleCollider>();
    ASSERT_TRUE(rb && capsule);
    EXPECT_FLOAT_EQ(rb->mass, 0.2f);
    EXPECT_TRUE(rb->isKinematic && rb->freezeRotationX && !rb->useGravity);
    // Direction 2 lays the capsule along z: its full height of 1 shows there, and twice the
    // radius, 0.2, across x.
    EXPECT_NEAR(capsule->bounds().size().z, 1, 1e-5f);
    EXPECT_NEAR(capsule->bounds().size().x, 0.2f, 1e-5f);

    GameObject* copy = world.instantiate(*arrow, {3, 5, 0}, Quat{});
    auto* copyBody = copy->getComponent<Rigidbody>();
    // These changes are made to the copy alone; the original must stay kinematic and hang at y = 5
    // while the copy falls.
    copyBody->isKinematic = false;
    copyBody->useGravity = true;
    step(100);
    EXPECT_NEAR(arrow->transform().position().y, 5, 1e-5f);
    EXPECT_NEAR(copy->transform().position().y, 0.1f, 0.03f); // lying on its side on the floor
    RaycastHit hit;
    // The floor is on layer 9, so a mask of layer 0 keeps it from answering if the ray should miss
    // the thin arrow.
    ASSERT_TRUE(physics.raycast({3, 3, 0}, {0, -1, 0}, hit, 10, LayerMask::only(0)));
    EXPECT_EQ(hit.collider, copy->getComponent<CapsuleCollider>());
}

// A plain test with its own World, to which no physics system is added. The velocity set is still
// read back, but nothing moves the object.
TEST(PhysicsAbsent, ComponentsWithoutAPhysicsWorldLogOnceAndDoNothing) {
    Log::setEcho(false);
    Log::clearCapture();
    World world;
    GameObject& g = world.createObject("Lonely");
    g.addComponent<BoxCollider>();
    Rigidbody& rb = g.addComponent<Rigidbody>();
    rb.setVelocity({1, 2, 3});
    rb.addForce({0, 10, 0});
    for (int i = 0; i < 5; ++i) world.frame(0.02f);
    EXPECT_EQ(rb.velocity(), (Vec3{1, 2, 3}));
    EXPECT_EQ(g.transform().position(), Vec3{});
    // Five frames with two physics components may leave one line at most, so a warning repeated
    // per frame or per component fails. The capture is cleared at the start so that other tests'
    // lines don't count.
    EXPECT_LE(Log::captured().size(), 1u);
}

} // namespace
} // namespace vt::test
