// Collider shapes in world space (bounds and surface triangles), their registration with the physics world,
// and the list of a level's fixed surfaces.
#include "Collider.h"

#include "PhysicsWorld.h"
#include "platform/core/AssetCache.h"
#include "platform/core/Log.h"
#include "platform/core/Mesh.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

// Stands in for sizes that are zero, negative or not finite. It is no lower limit: a positive
// 0.0001 is kept as it is.
constexpr float kMinExtent = 0.001f;

Vec3 absVec(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Any number but 0 and 1 gives the forward axis, so callers pass a direction that shapeDesc has
// already checked.
Vec3 axisVec(int axis) {
    return axis == 0 ? Vec3::right() : (axis == 1 ? Vec3::up() : Vec3::forward());
}

float component(Vec3 v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// Reporting once per collider and field keeps a bad value from filling the log every step.
void reportOnce(const Collider& c, const char* field, const std::string& what) {
    // The test also records the field, so a second call for it ends here.
    if (!c.markReported(field)) return;
    Log::write("physics: " + objectPath(c.gameObject()) + ": " + std::string(c.typeName()) + "." + field +
               " " + what);
}

// A size that cannot make a shape is replaced by a tiny one.
float checkedExtent(const Collider& c, const char* field, float value) {
    if (std::isfinite(value) && value > 0) return value;
    reportOnce(c, field, "is " + std::to_string(value) + ", using " + std::to_string(kMinExtent));
    return kMinExtent;
}

// Mends each part by itself and logs the whole vector once: (2, -1, 3) becomes (2, 0.001, 3).
Vec3 checkedExtents(const Collider& c, const char* field, Vec3 v) {
    auto fix = [](float x) { return std::isfinite(x) && x > 0 ? x : kMinExtent; };
    Vec3 out{fix(v.x), fix(v.y), fix(v.z)};
    if (out != v)
        reportOnce(c, field,
                   "is (" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
                       "); parts that are not positive use " + std::to_string(kMinExtent));
    return out;
}

// Rings of a sphere split at its equator, the halves pushed `halfLength` apart along `axis`: a sphere when
// zero, a capsule otherwise.
void appendRoundedShape(Vec3 centre, Vec3 axis, Vec3 u, Vec3 w, float radius, float halfLength,
                        std::vector<Vec3>& verts, std::vector<int>& indices) {
    constexpr int kSlices = 12;
    // Each half has five rings, counting both its pole and its equator. Two halves of 12 points a
    // ring make 120 vertices, joined by nine strips of 24 triangles.
    constexpr int kHalfStacks = 4;
    // The lists may already hold other colliders' surfaces, so new indices count from here.
    const int base = static_cast<int>(verts.size());
    int rings = 0;
    for (int half = 0; half < 2; ++half) {
        for (int i = 0; i <= kHalfStacks; ++i) {
            // The lower half runs from -90 degrees to 0 and the upper from 0 to 90. The equator is
            // thus made twice, and the strip between the two copies is the capsule's side wall;
            // for a sphere they coincide and the strip has no area.
            float phi = (half == 0 ? -1.0f + static_cast<float>(i) / kHalfStacks
                                   : static_cast<float>(i) / kHalfStacks) *
                        (kPi / 2);
            float offset = half == 0 ? -halfLength : halfLength;
            Vec3 ringCentre = centre + axis * (offset + radius * std::sin(phi));
            // Shrinks to about zero at the poles, where the 12 points fall together and half of
            // the strip's triangles are flat.
            float ringRadius = radius * std::cos(phi);
            for (int s = 0; s < kSlices; ++s) {
                float theta = 2 * kPi * static_cast<float>(s) / kSlices;
                verts.push_back(ringCentre + (u * std::cos(theta) + w * std::sin(theta)) * ringRadius);
            }
            ++rings;
        }
    }
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < kSlices; ++s) {
            // The remainder closes the ring: after slice 11 comes slice 0 of the same ring, not
            // the first point of the next one.
            int a = base + r * kSlices + s, b = base + r * kSlices + (s + 1) % kSlices;
            int c = a + kSlices, d = b + kSlices;
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
}

} // namespace

// ---- Bounds

bool Bounds::contains(Vec3 p) const {
    // Points on the faces count as inside, so bounds without extent still contain their own
    // centre.
    Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// Grows the box to take in the point, never shrinking it. From -1 to 1 on x, a point at 4 gives
// centre 1.5 and extent 2.5. The old box stays covered, so start from a point that belongs to the
// shape.
void Bounds::encapsulate(Vec3 p) {
    Vec3 lo = min(), hi = max();
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

// ---- Collider

Rigidbody* Collider::attachedRigidbody() const {
    // Looked up on every call, so a change of parent or body shows without any notice to the
    // collider.
    return gameObject().getComponentInParent<Rigidbody>();
}

Vec3 Collider::worldCenter() const {
    return transform().transformPoint(center);
}

// True only the first time a field is named. While the name is in the list, another bad value in
// the same field goes unlogged.
bool Collider::markReported(std::string_view field) const {
    for (const auto& f : reported_)
        if (f == field) return false;
    reported_.emplace_back(field);
    return true;
}

void Collider::onEnable() {
    if (auto* pw = PhysicsWorld::of(*this)) pw->addCollider(*this);
}

void Collider::onDisable() {
    if (auto* pw = PhysicsWorld::of(*this)) pw->removeCollider(*this);
}

// Only raises the flag; no shape is remade here.
void Collider::markChanged() {
    fieldsChanged_ = true;
}

// ---- Box

ShapeDesc BoxCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ColliderKind::Box;
    d.center = center;
    // The size stays in local units and the scale travels beside it, so whoever uses the
    // description has to combine them.
    d.size = checkedExtents(*this, "size", size);
    // A mirrored object has negative scale, which would otherwise give negative sizes.
    d.scale = absVec(transform().lossyScale());
    d.isTrigger = isTrigger;
    return d;
}

Bounds BoxCollider::bounds() const {
    ShapeDesc d = shapeDesc();
    Vec3 half = scale(d.size, d.scale) * 0.5f;
    Quat r = transform().rotation();
    // Each turned axis, with its signs dropped, tells how far that side reaches along the world
    // axes. With half sizes (1, 1, 2) and a quarter turn about the up axis, the extents become (2,
    // 1, 1).
    Vec3 ax = absVec(r * Vec3::right()), ay = absVec(r * Vec3::up()), az = absVec(r * Vec3::forward());
    return {worldCenter(), ax * half.x + ay * half.y + az * half.z};
}

void BoxCollider::appendWorldTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
    // Left unscaled, because transformPoint applies the scale to each corner; taking it from the
    // description as well would count it twice.
    Vec3 half = shapeDesc().size * 0.5f;
    const int base = static_cast<int>(verts.size());
    for (int i = 0; i < 8; ++i) {
        // The bits of the corner number choose the sides: 1 for x, 2 for y, 4 for z. Corner 5 is
        // therefore +x, -y, +z, and the face table relies on this numbering.
        Vec3 corner{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
        verts.push_back(transform().transformPoint(center + corner));
    }
    // Two triangles per face, wound the same way round as seen from outside.
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                    {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : faces)
        indices.insert(indices.end(),
                       {base + f[0], base + f[1], base + f[2], base + f[0], base + f[2], base + f[3]});
}

// ---- Sphere

ShapeDesc SphereCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ColliderKind::Sphere;
    d.center = center;
    d.radius = checkedExtent(*this, "radius", radius);
    d.scale = absVec(transform().lossyScale());
    d.isTrigger = isTrigger;
    return d;
}

Bounds SphereCollider::bounds() const {
    ShapeDesc d = shapeDesc();
    // A sphere stays round under uneven scale by following the largest part: radius 0.5 at scale
    // (1, 3, 2) becomes 1.5.
    float r = d.radius * std::max({d.scale.x, d.scale.y, d.scale.z});
    return {worldCenter(), Vec3{r, r, r}};
}

void SphereCollider::appendWorldTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
    ShapeDesc d = shapeDesc();
    float r = d.radius * std::max({d.scale.x, d.scale.y, d.scale.z});
    // Centre and radius are already in world space, so the points need no further transform.
    appendRoundedShape(worldCenter(), transform().up(), transform().right(), transform().forward(), r, 0,
                       verts, indices);
}

