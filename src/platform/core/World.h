// The running game: its objects, the frame loop that calls their components, scenes and templates.
#pragma once

#include "InputState.h"
#include "Object.h"
#include "Routine.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace vt {

class Document;
class Data;

struct Time {
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    float frameDeltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
    // The step being run: the fixed step inside physics steps, else the last frame's scaled duration.
    float deltaTime() const { return inFixedStep ? fixedDeltaTime : frameDeltaTime; }
};

// An engine service that takes part in the frame (physics, animation, rendering, audio).
class System {
public:
    virtual ~System() = default;
    // After the components' physics steps, once per fixed step.
    virtual void physicsStep(World&, float /*dt*/) {}
    // After the components' frame updates (navigation agents move here).
    virtual void frameUpdate(World&, float /*dt*/) {}
    // After the timed routines: animation with its root-motion and IK passes.
    virtual void animate(World&, float /*dt*/) {}
    // After late update, destruction and scene changes: lay out what will be drawn (the interface).
    virtual void beforeRender(World&) {}
    // Last in the frame.
    virtual void render(World&) {}
    // Assets that no scene references any more may be released.
    virtual void releaseUnused(World&) {}
    // A scene has just replaced the previous one; its objects are built and awake.
    virtual void sceneLoaded(World&) {}
};

// Background scene load: its files are read and parsed on a worker thread, its objects built a slice per
// frame while the current scene runs on; done once the new scene has taken over.
class SceneLoad : public AsyncOperation {
public:
    bool isDone() const override { return done; }
    // Rises to 0.9 while the scene is read and built, and stays there until the scene may take over.
    float progress() const override { return done ? 1.0f : progress_; }
    // While false, a built scene waits instead of taking over.
    bool allowSceneActivation = true;
    bool done = false;
    bool failed = false;
    // Why a failed load failed, naming the file and the item.
    std::string error;

private:
    friend class World;
    float progress_ = 0;
};

struct TemplateAsset;
class SceneBuilder;

// The components of one type, its derived types included, that are enabled on active objects, in the order
// they were enabled. Kept by the world as components are enabled, disabled and destroyed.
struct ComponentList {
    uint32_t type = typeindex::kNoType;
    int32_t (*probe)(const Component&) = nullptr;
    std::vector<Component*> items;
    // Ranges walking the list now: while any does, a removal leaves a hole instead of moving items.
    int walkers = 0;
    bool holes = false;
};

// A walk over a ComponentList. It covers the components listed when it began; one disabled or destroyed
// during the walk is skipped, one enabled during it waits for the next walk.
template <class T> class ComponentRange {
public:
    explicit ComponentRange(ComponentList& list) : list_(&list), end_(list.items.size()) { ++list.walkers; }
    ~ComponentRange() { --list_->walkers; }
    ComponentRange(const ComponentRange&) = delete;
    ComponentRange& operator=(const ComponentRange&) = delete;

    class iterator {
    public:
        iterator(const ComponentList* list, size_t i, size_t end) : list_(list), i_(i), end_(end) { skip(); }
        T* operator*() const { return list_->items[i_]->template as<T>(); }
        iterator& operator++() {
            ++i_;
            skip();
            return *this;
        }
        bool operator!=(const iterator& o) const { return i_ != o.i_; }

    private:
        void skip() {
            while (i_ < end_ && !list_->items[i_]) ++i_;
        }
        const ComponentList* list_;
        size_t i_, end_;
    };
    iterator begin() const { return iterator(list_, 0, end_); }
    iterator end() const { return iterator(list_, end_, end_); }
    // The first listed component, or null.
    T* first() const {
        iterator it = begin();
        return it != end() ? *it : nullptr;
    }
    bool empty() const { return !first(); }

private:
    ComponentList* list_;
    size_t end_;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    InputState& input() { return input_; }

    // ---- Objects
    // A new empty object, active, under `parent` or at the root of the current scene.
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    // A copy of `original` (a template or a live object) with "(Clone)" appended to its name.
    GameObject* instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* instantiate(const GameObject& original, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);
    // Removes the object and its children at the end of this frame, or after `delay` scaled seconds.
    void destroy(GameObject* object, float delay = 0);
    void destroy(Component* component);
    void dontDestroyOnLoad(GameObject& object);

    // Active objects only. A name with '/' is a path from a root object.
    GameObject* find(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
    template <class T> T* findObjectOfType() const {
        for (const auto& o : objects_)
            if (o->activeInHierarchy() && !o->isDestroyed())
                if (auto* c = o->getComponent<T>()) return c;
        return nullptr;
    }
    // The enabled components on active objects that are a T (its class, derived or implementing it), for
    // systems that need them every frame.
    template <class T> ComponentRange<T> all() const {
        return ComponentRange<T>(list(typeindex::of<T>(), &typeindex::probe<T>));
    }
    // Every object, active or not, in creation order.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    // An object by path whether or not it is active, for tools and the scenario runner.
    GameObject* findAny(std::string_view path) const;

    // ---- Templates and scenes
    // The root of a template file under the asset folder, loaded once; null with a log line on error.
    GameObject* loadTemplate(const std::string& path);
    // Replaces the current scene at the end of this frame.
    void loadScene(std::string_view name);
    void loadScene(int buildIndex);
    std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name);
    // Builds a scene at once, outside the frame: for start-up and tests. Returns false (and logs) on error.
    bool loadSceneNow(std::string_view name);
    const std::string& activeScene() const { return activeScene_; }
    int activeSceneBuildIndex() const;
    // Scene names in build order, from the build list.
    const std::vector<std::string>& buildScenes() const;
    void unloadUnusedAssets();
    // Paths of the templates loaded now, for tools and tests.
    std::vector<std::string> loadedTemplates() const;
    // Object entries a background load builds per frame, with the copies of the templates they instance; by
    // default the training yard takes about ten frames.
    void setLoadSlice(size_t entriesPerFrame) { loadSlice_ = std::max<size_t>(1, entriesPerFrame); }
    // Builds objects from a scene document, for tests and tools; errors name `fileName`.
    bool buildFromData(const Data& sceneRoot, const std::string& fileName);

    // ---- Frame
    // One whole frame of `unscaledDt` real seconds.
    void frame(float unscaledDt);
    // Drops the part of a physics step that frames have built up, so that a recorded run and its replay
    // step physics at the same moments.
    void restartFixedSteps() { fixedAccumulator_ = 0; }
    // Calls every component's application-quit hook.
    void quit();

    // ---- Services
    // The engine service installed as S (its own type or an interface it was installed as), or null.
    // Looking one up never creates it.
    template <class S> S* service() const {
        auto it = services_.find(std::type_index(typeid(S)));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second);
    }
    // Installs `s`, found from then on as S and, when S declares a `ServiceInterface` (the interface that its
    // real and null forms share), as that. Its frame hooks run after those of the services installed before.
    template <class S> S& install(std::unique_ptr<S> s) {
        static_assert(std::is_base_of_v<System, S>, "a service takes part in the frame as a System");
        S& ref = *s;
        services_[std::type_index(typeid(S))] = &ref;
        if constexpr (requires { typename S::ServiceInterface; }) {
            using I = typename S::ServiceInterface;
            services_[std::type_index(typeid(I))] = static_cast<I*>(&ref);
        }
        systems_.push_back(std::move(s));
        return ref;
    }
    template <class S, class... A> S& addSystem(A&&... args) {
        return install(std::make_unique<S>(std::forward<A>(args)...));
    }

    RoutineScheduler& routines() { return routines_; }

