// Transforms, objects and the component hooks that depend on the world.
#include "Object.h"

#include "Log.h"
#include "Registry.h"
#include "World.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <typeindex>
#include <unordered_map>

namespace vt {

namespace {
// Keeps the scene tree's placement and activity consistent as objects move, change parent and
// switch on or off. Moving a transform takes a new version number and marks its subtree stale, and
// a later read recomputes the stale ancestors from the top down. Activity travels the same tree:
// refreshActive combines an object's own flags with its parent's state, passes its components to
// the world to be awoken and settled, and then visits the children. Re-parenting touches both, so
// it updates the placement before the activity.
std::atomic<uint64_t> nextInstanceId{1};
} // namespace

// ---- Type numbers

uint32_t typeindex::number(const std::type_info& type) {
    // Most look-ups find the very type_info object seen before; the name-based index catches duplicates.
    static std::unordered_map<const std::type_info*, uint32_t> byAddress;
    // Numbers are handed out as 0, 1, 2 and so on, so they can index the hook and offset tables
    // directly. One type may have several type_info objects, as with shared libraries; each gets
    // its own address entry but the same number.
    static std::unordered_map<std::type_index, uint32_t> byType;
    if (auto it = byAddress.find(&type); it != byAddress.end()) return it->second;
    // The size is read before the insertion, so the first type gets 0. When the type is already
    // known nothing is inserted and its old number stands.
    auto [it, added] = byType.emplace(type, static_cast<uint32_t>(byType.size()));
    byAddress[&type] = it->second;
    return it->second;
}

void typeindex::noteHooks(uint32_t concrete, uint8_t mask) {
    // The gap is filled with kAllHooks, so a type not noted yet counts as overriding every hook.
    // Noting number 5 in a table of 2 gives entries 2 to 4 that value.
    if (hookMasks.size() <= concrete) hookMasks.resize(concrete + 1, kAllHooks);
    hookMasks[concrete] = mask;
}

int32_t typeindex::learn(uint32_t concrete, uint32_t asked, const Component& c,
                         int32_t (*probeFn)(const Component&)) {
    // The outer table must grow before `row` is taken, as growing it could move the rows and leave
    // the reference dangling.
    if (offsets.size() <= concrete) offsets.resize(concrete + 1);
    auto& row = offsets[concrete];
    if (row.size() <= asked) row.resize(asked + 1, kUnknown);
    // A "not a T" answer is stored too, as kNotA, which differs from kUnknown, so a failed
    // question is also probed only once. The offset holds for other components of the same
    // concrete type.
    return row[asked] = probeFn(c);
}

// ---- Transform

namespace {
// A non-finite placement would spread to every child and to everything drawn or simulated from it.
bool refusedNonFinite(bool finite, const char* what, const GameObject& owner) {
    // Returns true when the value was refused, so that a setter can test it and leave in one
    // expression.
    if (!finite) Log::write(std::string("Transform: refused a non-finite ") + what + " for " + owner.name);
    return !finite;
}
bool isFinite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
// Versions come from one counter, so that a transform's world version, the newest of its own and its
// parents', changes whenever any of them moves.
uint64_t nextTransformVersion = 1;
} // namespace

void Transform::changed() {
    // The version is taken even if the transform is stale already, when invalidate stops at once:
    // the next recompute must still see a newer number.
    localVersion_ = nextTransformVersion++;
    invalidate();
}

void Transform::invalidate() {
    // Without recursion, as with recompute; a stale transform's subtree is stale already.
    thread_local std::vector<Transform*> pending;
    pending.clear();
    pending.push_back(this);
    while (!pending.empty()) {
        Transform* t = pending.back();
        pending.pop_back();
        // Both flags are set together and the placement is always refreshed before the matrix, so
        // a stale placement implies a stale matrix and nothing below needs another visit.
        if (t->stale_) continue;
        t->stale_ = t->matrixStale_ = true;
        pending.insert(pending.end(), t->children_.begin(), t->children_.end());
    }
}

void Transform::recompute() const {
    // Stale ancestors first, without recursion, so that a deep hierarchy cannot exhaust the stack.
    thread_local std::vector<const Transform*> chain;
    chain.clear();
    // Collects from this transform up to the first clean ancestor, whose cached values can be used
    // as they are.
    for (const Transform* t = this; t && t->stale_; t = t->parent_) chain.push_back(t);
    // The chain is walked backwards, topmost first, because each step reads its parent's finished
    // world values.
    for (size_t i = chain.size(); i-- > 0;) {
        const Transform& t = *chain[i];
        if (const Transform* p = t.parent_) {
            // The parent's scale applies first, then its rotation, then its position. Under an
            // unrotated parent at (10,0,0) with scale 2, a local (1,0,0) ends at (12,0,0).
            t.worldPosition_ =
                p->worldPosition_ + p->worldRotation_ * scale(p->worldScale_, t.localPosition_);
            t.worldRotation_ = p->worldRotation_ * t.localRotation_;
            t.worldScale_ = scale(p->worldScale_, t.localScale_);
            // The newest change on the path wins: a parent at 7 over a child at 4 gives 7.
            t.worldVersion_ = std::max(p->worldVersion_, t.localVersion_);
        } else {
            t.worldPosition_ = t.localPosition_;
            t.worldRotation_ = t.localRotation_;
            t.worldScale_ = t.localScale_;
            t.worldVersion_ = t.localVersion_;
        }
        t.stale_ = false;
    }
}

void Transform::setLocalPosition(Vec3 p) {
    // Setting the value already held takes no new version, so systems that compare worldVersion do
    // not see a move.
    if (refusedNonFinite(isFinite(p), "position", *owner_) || p == localPosition_) return;
    localPosition_ = p;
    changed();
}

void Transform::setLocalRotation(Quat r) {
    // Normalised before the comparison, so that a scaled copy of the stored rotation is not taken
    // for a change.
    r = r.normalized();
    if (refusedNonFinite(isFinite(r), "rotation", *owner_) || r == localRotation_) return;
    localRotation_ = r;
    changed();
}

void Transform::setLocalScale(Vec3 s) {
    if (refusedNonFinite(isFinite(s), "scale", *owner_) || s == localScale_) return;
    localScale_ = s;
    changed();
}

void Transform::setLocalEulerAngles(Vec3 deg) {
    if (!refusedNonFinite(isFinite(deg), "rotation", *owner_)) setLocalRotation(Quat::euler(deg));
}

void Transform::setPosition(Vec3 p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Transform::setRotation(Quat r) {
    // The world rotation is parent times local, so the local one is the parent's inverse times the
    // world one. The inverse only flips signs, which is right for unit quaternions, hence the
    // normalising.
    setLocalRotation(parent_ ? parent_->rotation().inverse() * r.normalized() : r.normalized());
}

Mat4 Transform::localToWorld() const {
    // The placement comes first: while it is stale, a change higher up has not been taken in.
    clean();
    if (matrixStale_) {
        thread_local std::vector<const Transform*> chain;
        chain.clear();
        for (const Transform* t = this; t && t->matrixStale_; t = t->parent_) chain.push_back(t);
        for (size_t i = chain.size(); i-- > 0;) {
            const Transform& t = *chain[i];
            t.clean();
            Mat4 local = Mat4::trs(t.localPosition_, t.localRotation_, t.localScale_);
            // Multiplying whole matrices keeps the shear that an unevenly scaled parent gives a
            // rotated child, which a separate world scale cannot express.
            t.worldMatrix_ = t.parent_ ? t.parent_->worldMatrix_ * local : local;
            t.matrixStale_ = false;
        }
    }
    return worldMatrix_;
}

Vec3 Transform::transformPoint(Vec3 p) const {
    return position() + rotation() * scale(lossyScale(), p);
}

Vec3 Transform::inverseTransformPoint(Vec3 p) const {
    // Undoes transformPoint in reverse order: position, then rotation, then scale.
    Vec3 local = rotation().inverse() * (p - position());
    Vec3 s = lossyScale();
    // An axis scaled to zero has no inverse and gives 0, so setPosition under such a parent stores
    // 0 on that axis instead of an infinity that the setter would refuse.
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {safeDiv(local.x, s.x), safeDiv(local.y, s.y), safeDiv(local.z, s.z)};
}

void Transform::translate(Vec3 delta, Space space) {
    // Self means along the object's own axes. Only the rotation is applied, so the distance moved
    // does not depend on the scale.
    if (space == Space::Self) delta = rotation() * delta;
    setPosition(position() + delta);
}

void Transform::rotate(Vec3 eulerDeg, Space space) {
    Quat q = Quat::euler(eulerDeg);
    // Multiplying on the right turns about the object's own axes; multiplying on the left, below,
    // turns about the world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = Quat::angleAxis(degrees, axis);
    // The offset from the point is turned and the object then turns by the same amount, so it
    // keeps the same side towards the point. From (3,0,0), 180 degrees about y through (1,0,0)
    // leads to (-1,0,0).
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 dir = target - position();
    // A target practically at the object's own position gives no direction to face, so the
    // rotation is kept.
    if (dir.sqrLength() < 1e-12f) return;
    setRotation(Quat::lookRotation(dir, worldUp));
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A loop in the parent chain would make the walks in root and isChildOf run for ever.
    if (parent && (parent == this || parent->isChildOf(*this))) {
        Log::write("Transform: cannot parent " + owner_->name + " under its own child");
        return;
    }
    // The world placement must be read while the old parent is still in place; afterwards the same
    // local values would mean another placement.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // Needed even when the world placement is restored below, as those setters return early if the
    // local value happens to be unchanged.
    changed();
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        // A zero parent scale cannot be divided out, so the world value is kept as the local one.
        // Otherwise a world scale of 2 under a parent of 4 becomes 0.5.
        auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
        setLocalScale({safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)});
    }
    // The object may have moved between active and inactive branches. Without a parent, only its
    // own dormant flag stands in for the parent's state.
    owner_->refreshActive(parent_ ? parent_->owner_->activeInHierarchy_ : !owner_->dormant_);
}