// ---- Capsule

ShapeDesc CapsuleCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ColliderKind::Capsule;
    d.center = center;
    d.radius = checkedExtent(*this, "radius", radius);
    // The full length from tip to tip, caps included; worldSegment takes the radius off again.
    d.height = checkedExtent(*this, "height", height);
    d.direction = direction;
    // A bad direction would pick a wrong axis further on, so the upright one replaces it.
    if (direction < 0 || direction > 2) {
        reportOnce(*this, "direction", "is " + std::to_string(direction) + ", not 0, 1 or 2; using 1");
        d.direction = 1;
    }
    d.scale = absVec(transform().lossyScale());
    d.isTrigger = isTrigger;
    return d;
}

// Gives the capsule's core line in world space: the surface lies worldRadius away from it. At
// scale 1, radius 0.5 and height 2 the ends are 0.5 either side of the centre.
void CapsuleCollider::worldSegment(Vec3& a, Vec3& b, float& worldRadius) const {
    ShapeDesc d = shapeDesc();
    int dir = d.direction;
    float lengthScale = component(d.scale, dir);
    // The remainders name the two axes across the capsule, for direction 2 these are 0 and 1. The
    // larger scale wins, so the cross-section stays round.
    float radiusScale = std::max(component(d.scale, (dir + 1) % 3), component(d.scale, (dir + 2) % 3));
    worldRadius = d.radius * radiusScale;
    // A capsule no longer than it is wide becomes a sphere, with both ends at the centre. Radius
    // 0.5 and height 2, scaled by 2 across only, gives 1 - 1 = 0.
    float half = std::max(0.0f, d.height * lengthScale * 0.5f - worldRadius);
    Vec3 axis = transform().rotation() * axisVec(dir);
    Vec3 c = worldCenter();
    a = c - axis * half;
    b = c + axis * half;
}

