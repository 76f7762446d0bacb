// Scene objects, their transforms and the components that give them behaviour.
#pragma once

#include "Math.h"
#include "Routine.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace vt {

class World;
class GameObject;
class Component;
class Collider;
struct Collision;
struct Time;

// A set of the 32 layers, as casts and cameras take it.
struct LayerMask {
    uint32_t value = 0xFFFFFFFFu;
    static constexpr LayerMask all() { return {0xFFFFFFFFu}; }
    static constexpr LayerMask only(int layer) { return {1u << layer}; }
    constexpr bool contains(int layer) const { return (value >> layer) & 1u; }
    constexpr bool operator==(const LayerMask&) const = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

enum class Space { Self, World };

// Dense numbers for the C++ types that components are and are asked for as, so that "is this component a T"
// is a look-up in a table instead of a dynamic_cast through every component. The table learns each pair of
// (concrete type, asked type) once, from the first component of that concrete type it is asked about.
namespace typeindex {
constexpr int32_t kNotA = INT32_MIN;
constexpr int32_t kUnknown = INT32_MIN + 1;
constexpr uint32_t kNoType = UINT32_MAX;
uint32_t number(const std::type_info& type);
template <class T> uint32_t of() {
    static const uint32_t n = number(typeid(T));
    return n;
}
// Byte offset from a component to its T part, or kNotA.
template <class T> int32_t probe(const Component& c) {
    const T* p = dynamic_cast<const T*>(&c);
    return p ? static_cast<int32_t>(reinterpret_cast<const char*>(p) - reinterpret_cast<const char*>(&c))
             : kNotA;
}
// The frame hooks a concrete type overrides, so that the frame loop passes over the others; a type whose
// hooks are not known (not built through addComponent or the registry) counts as overriding all of them.
constexpr uint8_t kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kAllHooks = 7;
inline std::vector<uint8_t> hookMasks;
void noteHooks(uint32_t concrete, uint8_t mask);
inline uint8_t hooksOf(uint32_t concrete) {
    return concrete < hookMasks.size() ? hookMasks[concrete] : kAllHooks;
}
// The number of a concrete component type, its hooks noted on first use.
template <class T> uint32_t concrete();
// offsets[concrete][asked], kUnknown where not learned yet.
inline std::vector<std::vector<int32_t>> offsets;
int32_t learn(uint32_t concrete, uint32_t asked, const Component& c, int32_t (*probe)(const Component&));
inline int32_t offset(uint32_t concrete, uint32_t asked, const Component& c,
                      int32_t (*probeFn)(const Component&)) {
    if (concrete < offsets.size() && asked < offsets[concrete].size()) {
        int32_t o = offsets[concrete][asked];
        if (o != kUnknown) return o;
    }
    return learn(concrete, asked, c, probeFn);
}
} // namespace typeindex

// The cell that weak references to one object or component share: it names the owner while it lives and
// turns null when the owner is destroyed, so a reference never dangles.
class LifeLine {
public:
    LifeLine() = default;
    LifeLine(const LifeLine&) = delete;
    LifeLine& operator=(const LifeLine&) = delete;
    ~LifeLine() { end(); }
    // The shared cell, made on first use; none once the owner's life has ended.
    std::shared_ptr<void*> cell(void* owner) const {
        if (!cell_ && !ended_) cell_ = std::make_shared<void*>(owner);
        return cell_;
    }
    void end() {
        ended_ = true;
        if (cell_) *cell_ = nullptr;
        cell_.reset();
    }

private:
    mutable std::shared_ptr<void*> cell_;
    bool ended_ = false;
};

// Placement of an object relative to its parent; the world placement follows the parent chain. The world
// placement and matrix are cached: a change marks the transform and everything under it stale, and the next
// read works them out again, once.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    // The setters refuse a non-finite value (one log line naming the object) and keep the placement.
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat r);
    void setLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 deg);

    Vec3 position() const {
        clean();
        return worldPosition_;
    }
    Quat rotation() const {
        clean();
        return worldRotation_;
    }
    Vec3 lossyScale() const {
        clean();
        return worldScale_;
    }
    // Changes whenever this transform or one above it is moved or re-parented, and only then: a system keeps
    // the value it last saw and skips what has not moved since.
    uint64_t worldVersion() const {
        clean();
        return worldVersion_;
    }
    void setPosition(Vec3 p);
    void setRotation(Quat r);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    Mat4 localToWorld() const;
    Vec3 transformPoint(Vec3 p) const;
    Vec3 inverseTransformPoint(Vec3 p) const;
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(Vec3 d) const { return rotation().inverse() * d; }

    void translate(Vec3 delta, Space space = Space::Self);
    void rotate(Vec3 eulerDeg, Space space = Space::Self);
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    void lookAt(Vec3 target, Vec3 worldUp = Vec3::up());

    Transform* parent() const { return parent_; }
    // Re-parents; with `worldPositionStays` the object keeps its world placement.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* getChild(int index) const;
    // Child by name, or by a path of names separated by '/'.
    Transform* find(std::string_view path) const;
    Transform& root();
    int siblingIndex() const;
    bool isChildOf(const Transform& other) const;