Transform* Transform::getChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    // An empty path returns this transform itself.
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->name == part) {
                // The first child with the name is taken for good: a later sibling of the same
                // name is not tried if the rest of the path fails under this one.
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

int Transform::siblingIndex() const {
    // A transform without a parent reports 0, the same as a first child.
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

bool Transform::isChildOf(const Transform& other) const {
    // Starts at the parent, so a transform does not count as its own child; setParent tests that
    // case separately.
    for (const Transform* t = parent_; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

// ---- GameObject

GameObject::GameObject(World& world, std::string n)
    : name(std::move(n)), world_(&world), transform_(*this), instanceId_(nextInstanceId++) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    // The object's own flag is remembered even under an inactive parent, and takes effect when the
    // parent becomes active.
    activeSelf_ = active;
    Transform* p = transform_.parent_;
    refreshActive(p ? p->owner_->activeInHierarchy_ : !dormant_);
}

void GameObject::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && !dormant_ && !destroyed_;
    // Children depend on this result and their own flags only, so an unchanged result means the
    // subtree needs no visit.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Counted by index with the size read afresh each turn, because a hook may attach a component
    // and make the vector reallocate.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (now) {
            world_->awaken(c);
            // An awake hook may have deactivated the object again.
            if (!activeInHierarchy_) return;
        }
        world_->settle(c);
        if (!now) world_->routines().stopAll(&c);
    }
    // Children change after their parent, as a parent's hooks may prepare what children find.
    auto kids = transform_.children_;
    // `kids` is a copy, so hooks that re-parent objects do not disturb the loop. The current flag
    // is passed rather than `now`, as a hook may have changed it meanwhile.
    for (Transform* t : kids) t->owner_->refreshActive(activeInHierarchy_);
}