Bounds CapsuleCollider::bounds() const {
    Vec3 a, b;
    float r;
    worldSegment(a, b, r);
    // Starts as a point at one end, takes in the other, then widens by the radius on every side,
    // which is exact for round caps.
    Bounds out{a, {}};
    out.encapsulate(b);
    out.extents += Vec3{r, r, r};
    return out;
}

void CapsuleCollider::appendWorldTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
    Vec3 a, b;
    float r;
    worldSegment(a, b, r);
    // Read from the description rather than the field, so that a bad direction has been replaced
    // here too.
    int dir = shapeDesc().direction;
    Quat rot = transform().rotation();
    // The axes come from the rotation because a and b coincide when the capsule is a sphere and
    // would give no direction.
    appendRoundedShape((a + b) * 0.5f, rot * axisVec(dir), rot * axisVec((dir + 1) % 3),
                       rot * axisVec((dir + 2) % 3), r, distance(a, b) * 0.5f, verts, indices);
}

// ---- Mesh

std::shared_ptr<const MeshCollider::Shape> MeshCollider::shapeOf(const std::string& mesh) {
    // Shared by both ways of getting a mesh. It moves the positions out, so `data` is spent
    // afterwards, and it keeps the error in the shape so that each collider using it can log the
    // failure under its own name.
    auto made = [](MeshData& data, std::string error) {
        auto shape = std::make_shared<Shape>();
        shape->error = std::move(error);
        shape->vertices = std::move(data.positions);
        shape->triangles.assign(data.indices.begin(), data.indices.end());
        return shape;
    };
    MeshData data;
    std::string error;
    // The built-in shapes are made, not read.
    if (isPrimitiveMesh(mesh)) {
        loadMesh(mesh, data, error);
        return made(data, error);
    }
    // Colliders naming the same mesh file go through one cache entry, so a shape must not be
    // altered once made.
    return AssetCache::shared().get<Shape>(mesh, kMaxDataFileBytes, [&](AssetFile&& file) {
        // A file that could not be read skips parsing and gives an empty shape carrying the read
        // error.
        if (file.ok()) parseMesh(file.bytes, data, file.error);
        return made(data, file.error);
    });
}

void MeshCollider::load() const {
    if (loaded_) return;
    // Set before the work, so a mesh that fails is not tried and logged again on each query, only
    // after markChanged.
    loaded_ = true;
    shape_.reset();
    // Vertices given on the component itself win over a mesh name.
    if (!vertices.empty() || mesh.empty()) return;
    shape_ = shapeOf(mesh);
    if (!shape_->error.empty())
        Log::write("physics: " + objectPath(gameObject()) + ": MeshCollider mesh \"" + mesh +
                   "\": " + shape_->error);
}

