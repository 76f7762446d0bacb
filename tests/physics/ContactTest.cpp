// Trigger and collision events: once per pair and event, the right sides named in each contact point,
// exits when a collider goes away, and the layer collision matrix.
#include "PhysicsTestSupport.h"

namespace vt::test {

namespace {

using Contacts = PhysicsScene;

TEST_F(Contacts, TriggersReportEnteringAndLeavingOnceEach) {
    BoxCollider& zone = box("WaterTrigger", {0, 0, 0}, {2, 2, 2});
    zone.isTrigger = true;
    auto& zoneLog = zone.gameObject().addComponent<ContactRecorder>();
    Rigidbody& hero = body("Ninja", {-3, 0, 0}, 0, 0.4f);
    hero.useGravity = false;
    auto& heroLog = hero.gameObject().addComponent<ContactRecorder>();
    hero.setVelocity({5, 0, 0}); // through the zone in about 0.56 s
    step(60);
    EXPECT_EQ(zoneLog.events, (std::vector<std::string>{"enter:Ninja", "exit:Ninja"}));
    EXPECT_EQ(heroLog.events, (std::vector<std::string>{"enter:WaterTrigger", "exit:WaterTrigger"}));

    // A trigger with no body meets no fixed collider.
    BoxCollider& wall = box("Wall", {10, 0, 0}, {1, 1, 1});
    auto& wallLog = wall.gameObject().addComponent<ContactRecorder>();
    BoxCollider& ghost = box("Ghost", {10, 0, 0}, {1, 1, 1});
    ghost.isTrigger = true;
    step(3);
    EXPECT_TRUE(wallLog.events.empty());
}

TEST_F(Contacts, BodiesAsleepOnAFloorThatGoesOrMovesWakeUp) {
    BoxCollider& gone = box("Trapdoor", {0, -0.5f, 0}, {2, 1, 2});
    BoxCollider& moved = box("Lift", {10, -0.5f, 0}, {2, 1, 2});
    Rigidbody& a = body("OnTrapdoor", {0, 0.5f, 0});
    Rigidbody& b = body("OnLift", {10, 0.5f, 0});
    step(200);
    ASSERT_TRUE(a.isSleeping() && b.isSleeping());
    gone.setEnabled(false);
    moved.transform().setPosition({10, -2, 0});
    step(30);
    EXPECT_LT(a.transform().position().y, -0.5f);
    EXPECT_LT(b.transform().position().y, -0.5f);
}

TEST_F(Contacts, FastSmallBodiesHitThinWallsInsteadOfPassingThrough) {
    BoxCollider& wall = box("Guard", {0, 0, 10}, {4, 4, 0.1f});
    auto& wallLog = wall.gameObject().addComponent<ContactRecorder>();
    Rigidbody& arrow = body("Arrow", {0, 0, 0}, 0, 0.05f);
    arrow.useGravity = false;
    arrow.setVelocity({0, 0, 300}); // six metres a step
    step(5);
    EXPECT_EQ(wallLog.events, std::vector<std::string>{"hit:Arrow"});
    EXPECT_LT(arrow.transform().position().z, 10);
}

TEST_F(Contacts, FastBodiesWhoseCollidersSitOffTheirOriginHitThinWallsToo) {
    // Bullet sweeps a body of one convex shape at its origin by itself; these go through a compound.
    struct Case {
        const char* what;
        std::vector<Vec3> boxCentres;
    } cases[] = {{"a box ahead of its origin, as an arrow's", {{0, 0, 0.2f}}},
                 {"two boxes", {{0, 0, 0.3f}, {0, 0, -0.3f}}}};
    for (const auto& c : cases) {
        World w;
        w.addSystem<PhysicsWorld>();
        GameObject& wall = w.createObject("Guard");
        wall.transform().setPosition({0, 1, 10});
        wall.addComponent<BoxCollider>().size = {4, 4, 0.1f};
        auto& wallLog = wall.addComponent<ContactRecorder>();
        GameObject& shot = w.createObject("Arrow");
        shot.transform().setPosition({0, 1, 0});
        for (Vec3 centre : c.boxCentres) {
            auto& b = shot.addComponent<BoxCollider>();
            b.center = centre;
            b.size = {0.05f, 0.05f, 0.4f};
        }
        auto& arrow = shot.addComponent<Rigidbody>();
        arrow.useGravity = false;
        arrow.setVelocity({0, 0, 150}); // three metres a step
        for (int i = 0; i < 6; ++i) w.frame(w.time().fixedDeltaTime);
        EXPECT_EQ(wallLog.count("hit:Arrow"), 1) << c.what;
        EXPECT_LT(arrow.transform().position().z, 10) << c.what;
    }
}

TEST_F(Contacts, AFastBodySlidingAlongTheGroundIsNotHeldBack) {
    ground();
    GameObject& sled = object("Sled", {0, 0.2f, 0});
    auto& b = sled.addComponent<BoxCollider>();
    b.center = {0, 0, 0.3f};
    b.size = {0.4f, 0.4f, 0.4f};
    auto& rb = sled.addComponent<Rigidbody>();
    rb.useGravity = false;
    rb.setVelocity({0, 0, 100});
    step(5);
    EXPECT_GT(sled.transform().position().z, 8);
}

TEST_F(Contacts, DisablingOrDestroyingAColliderGivesItsExits) {
    BoxCollider& zone = box("Climb", {0, 0, 0}, {4, 4, 4});
    zone.isTrigger = true;
    Rigidbody& hero = body("Ninja", {0, 0, 0}, 0, 0.4f);
    hero.isKinematic = true;
    auto& heroLog = hero.gameObject().addComponent<ContactRecorder>();
    step(2);
    ASSERT_EQ(heroLog.events, (std::vector<std::string>{"enter:Climb"}));
    zone.setEnabled(false);
    EXPECT_EQ(heroLog.count("exit:Climb"), 1);
    zone.setEnabled(true);
    step(2);
    EXPECT_EQ(heroLog.count("enter:Climb"), 2);
    world.destroy(&zone.gameObject());
    step(2);
    EXPECT_EQ(heroLog.events,
              (std::vector<std::string>{"enter:Climb", "exit:Climb", "enter:Climb", "exit:Climb"}));
}

TEST_F(Contacts, CollisionNamesThisAndTheOtherColliderFromEachSide) {
    BoxCollider& floor = ground();
    auto& floorLog = floor.gameObject().addComponent<ContactRecorder>();
    // A guard body whose weapon is a collider on a child object, below its own box.
    Rigidbody& guard = body("Guard", {0, 2, 0});
    GameObject& weapon = object("Sword", {0, 1.2f, 0}, 0, &guard.transform());
    weapon.tag = "Weapon";
    auto& blade = weapon.addComponent<BoxCollider>();
    blade.size = {0.2f, 0.4f, 0.2f};
    auto& guardLog = guard.gameObject().addComponent<ContactRecorder>();
    auto& bladeLog = weapon.addComponent<ContactRecorder>();
    guard.setFreezeRotation(true); // balanced on its blade
    step(60);

    ASSERT_EQ(floorLog.events, std::vector<std::string>{"hit:Guard"});
    const Collision& seenByFloor = floorLog.lastCollision;
    EXPECT_EQ(seenByFloor.collider, &blade);
    EXPECT_EQ(seenByFloor.rigidbody, &guard);
    EXPECT_EQ(seenByFloor.transform, &guard.transform());
    ASSERT_FALSE(seenByFloor.contacts.empty());
    for (const ContactPoint& p : seenByFloor.contacts) {
        EXPECT_EQ(p.thisCollider, &floor);
        EXPECT_EQ(p.otherCollider, &blade);
        EXPECT_NEAR(p.normal.y, -1, 1e-3f); // from the blade towards the floor
        EXPECT_NEAR(p.point.y, 0, 0.05f);
    }
    EXPECT_LT(seenByFloor.relativeVelocity.y, -1); // the guard was falling onto it

    // The body's object and the collider's own object both hear of it, once.
    for (ContactRecorder* log : {&guardLog, &bladeLog}) {
        EXPECT_EQ(log->count("hit:Ground"), 1);
        ASSERT_FALSE(log->lastCollision.contacts.empty());
        EXPECT_EQ(log->lastCollision.contacts[0].thisCollider, &blade);
        EXPECT_EQ(log->lastCollision.contacts[0].otherCollider, &floor);
        EXPECT_NEAR(log->lastCollision.contacts[0].normal.y, 1, 1e-3f);
        EXPECT_EQ(log->lastCollision.rigidbody, nullptr);
        EXPECT_EQ(log->lastCollision.transform, &floor.transform());
    }
    // The debug outlines show both shapes of the guard and the floor, and the contact points.
    std::vector<DebugLine> lines;
    physics.debugLines(lines);
    size_t contactLines =
        std::count_if(lines.begin(), lines.end(), [](const DebugLine& l) { return l.color.g < 0.5f; });
    EXPECT_EQ(lines.size() - contactLines, 3 * 36u); // three boxes of twelve triangles
    EXPECT_GE(contactLines, 4u * seenByFloor.contacts.size());
    // Resting on the blade, the guard's own box never touched the floor.
    EXPECT_NEAR(guard.transform().position().y, 0.2f + 0.8f, 0.05f);
}

TEST_F(Contacts, IgnoredLayerPairsPassThroughFromTheNextStep) {
    ground(9);
    EXPECT_FALSE(physics.getIgnoreLayerCollision(8, 9));
    Rigidbody& a = body("OnLayer8", {0, 0.5f, 0}, 8);
    auto& aLog = a.gameObject().addComponent<ContactRecorder>();
    step(200); // long enough to fall asleep on the ground
    EXPECT_TRUE(a.isSleeping());
    EXPECT_NEAR(a.transform().position().y, 0.5f, 0.03f);
    EXPECT_EQ(aLog.count("hit:Ground"), 1);

    physics.ignoreLayerCollision(8, 9);
    EXPECT_TRUE(physics.getIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(physics.collisionMask(8).contains(9));
    step(1);
    EXPECT_EQ(aLog.count("unhit:Ground"), 1);
    step(40);
    EXPECT_LT(a.transform().position().y, -1);

    // Layer 8 with itself: two bodies dropped onto each other, then the same after the layer ignores itself.
    auto stackHeight = [&](const char* name) {
        box(name, {30, -0.5f, 0}, {4, 1, 4}, 0);
        Rigidbody& low = body(std::string(name) + "Low", {30, 0.5f, 0}, 8);
        Rigidbody& high = body(std::string(name) + "High", {30, 2.0f, 0}, 8);
        step(50);
        float h = high.transform().position().y;
        world.destroy(&low.gameObject());
        world.destroy(&high.gameObject());
        step(1);
        return h;
    };
    EXPECT_NEAR(stackHeight("Floor1"), 1.5f, 0.05f);
    physics.ignoreLayerCollision(8, 8);
    EXPECT_NEAR(stackHeight("Floor2"), 0.5f, 0.05f);
    physics.ignoreLayerCollision(8, 8, false);
    EXPECT_FALSE(physics.getIgnoreLayerCollision(8, 8));
}

} // namespace
} // namespace vt::test