private:
    friend class GameObject;
    friend class Component;
    friend class SceneBuilder;
    // The component life cycle, all of it here. `awaken` runs the awake hook once, when the object is first
    // active; `settle` brings the enable hooks, the frame loop and the per-type lists in line with the
    // component's flag and its object; `retire` and `bury` take a component out for good (disable and
    // routines, then the destroy hook), in two passes so that an object's components are all disabled
    // before any is destroyed.
    void awaken(Component& c);
    void settle(Component& c);
    void retire(Component& c);
    void bury(Component& c);
    ComponentList& list(uint32_t type, int32_t (*probe)(const Component&)) const;
    void enlist(Component& c);
    void delist(Component& c);
    const std::vector<ComponentList*>& listsOf(Component& c);

    struct PendingDestroy {
        GameObject* object;
        double at;
    };
    void runStarts();
    // Components added during the pass have not started yet, so the pass covers those there when it began;
    // removals wait for the end of the frame, so every pointer stays valid.
    // Each pass walks only the components whose class overrides its hook, in the order they woke.
    template <class F> void forEachTicking(const std::vector<Component*>& list, F&& hook) {
        const size_t n = list.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = list[i];
            if (c->ticking_) hook(c);
        }
    }
    void flushDestroyed();
    void teardown(GameObject& o);
    struct SceneJob;
    void applySceneLoads();
    bool replaceScene(const std::string& name);
    // Runs a scene load on by up to `budget` object entries; false, with `error` set, when it failed.
    bool advanceLoad(SceneJob& job, size_t budget, std::string& error);
    void startReading(SceneJob& job, std::vector<std::pair<std::string, std::string>> files, bool scene);
    void startUnit(SceneJob& job);
    void activateScene(const std::string& name, std::vector<std::unique_ptr<GameObject>>& built);
    GameObject* keepTemplate(const std::string& path, SceneBuilder& b);
    void compactLive();
    void adopt(std::vector<std::unique_ptr<GameObject>>& built);
    void wakeClone(GameObject& root, Transform* parent);
    GameObject& newObject(std::string name);
    GameObject* cloneTree(const GameObject& original, Transform* parent);

    Time time_;
    InputState input_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<System>> systems_;
    // Each service under every type it was installed as; the pointer is already of that type.
    std::unordered_map<std::type_index, void*> services_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> live_;
    std::vector<Component*> fixedUpdaters_, updaters_, lateUpdaters_;
    std::vector<Component*> pendingStart_;
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::map<std::string, std::unique_ptr<TemplateAsset>, std::less<>> templates_;
    std::string activeScene_;
    std::string pendingScene_;
    std::unique_ptr<SceneJob> job_;
    // Templates being built now: one that instances itself would otherwise recurse for ever.
    std::set<std::string, std::less<>> templatesBuilding_;
    size_t loadSlice_ = 24;
    double fixedAccumulator_ = 0;
    bool liveDirty_ = false;
    mutable std::vector<std::string> buildList_;
    // Per-type lists by asked type number, and for each concrete type the lists its components belong to.
    mutable std::vector<std::unique_ptr<ComponentList>> lists_;
    mutable std::vector<std::vector<ComponentList*>> listsOf_;
    mutable std::vector<bool> listsKnown_;
};

// "Root/Child/Grandchild", as paths and printed references spell an object.
std::string objectPath(const GameObject& g);

// Where asset files live; tests point it at their own folder.
class Assets {
public:
    static void setRoot(std::string root);
    static const std::string& root();
    static std::string path(std::string_view relative);
};

} // namespace vt