const std::vector<Vec3>& MeshCollider::localVertices() const {
    // The function returns a reference, so the empty list has to outlive the call.
    static const std::vector<Vec3> none;
    load();
    return !vertices.empty() ? vertices : shape_ ? shape_->vertices : none;
}

const std::vector<int>& MeshCollider::localTriangles() const {
    static const std::vector<int> none;
    load();
    // Tests the vertices, not the triangles, so both lists come from the same source. Own vertices
    // without triangles give no surface, rather than indices from the named mesh.
    return !vertices.empty() ? triangles : shape_ ? shape_->triangles : none;
}

// Needed after any change to the mesh name or lists. The next query loads again, which may free
// the old shape, so don't keep references from localVertices or localTriangles across it.
void MeshCollider::markChanged() {
    loaded_ = false;
    ++version_;
    Collider::markChanged();
}

ShapeDesc MeshCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ColliderKind::Mesh;
    d.center = center;
    d.scale = absVec(transform().lossyScale());
    d.isTrigger = isTrigger;
    // The description holds no vertices, so this number is what tells a changed mesh from the
    // former one.
    d.meshVersion = version_;
    return d;
}

Bounds MeshCollider::bounds() const {
    const auto& local = localVertices();
    // Without vertices the bounds shrink to a point at the collider's centre.
    if (local.empty()) return {worldCenter(), {}};
    // Begins at a real vertex; beginning at the centre could stretch the bounds to a point the
    // mesh never reaches.
    Bounds b{transform().transformPoint(center + local[0]), {}};
    for (Vec3 v : local) b.encapsulate(transform().transformPoint(center + v));
    return b;
}

void MeshCollider::appendWorldTriangles(std::vector<Vec3>& verts, std::vector<int>& indices) const {
    const auto& lv = localVertices();
    const auto& lt = localTriangles();
    const int base = static_cast<int>(verts.size());
    const int count = static_cast<int>(lv.size());
    // All vertices are added, even those no kept triangle uses, so the mesh's own indices need
    // only `base` added.
    for (Vec3 v : lv) verts.push_back(transform().transformPoint(center + v));
    // One or two indices left over at the end are ignored: seven indices make two triangles.
    for (size_t i = 0; i + 2 < lt.size(); i += 3) {
        // Indices outside the vertex list would make the whole surface unusable downstream.
        if (lt[i] < 0 || lt[i] >= count || lt[i + 1] < 0 || lt[i + 1] >= count || lt[i + 2] < 0 ||
            lt[i + 2] >= count)
            continue;
        indices.insert(indices.end(), {base + lt[i], base + lt[i + 1], base + lt[i + 2]});
    }
}

// ---- Static geometry

void collectStaticGeometry(const World& world, std::vector<Vec3>& verts, std::vector<int>& indices) {
    for (Collider* c : world.all<Collider>()) {
        if (c->isTrigger) continue;
        Rigidbody* rb = c->attachedRigidbody();
        // Simulated bodies move, so their colliders are no fixed surface. Those of kinematic
        // bodies are kept, at the place they have now.
        if (rb && !rb->isKinematic) continue;
        c->appendWorldTriangles(verts, indices);
    }
}

// ---- Registration

VT_COMPONENT(Collider) {
    t.field("isTrigger", &Collider::isTrigger);
    t.field("center", &Collider::center);
}
VT_COMPONENT(BoxCollider) {
    // Brings in the trigger flag and centre registered for Collider, so only the box's own field
    // follows. The other shapes do the same.
    t.base("Collider");
    t.field("size", &BoxCollider::size);
}
VT_COMPONENT(SphereCollider) {
    t.base("Collider");
    t.field("radius", &SphereCollider::radius);
}
VT_COMPONENT(CapsuleCollider) {
    t.base("Collider");
    t.field("radius", &CapsuleCollider::radius);
    t.field("height", &CapsuleCollider::height);
    t.field("direction", &CapsuleCollider::direction);
}
// A component may carry both a mesh name and its own lists; load() settles which is used.
VT_COMPONENT(MeshCollider) {
    t.base("Collider");
    t.field("mesh", &MeshCollider::mesh);
    t.field("vertices", &MeshCollider::vertices);
    t.field("triangles", &MeshCollider::triangles);
}

} // namespace vt