private:
    friend class GameObject;
    friend class World;
    friend class SceneBuilder;
    // A local value or the parent changed: a new version, and this transform and all under it go stale.
    void changed();
    void invalidate();
    void clean() const {
        if (stale_) recompute();
    }
    void recompute() const;
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::one();
    uint64_t localVersion_ = 0;
    // Stale implies every transform below is stale too, so marking stops at one that already is.
    mutable bool stale_ = true;
    mutable bool matrixStale_ = true;
    mutable Vec3 worldPosition_;
    mutable Quat worldRotation_;
    mutable Vec3 worldScale_ = Vec3::one();
    mutable uint64_t worldVersion_ = 0;
    mutable Mat4 worldMatrix_;
};

class GameObject {
public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }
    // Unique for the whole run, never reused.
    uint64_t instanceId() const { return instanceId_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool compareTag(std::string_view t) const { return tag == t; }
    bool isDestroyed() const { return destroyed_; }
    // Template objects live in the asset cache: they never run and are only copied.
    bool isTemplate() const { return isTemplate_; }

    template <class T, class... Args> T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        c->type_ = typeindex::concrete<T>();
        attach(std::move(c));
        return ref;
    }
    Component& addComponent(std::unique_ptr<Component> c) { return attach(std::move(c)); }

    // The first component that is a T: of that class, derived from it, or implementing it.
    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    // Depth first, this object included; inactive objects only when asked.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
        if (auto* p = getComponent<T>()) return p;
        for (Transform* c : transform_.children_)
            if (auto* p = c->gameObject().template getComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T> T* getComponentInParent() const {
        for (const GameObject* g = this; g;
             g = g->transform_.parent_ ? &g->transform_.parent_->gameObject() : nullptr)
            if (auto* p = g->getComponent<T>()) return p;
        return nullptr;
    }
    // Component by its registered type name.
    Component* getComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class SceneBuilder;
    friend class Transform;
    template <class T> friend class Ref;
    Component& attach(std::unique_ptr<Component> c);
    void refreshActive(bool parentActive);
    template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive) const;

    LifeLine life_;
    World* world_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    uint64_t instanceId_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    bool isTemplate_ = false;
    // Objects being built, and templates, never run.
    bool dormant_ = false;
    bool persistent_ = false;
};

// Base of every behaviour. The world calls the hooks below; a component overrides those it needs.
class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const { return gameObject_->transform(); }
    World& world() const { return gameObject_->world(); }
    const Time& time() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }
    // The registered type name, as scene data and field paths spell it.
    std::string_view typeName() const;

    template <class T> T* getComponent() const { return gameObject_->getComponent<T>(); }
    // This component as a T (its class, a base or an interface it implements), or null.
    template <class T> T* as() {
        int32_t o = typeindex::offset(concreteType(), typeindex::of<T>(), *this, &typeindex::probe<T>);
        return o == typeindex::kNotA ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(this) + o);
    }
    template <class T> const T* as() const { return const_cast<Component*>(this)->as<T>(); }
    // The number of this component's own class.
    uint32_t concreteType() const {
        if (type_ == typeindex::kNoType) type_ = typeindex::number(typeid(*this));
        return type_;
    }

    // Routines run until they end or the object is deactivated or destroyed.
    RoutineId startRoutine(Routine r);
    // Starts a routine registered under this name; logs and returns nothing when there is none.
    RoutineId startRoutine(std::string_view name);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Lifecycle, in the order the world calls them.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationQuit() {}

    // Contacts, delivered after each simulation step.
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    // The animator's passes: root motion, then inverse kinematics once per layer. A component that overrides
    // the root-motion hook takes the movement over; otherwise the animator moves the object itself.
    virtual void onAnimatorMove();
    virtual void onAnimatorIK(int /*layer*/) {}
    // Runs the root-motion hook; true when this component's own override handled it.
    bool runAnimatorMove();

