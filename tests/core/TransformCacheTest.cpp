// Cached world placement: after every kind of change above a transform, its cached values must equal those
// of a freshly built chain with the same local values, and its version must move exactly when it moved.
#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vt;
using namespace vt::test;

namespace {

// A new chain with the same local values as the one ending at `leaf`; its transforms have never been read.
Transform& freshCopy(World& world, const Transform& leaf) {
    // Ancestors are put in at the front, so the list runs from the root down to the leaf and each
    // copy's parent exists before the copy is made.
    std::vector<const Transform*> chain;
    for (const Transform* t = &leaf; t; t = t->parent()) chain.insert(chain.begin(), t);
    Transform* parent = nullptr;
    for (const Transform* t : chain) {
        Transform& copy = world.createObject("copy", parent).transform();
        // Only local values are copied, and no world value is read while building, so what the
        // copy later reports is worked out from these alone.
        copy.setLocalPosition(t->localPosition());
        copy.setLocalRotation(t->localRotation());
        copy.setLocalScale(t->localScale());
        parent = &copy;
    }
    // The chain holds at least the leaf itself, so the pointer is never null here.
    return *parent;
}

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// Rotations are compared by where they send two axes, since a quaternion and its negative are the
// same turn but differ in each component. Each call adds another chain of copies to the world.
void expectMatchesFresh(World& world, const Transform& leaf) {
    const Transform& fresh = freshCopy(world, leaf);
    expectNear(leaf.position(), fresh.position());
    expectNear(leaf.rotation() * Vec3::forward(), fresh.rotation() * Vec3::forward());
    expectNear(leaf.rotation() * Vec3::up(), fresh.rotation() * Vec3::up());
    expectNear(leaf.lossyScale(), fresh.lossyScale());
    Mat4 a = leaf.localToWorld(), b = fresh.localToWorld();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-5f) << "matrix element " << i;
    expectNear(leaf.transformPoint({1, 2, 3}), fresh.transformPoint({1, 2, 3}));
}

// The leaf is not among the arguments, so a change can reach it only through something above it.
struct Change {
    const char* what;
    std::function<void(Transform& root, Transform& mid, Transform& other)> apply;
};

TEST(TransformCache, CachedPlacementFollowsEveryChangeAbove) {
    const std::vector<Change> changes = {
        {"root moves",
         [](Transform& root, Transform&, Transform&) {
             root.setPosition({4, -1, 2});
         }},
        {"root turns",
         [](Transform& root, Transform&, Transform&) {
             root.rotate({0, 90, 0});
         }},
        {"root scales",
         [](Transform& root, Transform&, Transform&) {
             root.setLocalScale({2, 1, 0.5f});
         }},
        {"middle turns",
         [](Transform&, Transform& mid, Transform&) {
             mid.setLocalEulerAngles({30, 0, 10});
         }},
        {"middle moves in world space",
         [](Transform&, Transform& mid, Transform&) {
             // Mid hangs under a root turned by 30 degrees, so a step along the world's z axis is
             // a different step in its local values.
             mid.translate({0, 0, 3}, Space::World);
         }},
        {"middle re-parented, keeping its place",
         [](Transform&, Transform& mid, Transform& other) { mid.setParent(&other, true); }},
        {"middle re-parented, keeping its local values",
         [](Transform&, Transform& mid, Transform& other) { mid.setParent(&other, false); }},
        {"middle taken to the root", [](Transform&, Transform& mid, Transform&) { mid.setParent(nullptr); }},
        {"new parent moves after the re-parenting",
         [](Transform&, Transform& mid, Transform& other) {
             mid.setParent(&other);
             (void)mid.position();
             // Reading mid just before this caches its placement under the new parent. The turn
             // must then make that fresh value stale again; without the read, the case would only
             // repeat the plain re-parenting.
             other.rotateAround({0, 0, 0}, {1, 0, 0}, 45);
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // A new world for each change, so none builds on the result of the one before.
        WorldFixture f;
        Transform& root = f.world.createObject("Root").transform();
        Transform& mid = f.world.createObject("Mid", &root).transform();
        Transform& leaf = f.world.createObject("Leaf", &mid).transform();
        Transform& other = f.world.createObject("Other").transform();
        root.setPosition({1, 2, 3});
        root.setEulerAngles({0, 30, 0});
        mid.setLocalPosition({0, 1, 2});
        leaf.setLocalPosition({0.5f, 0, 1});
        leaf.setLocalScale({1, 2, 1});
        other.setPosition({-3, 0, 5});
        // The other parent differs from the root in both position and scale, so re-parenting with
        // the local values kept has to move the leaf.
        other.setLocalScale({1.5f, 1.5f, 1.5f});
        // Read everything first, so that each value is cached before the change.
        expectMatchesFresh(f.world, leaf);
        uint64_t leafVersion = leaf.worldVersion();
        c.apply(root, mid, other);
        expectMatchesFresh(f.world, leaf);
        // The version changes even where mid is re-parented in place, so a new number means the
        // placement must be read again, not that it differs.
        EXPECT_NE(leaf.worldVersion(), leafVersion);
    }
}

TEST(TransformCache, VersionsMoveOnlyForWhatMoved) {
    WorldFixture f;
    Transform& root = f.world.createObject("Root").transform();
    Transform& child = f.world.createObject("Child", &root).transform();
    Transform& sibling = f.world.createObject("Sibling", &root).transform();
    Transform& apart = f.world.createObject("Apart").transform();
    // Versions are compared only with earlier ones of the same transform; their actual numbers do
    // not matter.
    uint64_t r = root.worldVersion(), c = child.worldVersion(), s = sibling.worldVersion(),
             a = apart.worldVersion();
    child.setLocalPosition({1, 0, 0});
    EXPECT_EQ(root.worldVersion(), r);
    EXPECT_EQ(sibling.worldVersion(), s);
    EXPECT_NE(child.worldVersion(), c);
    // Taken again because the child has just moved; the checks for no change below need its
    // present version.
    c = child.worldVersion();
    // Setting the values it already has is no move.
    child.setLocalPosition({1, 0, 0});
    root.setLocalRotation(root.localRotation());
    EXPECT_EQ(child.worldVersion(), c);
    EXPECT_EQ(root.worldVersion(), r);
    // A parent's move reaches every child, read or not since, and nothing outside.
    root.setPosition({0, 5, 0});
    // Nothing is read between the two moves, so the children are already out of date when the
    // second one comes, and it must still count.
    root.setPosition({0, 6, 0});
    EXPECT_NE(child.worldVersion(), c);
    EXPECT_NE(sibling.worldVersion(), s);
    EXPECT_EQ(apart.worldVersion(), a);
    // The child's local y is 0, so it must stand at the root's last height, 6, and not at the 5 of
    // the first move.
    EXPECT_FLOAT_EQ(child.position().y, 6);
}

} // namespace