Component* GameObject::getComponent(std::string_view typeName) const {
    for (const auto& c : components_)
        if (c->typeName() == typeName) return c.get();
    return nullptr;
}

Component& GameObject::attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    // The owner is set before any hook can run, since hooks reach their object, transform and
    // world through it.
    ref.gameObject_ = this;
    components_.push_back(std::move(c));
    // On an inactive object the component simply waits; refreshActive awakens it when the object
    // becomes active.
    if (activeInHierarchy_) {
        world_->awaken(ref);
        world_->settle(ref);
    }
    return ref;
}

// ---- Component

const Time& Component::time() const {
    return world().time();
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before the component is attached and awoken only the flag is stored.
    if (gameObject_ && awoken_) world().settle(*this);
}

std::string_view Component::typeName() const {
    const TypeInfo* t = Registry::of(*this);
    return t ? std::string_view(t->name) : std::string_view("Component");
}

namespace {
// Set by the base root-motion hook, so that the animator can tell whether a component overrides it.
thread_local bool baseAnimatorMoveRan = false;
} // namespace

void Component::onAnimatorMove() {
    baseAnimatorMoveRan = true;
}

bool Component::runAnimatorMove() {
    // The flag is cleared first so that an earlier call cannot leak into this answer. An override
    // that also calls the base hook sets it again and so counts as not having handled the
    // movement.
    baseAnimatorMoveRan = false;
    onAnimatorMove();
    return !baseAnimatorMoveRan;
}

RoutineId Component::startRoutine(Routine r) {
    // As in any engine of this kind, an inactive object cannot start routines.
    if (!gameObject_->activeInHierarchy()) {
        Log::write("Coroutine couldn't be started because the game object '" + gameObject_->name +
                   "' is inactive!");
        return {};
    }
    // Started with this component as the owner, which is how stopAllRoutines and deactivation find
    // it.
    return world().routines().start(this, std::move(r));
}

RoutineId Component::startRoutine(std::string_view name) {
    const TypeInfo* t = Registry::of(*this);
    // An unregistered type and an unknown routine name both end as null and share the message
    // below.
    const auto* fn = t ? t->findRoutine(name) : nullptr;
    if (!fn) {
        Log::write("Coroutine '" + std::string(name) + "' couldn't be started: no such routine on " +
                   std::string(typeName()));
        return {};
    }
    return startRoutine((*fn)(*this));
}

void Component::stopRoutine(RoutineId id) {
    world().routines().stop(id);
}
void Component::stopAllRoutines() {
    // Ends the routines owned by this component only; those of its siblings on the same object go
    // on.
    world().routines().stopAll(this);
}

} // namespace vt