private:
    friend class GameObject;
    friend class World;
    friend class SceneBuilder;
    template <class T> friend class Ref;
    LifeLine life_;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;
    // Cached "enabled and active in hierarchy", and that and started, so that the frame loop tests one flag.
    bool runnable_ = false;
    bool ticking_ = false;
    // In the world's per-type lists: awake, enabled and on an active object.
    bool listed_ = false;
    bool destroyed_ = false;
    mutable uint32_t type_ = typeindex::kNoType;
};

// A weak reference to an object, its transform or a component, for anything that may be destroyed while
// others point at it: it reads as null from the moment the world destroys its target. It converts to and
// from a plain pointer, so that code holding one reads like code holding a pointer.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : cell_(target ? cellOf(*target) : nullptr) {}

    T* get() const {
        static_assert(std::is_same_v<T, GameObject> || std::is_same_v<T, Transform> ||
                          std::is_base_of_v<Component, T>,
                      "Ref holds objects, transforms and components");
        void* p = cell_ ? *cell_ : nullptr;
        if (!p) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>)
            return static_cast<GameObject*>(p);
        else if constexpr (std::is_same_v<T, Transform>)
            return &static_cast<GameObject*>(p)->transform();
        else
            return static_cast<T*>(static_cast<Component*>(p));
    }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

private:
    static std::shared_ptr<void*> cellOf(T& t) {
        if constexpr (std::is_same_v<T, GameObject>)
            return t.life_.cell(&t);
        else if constexpr (std::is_same_v<T, Transform>)
            return t.gameObject().life_.cell(&t.gameObject());
        else
            return static_cast<Component&>(t).life_.cell(static_cast<Component*>(&t));
    }
    std::shared_ptr<void*> cell_;
};

template <class T> uint32_t typeindex::concrete() {
    // A hook that the class (or a base between it and Component) declares is found there by name lookup, so
    // the member pointer's class tells an override from the inherited empty hook; one that cannot be named
    // from here (declared private) counts as an override.
    auto declares = []<class M>(M) { return !std::is_same_v<M, void (Component::*)()>; };
    static const uint32_t n = [&] {
        uint8_t mask = 0;
        if constexpr (requires { &T::fixedUpdate; }) {
            if (declares(&T::fixedUpdate)) mask |= kFixedUpdate;
        } else {
            mask |= kFixedUpdate;
        }
        if constexpr (requires { &T::update; }) {
            if (declares(&T::update)) mask |= kUpdate;
        } else {
            mask |= kUpdate;
        }
        if constexpr (requires { &T::lateUpdate; }) {
            if (declares(&T::lateUpdate)) mask |= kLateUpdate;
        } else {
            mask |= kLateUpdate;
        }
        uint32_t number = typeindex::number(typeid(T));
        noteHooks(number, mask);
        return number;
    }();
    return n;
}

template <class T> T* GameObject::getComponent() const {
    for (const auto& c : components_)
        if (auto* p = c->template as<T>()) return p;
    return nullptr;
}

template <class T> void GameObject::collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return;
    for (const auto& c : components_)
        if (auto* p = c->template as<T>()) out.push_back(p);
    for (Transform* c : transform_.children_) c->gameObject().collectInChildren<T>(out, includeInactive);
}

template <class T> std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* p = c->template as<T>()) out.push_back(p);
    return out;
}

} // namespace vt
