// Colliders: the shapes that the simulation, the casts and the trigger volumes see, and the plain records
// that contacts and casts report.
#pragma once

#include "platform/core/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace vt {

class Rigidbody;
struct ColliderSlot;

// An axis-aligned box in world space.
struct Bounds {
    Vec3 center;
    Vec3 extents;
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    bool contains(Vec3 p) const;
    // Grows the box to take in `p`.
    void encapsulate(Vec3 p);
};

struct ContactPoint {
    Vec3 point;
    // Points from the other collider towards this one.
    Vec3 normal;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    // Negative while the shapes overlap.
    float separation = 0;
};

// What a component learns of a collision; the collider and body are those of the other side.
struct Collision {
    Collider* collider = nullptr;
    // The other body's object and transform, or the other collider's where it has no body.
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    // The other side's velocity relative to this side's, just before they met.
    Vec3 relativeVelocity;
    std::vector<ContactPoint> contacts;
};

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
};

enum class ColliderKind { Box, Sphere, Capsule, Mesh };

// The parameters that decide a collider's simulated shape; the physics rebuilds the shape when they change.
struct ShapeDesc {
    ColliderKind kind = ColliderKind::Box;
    Vec3 center;
    Vec3 size;
    float radius = 0;
    float height = 0;
    int direction = 1;
    Vec3 scale = Vec3::one();
    bool isTrigger = false;
    // Changes whenever a mesh collider's triangles change.
    uint64_t meshVersion = 0;
    bool operator==(const ShapeDesc&) const = default;
};

class Collider : public Component {
public:
    // A trigger reports objects entering and leaving it and pushes nothing.
    bool isTrigger = false;
    // The shape's centre in the object's own axes.
    Vec3 center;

    // The world-space box around the shape.
    virtual Bounds bounds() const = 0;
    // The shape's surface as world-space triangles, appended to `verts` and `indices`.
    virtual void appendWorldTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const = 0;
    // The body this collider moves with: its own object's or the nearest one above it.
    Rigidbody* attachedRigidbody() const;

    // The shape parameters as the simulation uses them, after clamping bad values.
    virtual ShapeDesc shapeDesc() const = 0;
    // Placement of the shape's centre in the world; the scale is applied to the shape itself.
    Vec3 worldCenter() const;

    void onEnable() override;
    void onDisable() override;
    // True the first time a bad value of `field` is seen, so that it is logged once.
    bool markReported(std::string_view field) const;
    // Call after changing a shape field (size, radius, centre, trigger) at run time. Colliders that a body
    // carries are looked at every step anyway; one without a body is looked at again only when its object
    // moves or after this call, so that the level's fixed walls cost nothing while they stand still.
    void markChanged();

private:
    friend class PhysicsWorld;
    friend struct PhysicsImpl;
    ColliderSlot* slot_ = nullptr;
    bool fieldsChanged_ = false;
    mutable std::vector<std::string> reported_;
};

class BoxCollider : public Collider {
public:
    Vec3 size = Vec3::one();
    Bounds bounds() const override;
    void appendWorldTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const override;
    ShapeDesc shapeDesc() const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    Bounds bounds() const override;
    void appendWorldTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const override;
    ShapeDesc shapeDesc() const override;
};

// A capsule's length runs along one of its object's axes: 0 x, 1 y, 2 z.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    // End to end, the rounded caps included.
    float height = 2.0f;
    int direction = 1;
    Bounds bounds() const override;
    void appendWorldTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const override;
    ShapeDesc shapeDesc() const override;
    // The centres of the two caps in world space, and the world radius.
    void worldSegment(Vec3& a, Vec3& b, float& worldRadius) const;
};

// Triangles from a mesh asset (`mesh`, a file under the asset folder or a built-in shape name) or given
// inline as vertices and triangle indices; inline data wins when both are set.
class MeshCollider : public Collider {
public:
    std::string mesh;
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    Bounds bounds() const override;
    void appendWorldTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const override;
    ShapeDesc shapeDesc() const override;
    // The triangles in the object's own axes (unscaled); loads the asset the first time.
    const std::vector<Vec3>& localVertices() const;
    const std::vector<int>& localTriangles() const;
    // Call after changing `mesh`, `vertices` or `triangles` at run time.
    void markChanged();

    // A mesh's vertices and triangles as colliders take them: read and parsed once per file, and shared by
    // every collider of that mesh.
    struct Shape {
        std::vector<Vec3> vertices;
        std::vector<int> triangles;
        // Why the mesh could not be used; empty when it could.
        std::string error;
    };
    static std::shared_ptr<const Shape> shapeOf(const std::string& mesh);

private:
    void load() const;
    mutable std::shared_ptr<const Shape> shape_;
    mutable bool loaded_ = false;
    uint64_t version_ = 1;
};

// The level's fixed surfaces: every enabled, solid collider of an active object that no moving body carries
// (no body, or a kinematic one). The navigation mesh is built from these triangles, in world space.
void collectStaticGeometry(const World& world, std::vector<Vec3>& verts, std::vector<int>& indices);

} // namespace vt
