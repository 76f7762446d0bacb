// The frame loop, object lifetimes, instantiation, templates and scene loading.
#include "World.h"

#include "AssetCache.h"
#include "Data.h"
#include "Log.h"
#include "Registry.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <future>
#include <limits>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace vt {

struct TemplateAsset {
    std::vector<std::unique_ptr<GameObject>> objects;
    GameObject* root = nullptr;
    std::string path;
    // Ids given in the template file, so that a scene can reach into an instance ("guard1/hand").
    std::unordered_map<const GameObject*, std::string> localIds;
};

namespace {

// Due at any game time, whatever its sign: what a scene change or the world's end removes must go.
constexpr double kDestroyNow = -std::numeric_limits<double>::infinity();

// The time scale the frame accepts: a negative or non-finite one would run time backwards or poison every
// timer, so it is taken as 0; beyond the upper bound a frame's steps stop meaning anything.
constexpr float kMaxTimeScale = 100;

std::string& assetRoot() {
    static std::string root = VT_DEFAULT_ASSET_ROOT;
    return root;
}

std::unordered_map<uint64_t, GameObject*>& objectsById() {
    static std::unordered_map<uint64_t, GameObject*> table;
    return table;
}

std::string pathOf(const GameObject& g) {
    std::string p = g.name;
    for (const Transform* t = g.transform().parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
    return p;
}

// Copies references as instance ids and maps them through the copy when reading them back.
class CloneContext : public ReadContext, public WriteContext {
public:
    std::unordered_map<const GameObject*, GameObject*> map;
    std::vector<std::pair<GameObject*, std::function<void(GameObject*)>>> pending;

    void writeRef(DataOut out, const GameObject* target) override {
        if (!target) {
            out.setNull();
            return;
        }
        out.member("id").setInteger(static_cast<int64_t>(target->instanceId()));
    }
    void resolve(const Data& ref, std::function<void(GameObject*)> assign) override {
        auto& table = objectsById();
        auto it = table.find(static_cast<uint64_t>(ref.get("id").integer()));
        GameObject* original = it == table.end() ? nullptr : it->second;
        auto m = map.find(original);
        pending.emplace_back(m == map.end() ? original : m->second, std::move(assign));
    }
    void finish() {
        for (auto& [target, assign] : pending) assign(target);
        pending.clear();
    }
};

// Notes every template object that live fields point at, to keep those templates loaded.
class UsageContext : public WriteContext {
public:
    std::unordered_set<const GameObject*> targets;
    void writeRef(DataOut out, const GameObject* target) override {
        out.setNull();
        if (target) targets.insert(target);
    }
};

void writeComponentFields(const Component& c, DataOut out, WriteContext& ctx) {
    out.setObject();
    if (const TypeInfo* t = Registry::of(c))
        for (const auto* f : t->allFields()) f->write(c, out.member(f->name), ctx);
}

} // namespace

// Builds the objects of one scene or template file. Everything it makes stays dormant until the caller
// adopts it, so that a file with an error leaves nothing behind.
class SceneBuilder : public ReadContext {
public:
    SceneBuilder(World& world, std::string file) : world_(world), file_(std::move(file)) {}

    std::vector<std::unique_ptr<GameObject>> built;
    std::unordered_map<std::string, GameObject*> ids;
    std::unordered_map<const GameObject*, std::string> localIds;

    // Queues a scene's "objects" array, to be built in file order.
    void queueAll(const Data& objects) {
        if (!objects.isArray()) fail("a scene needs an \"objects\" array");
        for (size_t i = objects.size(); i-- > 0;) work_.push_back({objects.at(i), nullptr, "", 1});
    }
    // Queues one object entry, such as a template's root.
    void queue(const Data& entry) { work_.push_back({entry, nullptr, "", 1}); }
    // Builds queued entries depth first, in file order, until `budget` of them are built; how many were.
    size_t build(size_t budget) {
        size_t n = 0;
        for (; n < budget && !work_.empty(); ++n) {
            Work w = std::move(work_.back());
            work_.pop_back();
            GameObject* g = buildObject(w.entry, w.parent, w.prefix, w.depth);
            if (!root_) root_ = g;
        }
        return n;
    }
    bool idle() const { return work_.empty(); }
    // The first object built: a template's root.
    GameObject* root() const { return root_; }

    GameObject* buildObject(const Data& d, Transform* parent, const std::string& prefix, int depth) {
        if (depth > kMaxObjectDepth) {
            object_ = parent ? parent->gameObject().name : std::string();
            fail(where() + ": children nested more than " + std::to_string(kMaxObjectDepth) + " levels deep");
        }
        if (!d.isObject()) fail("an object entry must be an object, found " + d.kind());
        std::string name = d.has("name") ? readString(d.get("name"), "name") : "GameObject";
        ObjectScope scope(*this, name);
        GameObject* g = nullptr;
        if (d.has("template")) {
            g = instanceOf(readString(d.get("template"), "template"), prefix + idOf(d));
            if (d.has("name")) g->name = name;
        } else {
            built.push_back(std::make_unique<GameObject>(world_, name));
            g = built.back().get();
            g->dormant_ = true;
            objectsById()[g->instanceId()] = g;
        }
        static const std::set<std::string, std::less<>> known = {
            "id",       "name",  "tag",        "layer",    "active",  "position",
            "rotation", "scale", "components", "children", "template"};
        for (const auto& k : d.keys())
            if (!known.count(k)) fail(where() + ": unknown key \"" + k + "\"");
        if (d.has("id")) {
            std::string id = prefix + idOf(d);
            if (ids.count(id)) fail(where() + ": id \"" + id + "\" is used twice");
            ids[id] = g;
            localIds[g] = id;
        }
        if (d.has("tag")) g->tag = readString(d.get("tag"), "tag");
        if (d.has("layer")) {
            int layer = 0;
            field("layer", [&] { readValue(d.get("layer"), layer, *this); });
            if (layer < 0 || layer > 31)
                fail(where() + ": layer " + std::to_string(layer) + " is not between 0 and 31");
            g->layer = layer;
        }
        if (d.has("active")) field("active", [&] { readValue(d.get("active"), g->activeSelf_, *this); });
        Transform& t = g->transform();
        if (d.has("position"))
            field("position", [&] { readValue(d.get("position"), t.localPosition_, *this); });
        if (d.has("rotation"))
            field("rotation", [&] { readValue(d.get("rotation"), t.localRotation_, *this); });
        if (d.has("scale")) field("scale", [&] { readValue(d.get("scale"), t.localScale_, *this); });
        if (parent) {
            g->transform_.parent_ = parent;
            parent->children_.push_back(&g->transform_);
        }
        Data comps = d.get("components");
        if (comps.valid()) {
            if (!comps.isArray()) fail(where() + ": \"components\" must be an array");
            for (size_t i = 0; i < comps.size(); ++i) buildComponent(*g, comps.at(i));
        }
        Data kids = d.get("children");
        if (kids.valid()) {
            if (!kids.isArray()) fail(where() + ": \"children\" must be an array");
            // Children come next, before the siblings still waiting, as the file lists them.
            for (size_t i = kids.size(); i-- > 0;)
                work_.push_back({kids.at(i), &g->transform(), prefix, depth + 1});
        }
        return g;
    }

    void resolve(const Data& ref, std::function<void(GameObject*)> assign) override {
        if (ref.isObject() && ref.get("ref").isString()) {
            fixups_.push_back({ref.get("ref").string(), where(), std::move(assign)});
            return;
        }
        if (ref.isObject() && ref.get("template").isString()) {
            GameObject* root = world_.loadTemplate(ref.get("template").string());
            if (!root) fail("template \"" + ref.get("template").string() + "\" could not be loaded");
            assign(root);
            return;
        }
        fail("expected a reference like {\"ref\": \"id\"} or {\"template\": \"file\"}, found " + ref.kind());
    }

    // Resolves every reference; a missing target is an error naming the field that asked for it.
    void finish() {
        for (auto& f : fixups_) {
            auto it = ids.find(f.id);
            if (it == ids.end()) throw LoadError(f.where + ": reference to unknown id \"" + f.id + "\"");
            f.assign(it->second);
        }
        fixups_.clear();
    }

    // Destroys whatever was built, after an error.
    void discard() {
        for (auto& g : built) objectsById().erase(g->instanceId());
        built.clear();
    }

    const std::string& file() const { return file_; }

private:
    // Far deeper than any character rig or level the kit makes; what is built from a tree (copies,
    // activation, teardown) walks it recursively, so a hostile file must not nest without end.
    static constexpr int kMaxObjectDepth = 128;
    struct Work {
        Data entry;
        Transform* parent;
        std::string prefix;
        int depth;
    };
    struct Fixup {
        std::string id;
        std::string where;
        std::function<void(GameObject*)> assign;
    };
    struct ObjectScope {
        ObjectScope(SceneBuilder& b, const std::string& name) : b_(b), saved_(b.object_) { b.object_ = name; }
        ~ObjectScope() { b_.object_ = saved_; }
        SceneBuilder& b_;
        std::string saved_;
    };

    std::string where() const {
        std::string w = "object \"" + object_ + "\"";
        if (!component_.empty()) w += ", component " + component_;
        if (!field_.empty()) w += ", field \"" + field_ + "\"";
        return w;
    }

    template <class F> void field(const std::string& name, F&& read) {
        std::string saved = field_;
        field_ = name;
        try {
            read();
        } catch (const LoadError& e) {
            std::string msg = where() + ": " + e.what();
            field_ = saved;
            throw LoadError(msg);
        }
        field_ = saved;
    }

    std::string readString(const Data& d, const std::string& key) {
        std::string s;
        field(key, [&] { readValue(d, s, *this); });
        return s;
    }

    std::string idOf(const Data& d) {
        Data id = d.get("id");
        if (!id.valid()) return "";
        if (!id.isString() || id.string().empty()) fail(where() + ": \"id\" must be a non-empty string");
        return id.string();
    }

    GameObject* instanceOf(const std::string& path, const std::string& instanceId) {
        GameObject* root = world_.loadTemplate(path);
        if (!root) fail(where() + ": template \"" + path + "\" could not be loaded");
        GameObject* copy = world_.cloneTree(*root, nullptr);
        // cloneTree adds to the world's list; a scene under construction keeps its objects to itself.
        std::vector<GameObject*> tree;
        collect(*copy, tree);
        for (GameObject* g : tree) {
            auto it = std::find_if(world_.objects_.begin(), world_.objects_.end(),
                                   [g](const auto& p) { return p.get() == g; });
            built.push_back(std::move(*it));
            world_.objects_.erase(it);
        }
        // Ids inside the template become "instance/inner" for this scene.
        const TemplateAsset& asset = *world_.templates_.find(path)->second;
        std::vector<const GameObject*> originals;
        collectConst(*root, originals);
        for (size_t i = 0; i < originals.size() && i < tree.size(); ++i) {
            auto lid = asset.localIds.find(originals[i]);
            if (lid != asset.localIds.end() && !instanceId.empty())
                ids[instanceId + "/" + lid->second] = tree[i];
        }
        return copy;
    }

    static void collect(GameObject& g, std::vector<GameObject*>& out) {
        out.push_back(&g);
        for (int i = 0; i < g.transform().childCount(); ++i)
            collect(g.transform().getChild(i)->gameObject(), out);
    }
    static void collectConst(const GameObject& g, std::vector<const GameObject*>& out) {
        out.push_back(&g);
        for (int i = 0; i < g.transform().childCount(); ++i)
            collectConst(g.transform().getChild(i)->gameObject(), out);
    }

    void buildComponent(GameObject& g, const Data& c) {
        if (!c.isObject()) fail(where() + ": a component entry must be an object");
        std::string type = c.get("type").string();
        if (type.empty()) fail(where() + ": a component needs a \"type\"");
        const TypeInfo* info = Registry::find(type);
        if (!info || !info->create) fail(where() + ": unknown component type \"" + type + "\"");
        std::string saved = component_;
        component_ = type;
        // A template instance may patch a component it already has instead of adding one.
        Component* comp = g.getComponent(type);
        if (!comp) {
            auto made = info->create();
            made->gameObject_ = &g;
            comp = made.get();
            g.components_.push_back(std::move(made));
        }
        for (const auto& k : c.keys())
            if (k != "type" && k != "enabled" && k != "fields") fail(where() + ": unknown key \"" + k + "\"");
        if (c.has("enabled")) field("enabled", [&] { readValue(c.get("enabled"), comp->enabled_, *this); });
        Data fields = c.get("fields");
        if (fields.valid() && !fields.isObject()) fail(where() + ": \"fields\" must be an object");
        for (const auto& key : fields.keys()) {
            const TypeInfo::Field* f = info->findField(key);
            if (!f) {
                field_ = key;
                fail(where() + ": unknown field");
            }
            field(key, [&] { f->read(*comp, fields.get(key), *this); });
        }
        component_ = saved;
    }

    World& world_;
    std::string file_;
    std::string object_, component_, field_;
    std::vector<Fixup> fixups_;
    std::vector<Work> work_;
    GameObject* root_ = nullptr;
};

// ---- Scene loads

namespace {

// One file a scene load needs, read and parsed.
struct ParsedFile {
    std::string path;
    Document doc;
    bool scene = false;
    // Object entries in it, for the load's progress.
    size_t entries = 0;
    // Where it was named, for error messages; empty for the scene itself.
    std::string wantedBy;
};

// Reads and parses a scene or template file and every template it instances or points at, templates first:
// the part of a scene load that runs on a worker thread. It touches nothing of the world; it only reads the
// field registry, which is complete before the game starts.
class FileReader {
public:
    FileReader(std::string assetRoot, std::set<std::string> alreadyRead)
        : root_(std::move(assetRoot)), seen_(std::move(alreadyRead)) {}

    // A template comes before every file that uses it.
    std::vector<ParsedFile> files;
    // The first failure, naming the file and the item that wanted it.
    std::string error;

    void read(const std::string& path, bool scene, const std::string& wantedBy) {
        if (!error.empty() || !seen_.insert(path).second) return;
        ParsedFile f{path, Document(), scene, 0, wantedBy};
        std::string full = root_ + "/" + path;
        try {
            f.doc = Document::load(full);
        } catch (const std::exception& e) {
            // The loader's message starts with the full path; the asset path reads better.
            std::string why = e.what();
            if (why.rfind(full + ": ", 0) == 0) why = why.substr(full.size() + 2);
            error = path + ": " + why + (wantedBy.empty() ? "" : " (wanted by " + wantedBy + ")");
            return;
        }
        std::vector<std::pair<std::string, std::string>> wanted;
        Data top = f.doc.root();
        if (scene) {
            Data objects = top.get("objects");
            for (size_t i = 0; i < objects.size(); ++i) f.entries += scan(objects.at(i), path, wanted);
        } else {
            f.entries = scan(top, path, wanted);
        }
        for (const auto& [file, who] : wanted) read(file, false, who);
        if (error.empty()) files.push_back(std::move(f));
    }

    const std::set<std::string>& seen() const { return seen_; }

private:
    // Counts the object entries under `entry` and notes the templates they need. Lazy fields are not
    // followed, only checked for files that do not exist. Loops, not recursion: scene data may nest deep.
    size_t scan(const Data& entry, const std::string& file,
                std::vector<std::pair<std::string, std::string>>& wanted) {
        size_t entries = 0;
        std::vector<Data> stack{entry};
        while (!stack.empty()) {
            Data d = stack.back();
            stack.pop_back();
            if (!d.isObject()) continue;
            ++entries;
            // Only a file that is named gets the words that say where it was named.
            auto where = [&] {
                return file + ": object \"" +
                       (d.get("name").isString() ? d.get("name").string() : "GameObject") + "\"";
            };
            if (d.get("template").isString()) wanted.emplace_back(d.get("template").string(), where());
            Data comps = d.get("components");
            for (size_t i = 0; comps.isArray() && i < comps.size(); ++i) {
                Data c = comps.at(i);
                std::string type = c.get("type").string();
                const TypeInfo* info = Registry::find(type);
                Data fields = c.get("fields");
                for (const auto& key : fields.keys()) {
                    std::vector<std::string> named;
                    templatesIn(fields.get(key), named);
                    if (named.empty()) continue;
                    const TypeInfo::Field* f = info ? info->findField(key) : nullptr;
                    std::string at = where() + ", component " + type + ", field \"" + key + "\"";
                    for (const auto& t : named) {
                        if (!f || !f->lazy)
                            wanted.emplace_back(t, at);
                        else if (error.empty() && !std::filesystem::is_regular_file(root_ + "/" + t))
                            error = at + ": template \"" + t + "\" does not exist";
                    }
                }
            }
            Data kids = d.get("children");
            for (size_t i = 0; kids.isArray() && i < kids.size(); ++i) stack.push_back(kids.at(i));
        }
        return entries;
    }

    // Every {"template": "file"} inside a field's value.
    static void templatesIn(const Data& value, std::vector<std::string>& out) {
        std::vector<Data> stack{value};
        while (!stack.empty()) {
            Data d = stack.back();
            stack.pop_back();
            if (d.isObject() && d.get("template").isString()) {
                out.push_back(d.get("template").string());
            } else if (d.isObject()) {
                for (const auto& k : d.keys()) stack.push_back(d.get(k));
            } else if (d.isArray()) {
                for (size_t i = 0; i < d.size(); ++i) stack.push_back(d.at(i));
            }
        }
    }

    std::string root_;
    std::set<std::string> seen_;
};

// Reads on a worker thread for a background load; for an immediate one, on the calling thread when asked.
std::future<FileReader> readFiles(std::vector<std::pair<std::string, std::string>> files, bool scene,
                                  bool background, std::set<std::string> alreadyRead) {
    auto work = [root = Assets::root(), files = std::move(files), scene, seen = std::move(alreadyRead)] {
        FileReader r(root, seen);
        for (const auto& [path, who] : files) r.read(path, scene, who);
        return r;
    };
    return std::async(background ? std::launch::async : std::launch::deferred, std::move(work));
}

// The lazy templates that the components of a built scene will ask for when they start, each with where it
// was named.
std::vector<std::pair<std::string, std::string>>
preloadsOf(const std::vector<std::unique_ptr<GameObject>>& built, const std::string& file) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& g : built)
        for (const auto& c : g->components()) {
            const TypeInfo* info = Registry::of(*c);
            if (!info || !info->preload) continue;
            std::vector<std::string> paths;
            info->preload(*c, paths);
            for (const auto& p : paths)
                out.emplace_back(p, file + ": object \"" + pathOf(*g) + "\", component " + info->name);
        }
    return out;
}

} // namespace

// A scene load under way: the files being read, then the templates and the scene built a slice at a time.
// What it builds stays dormant, outside the world's list, until the scene takes over.
struct World::SceneJob {
    SceneJob(std::string name, bool background) : scene(std::move(name)), background(background) {}
    ~SceneJob() {
        if (unit) unit->discard();
        for (auto& g : built) objectsById().erase(g->instanceId());
    }

    std::string scene;
    bool background;
    std::shared_ptr<SceneLoad> op;
    bool started = false;
    std::future<FileReader> reading;
    uint64_t readStarted = 0;
    // Files read or already loaded when reading started, which the worker skips.
    std::set<std::string> read;
    std::vector<ParsedFile> files;
    size_t next = 0;
    // Builds files[next], a slice at a time.
    std::unique_ptr<SceneBuilder> unit;
    // The scene's own objects, built.
    std::vector<std::unique_ptr<GameObject>> built;
    bool preloadAsked = false;
    bool ready = false;
    size_t entriesTotal = 0, entriesDone = 0;
};

// ---- Assets

void Assets::setRoot(std::string root) {
    assetRoot() = std::move(root);
}
const std::string& Assets::root() {
    return assetRoot();
}
std::string Assets::path(std::string_view relative) {
    return assetRoot() + "/" + std::string(relative);
}

// ---- World

World::World() : input_(time_) {}

World::~World() {
    // Objects go first, while the systems they registered with still exist.
    for (const auto& o : objects_)
        if (!o->transform().parent() && !o->destroyed_) destroyQueue_.push_back({o.get(), kDestroyNow});
    flushDestroyed();
    for (auto& [_, t] : templates_)
        for (auto& g : t->objects) objectsById().erase(g->instanceId());
    templates_.clear();
}

GameObject& World::newObject(std::string name) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& g = *objects_.back();
    objectsById()[g.instanceId()] = &g;
    return g;
}

GameObject& World::createObject(std::string name, Transform* parent) {
    GameObject& g = newObject(std::move(name));
    if (parent) {
        g.transform_.parent_ = parent;
        parent->children_.push_back(&g.transform_);
    }
    g.refreshActive(parent ? parent->gameObject().activeInHierarchy() : true);
    return g;
}

GameObject* World::cloneTree(const GameObject& original, Transform* parent) {
    CloneContext ctx;
    std::vector<std::pair<const GameObject*, GameObject*>> order;
    auto copyTree = [&](auto& self, const GameObject& src, Transform* into) -> GameObject* {
        GameObject& dst = newObject(src.name);
        dst.dormant_ = true;
        dst.tag = src.tag;
        dst.layer = src.layer;
        dst.activeSelf_ = src.activeSelf_;
        dst.transform_.localPosition_ = src.transform_.localPosition_;
        dst.transform_.localRotation_ = src.transform_.localRotation_;
        dst.transform_.localScale_ = src.transform_.localScale_;
        if (into) {
            dst.transform_.parent_ = into;
            into->children_.push_back(&dst.transform_);
        }
        ctx.map[&src] = &dst;
        order.emplace_back(&src, &dst);
        for (const Transform* c : src.transform_.children_) self(self, c->gameObject(), &dst.transform_);
        return &dst;
    };
    GameObject* root = copyTree(copyTree, original, parent);
    for (auto& [src, dst] : order) {
        for (const auto& c : src->components_) {
            const TypeInfo* info = Registry::of(*c);
            if (!info || !info->create) {
                Log::write("Instantiate: component on " + src->name +
                           " is not registered and was not copied");
                continue;
            }
            auto made = info->create();
            made->gameObject_ = dst;
            made->enabled_ = c->enabled_;
            // A copy is of its original's class; the number is known already.
            made->type_ = c->concreteType();
            OwnedData data;
            writeComponentFields(*c, data.out(), ctx);
            Data view = data.view();
            for (const auto* f : info->allFields()) f->read(*made, view.get(f->name), ctx);
            dst->components_.push_back(std::move(made));
        }
    }
    ctx.finish();
    return root;
}

void World::wakeClone(GameObject& root, Transform* parent) {
    root.name += "(Clone)";
    auto wake = [](auto& self, GameObject& g) -> void {
        g.dormant_ = false;
        for (Transform* c : g.transform_.children_) self(self, c->gameObject());
    };
    wake(wake, root);
    root.refreshActive(parent ? parent->gameObject().activeInHierarchy() : true);
}

GameObject* World::instantiate(const GameObject& original, Transform* parent) {
    GameObject* root = cloneTree(original, parent);
    wakeClone(*root, parent);
    return root;
}

GameObject* World::instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
    GameObject* root = cloneTree(original, parent);
    root->transform().setPosition(position);
    root->transform().setRotation(rotation);
    wakeClone(*root, parent);
    return root;
}

void World::destroy(GameObject* object, float delay) {
    if (!object || object->isDestroyed()) return;
    if (object->isTemplate()) {
        Log::write("Destroying assets is not permitted to avoid data loss: " + object->name);
        return;
    }
    destroyQueue_.push_back({object, time_.time + std::max(0.0f, delay)});
}

void World::destroy(Component* component) {
    if (component && !component->destroyed_) componentDestroyQueue_.push_back(component);
}

void World::dontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.transform().root().gameObject();
    auto mark = [](auto& self, GameObject& g) -> void {
        g.persistent_ = true;
        for (Transform* c : g.transform_.children_) self(self, c->gameObject());
    };
    mark(mark, root);
}

GameObject* World::findAny(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (const auto& o : objects_) {
        if (o->isDestroyed() || o->transform().parent() || o->name != head) continue;
        if (slash == std::string_view::npos) return o.get();
        if (Transform* t = o->transform().find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

GameObject* World::find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        GameObject* g = findAny(nameOrPath);
        return g && g->activeInHierarchy() ? g : nullptr;
    }
    for (const auto& o : objects_)
        if (o->activeInHierarchy() && !o->isDestroyed() && o->name == nameOrPath) return o.get();
    return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (o->activeInHierarchy() && !o->isDestroyed() && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o->activeInHierarchy() && !o->isDestroyed() && o->tag == tag) out.push_back(o.get());
    return out;
}

// ---- Lifecycle plumbing

void World::awaken(Component& c) {
    if (c.awoken_) return;
    c.awoken_ = true;
    live_.push_back(&c);
    uint8_t hooks = typeindex::hooksOf(c.concreteType());
    if (hooks & typeindex::kFixedUpdate) fixedUpdaters_.push_back(&c);
    if (hooks & typeindex::kUpdate) updaters_.push_back(&c);
    if (hooks & typeindex::kLateUpdate) lateUpdaters_.push_back(&c);
    c.awake();
}

void World::settle(Component& c) {
    auto wanted = [&c] { return c.enabled_ && c.gameObject_->activeInHierarchy_ && !c.destroyed_; };
    bool on = wanted();
    if (on != c.enabledCalled_) {
        c.enabledCalled_ = on;
        if (on)
            c.onEnable();
        else
            c.onDisable();
    }
    // The hook may have changed the flag or the object again; its own settle call has handled that.
    on = wanted();
    c.runnable_ = on;
    c.ticking_ = on && c.started_;
    if (on && !c.started_) pendingStart_.push_back(&c);
    if (on != c.listed_) {
        c.listed_ = on;
        if (on)
            enlist(c);
        else
            delist(c);
    }
}

void World::retire(Component& c) {
    if (c.destroyed_) return;
    c.destroyed_ = true;
    settle(c);
    routines_.stopAll(&c);
}

void World::bury(Component& c) {
    if (c.awoken_) c.onDestroy();
    c.life_.end();
    c.runnable_ = c.ticking_ = false;
    liveDirty_ = true;
}

ComponentList& World::list(uint32_t type, int32_t (*probe)(const Component&)) const {
    if (lists_.size() <= type) lists_.resize(type + 1);
    auto& slot = lists_[type];
    if (!slot) {
        slot = std::make_unique<ComponentList>();
        slot->type = type;
        slot->probe = probe;
        for (Component* c : live_)
            if (c->listed_ && typeindex::offset(c->concreteType(), type, *c, probe) != typeindex::kNotA)
                slot->items.push_back(c);
        // Which lists each concrete type belongs to is worked out again as components come and go.
        listsKnown_.assign(listsKnown_.size(), false);
    } else if (slot->holes && slot->walkers == 0) {
        auto& items = slot->items;
        items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
        slot->holes = false;
    }
    return *slot;
}

const std::vector<ComponentList*>& World::listsOf(Component& c) {
    uint32_t t = c.concreteType();
    if (listsOf_.size() <= t) {
        listsOf_.resize(t + 1);
        listsKnown_.resize(t + 1, false);
    }
    if (!listsKnown_[t]) {
        listsOf_[t].clear();
        for (const auto& l : lists_)
            if (l && typeindex::offset(t, l->type, c, l->probe) != typeindex::kNotA)
                listsOf_[t].push_back(l.get());
        listsKnown_[t] = true;
    }
    return listsOf_[t];
}

void World::enlist(Component& c) {
    for (ComponentList* l : listsOf(c)) l->items.push_back(&c);
}

void World::delist(Component& c) {
    for (ComponentList* l : listsOf(c)) {
        auto& items = l->items;
        auto it = std::find(items.rbegin(), items.rend(), &c);
        if (it == items.rend()) continue;
        if (l->walkers == 0) {
            items.erase(std::next(it).base());
        } else {
            *it = nullptr;
            l->holes = true;
        }
    }
}

void World::runStarts() {
    // Start hooks may create objects whose own starts join this pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (c->destroyed_ || c->started_ || !c->runnable_) continue;
        c->started_ = true;
        c->ticking_ = c->runnable_;
        c->start();
    }
    pendingStart_.clear();
}

void World::teardown(GameObject& o) {
    if (o.destroyed_) return;
    for (auto& c : o.components_) retire(*c);
    for (auto& c : o.components_) bury(*c);
    o.destroyed_ = true;
    o.life_.end();
    o.activeInHierarchy_ = false;
    liveDirty_ = true;
    auto kids = o.transform_.children_;
    for (Transform* t : kids) teardown(t->gameObject());
}

void World::compactLive() {
    if (!liveDirty_) return;
    auto gone = [](Component* c) { return c->destroyed_; };
    for (auto* list : {&live_, &fixedUpdaters_, &updaters_, &lateUpdaters_})
        list->erase(std::remove_if(list->begin(), list->end(), gone), list->end());
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), gone),
                        pendingStart_.end());
    liveDirty_ = false;
}

void World::flushDestroyed() {
    // Single components first: their objects live on.
    if (!componentDestroyQueue_.empty()) {
        auto queue = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (Component* c : queue) {
            if (c->destroyed_) continue;
            retire(*c);
            bury(*c);
        }
        compactLive();
        for (Component* c : queue) {
            auto& comps = c->gameObject_->components_;
            comps.erase(
                std::remove_if(comps.begin(), comps.end(), [c](const auto& p) { return p.get() == c; }),
                comps.end());
        }
    }
    std::vector<GameObject*> due;
    auto keep = std::remove_if(destroyQueue_.begin(), destroyQueue_.end(), [&](const PendingDestroy& p) {
        if (p.at > time_.time) return false;
        due.push_back(p.object);
        return true;
    });
    destroyQueue_.erase(keep, destroyQueue_.end());
    if (due.empty()) return;
    for (GameObject* g : due) {
        if (g->destroyed_) continue;
        teardown(*g);
        if (Transform* p = g->transform_.parent_) {
            auto& sib = p->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), &g->transform_), sib.end());
            g->transform_.parent_ = nullptr;
        }
    }
    compactLive();
    // Objects still waiting for a delayed destroy may be among those just removed.
    destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                       [](const PendingDestroy& p) { return p.object->destroyed_; }),
                        destroyQueue_.end());
    componentDestroyQueue_.erase(std::remove_if(componentDestroyQueue_.begin(), componentDestroyQueue_.end(),
                                                [](Component* c) { return c->gameObject_->destroyed_; }),
                                 componentDestroyQueue_.end());
    for (const auto& o : objects_)
        if (o->destroyed_) objectsById().erase(o->instanceId());
    objects_.erase(
        std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->destroyed_; }),
        objects_.end());
}

// ---- Frame

void World::frame(float unscaledDt) {
    // A long stall (a breakpoint, a slow load) must not turn into a burst of physics steps.
    constexpr float kMaxDelta = 1.0f / 3.0f;
    float dt = std::clamp(unscaledDt, 0.0f, kMaxDelta);
    if (!(time_.timeScale >= 0 && time_.timeScale <= kMaxTimeScale)) {
        float taken = time_.timeScale > kMaxTimeScale ? kMaxTimeScale : 0.0f;
        char line[96];
        std::snprintf(line, sizeof line, "Time scale %g refused; using %g", time_.timeScale, taken);
        Log::write(line);
        time_.timeScale = taken;
    }
    time_.unscaledDeltaTime = dt;
    // The bound holds after the time scale too, so that a fast game asks for at most that many fixed steps.
    time_.frameDeltaTime = std::min(dt * time_.timeScale, kMaxDelta);
    time_.unscaledTime += dt;
    time_.time += time_.frameDeltaTime;
    // Routines started from this frame's hooks count their waits from now, not from the last routine pass.
    routines_.scaledNow = time_.time;
    routines_.unscaledNow = time_.unscaledTime;
    routines_.frameNow = time_.frameCount;

    runStarts();
    fixedAccumulator_ += time_.frameDeltaTime;
    while (fixedAccumulator_ + 1e-7 >= time_.fixedDeltaTime) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        time_.inFixedStep = true;
        forEachTicking(fixedUpdaters_, [](Component* c) { c->fixedUpdate(); });
        for (auto& s : systems_) s->physicsStep(*this, time_.fixedDeltaTime);
        time_.inFixedStep = false;
        input_.endPhysicsStep();
        runStarts();
    }

    forEachTicking(updaters_, [](Component* c) { c->update(); });
    for (auto& s : systems_) s->frameUpdate(*this, time_.frameDeltaTime);
    routines_.tick(time_.time, time_.unscaledTime, time_.frameCount);
    for (auto& s : systems_) s->animate(*this, time_.frameDeltaTime);
    forEachTicking(lateUpdaters_, [](Component* c) { c->lateUpdate(); });

    flushDestroyed();
    applySceneLoads();
    for (auto& s : systems_) s->beforeRender(*this);
    for (auto& s : systems_) s->render(*this);
    input_.endFrame();
    ++time_.frameCount;
}

void World::quit() {
    for (size_t i = 0; i < live_.size(); ++i)
        if (!live_[i]->destroyed_) live_[i]->onApplicationQuit();
}

// ---- Templates

GameObject* TemplateRef::get(World& world) const {
    return path_.empty() ? nullptr : world.loadTemplate(path_);
}

GameObject* World::keepTemplate(const std::string& path, SceneBuilder& b) {
    auto asset = std::make_unique<TemplateAsset>();
    asset->path = path;
    asset->root = b.root();
    asset->localIds = b.localIds;
    for (auto& g : b.built) {
        g->isTemplate_ = true;
        asset->objects.push_back(std::move(g));
    }
    b.built.clear();
    GameObject* root = asset->root;
    templates_[path] = std::move(asset);
    return root;
}

GameObject* World::loadTemplate(const std::string& path) {
    auto it = templates_.find(path);
    if (it != templates_.end()) return it->second->root;
    if (templatesBuilding_.count(path)) {
        Log::write(path + ": template refers to itself");
        return nullptr;
    }
    templatesBuilding_.insert(path);
    SceneBuilder b(*this, path);
    try {
        Document doc = Document::load(Assets::path(path));
        b.queue(doc.root());
        b.build(SIZE_MAX);
        b.finish();
    } catch (const std::exception& e) {
        Log::write(path + ": " + e.what());
        b.discard();
        templatesBuilding_.erase(path);
        return nullptr;
    }
    templatesBuilding_.erase(path);
    return keepTemplate(path, b);
}

std::vector<std::string> World::loadedTemplates() const {
    std::vector<std::string> out;
    for (const auto& [path, _] : templates_) out.push_back(path);
    return out;
}

// ---- Scenes

void World::startReading(SceneJob& job, std::vector<std::pair<std::string, std::string>> files, bool scene) {
    for (const auto& [path, _] : templates_) job.read.insert(path);
    job.reading = readFiles(std::move(files), scene, job.background, job.read);
    job.readStarted = time_.frameCount;
}

void World::startUnit(SceneJob& job) {
    ParsedFile& f = job.files[job.next];
    if (!f.scene && templates_.count(f.path)) {
        job.entriesDone += f.entries;
        ++job.next;
        return;
    }
    job.unit = std::make_unique<SceneBuilder>(*this, f.path);
    if (f.scene)
        job.unit->queueAll(f.doc.root().get("objects"));
    else
        job.unit->queue(f.doc.root());
}

bool World::advanceLoad(SceneJob& job, size_t budget, std::string& error) {
    try {
        if (!job.started) {
            job.started = true;
            startReading(job, {{"scenes/" + job.scene + ".json", ""}}, true);
        }
        while (!job.ready && budget > 0) {
            if (job.reading.valid()) {
                // The worker has the rest of the frame it started in; the end of the next one takes its
                // result, waiting if need be (a frame is ample to read a level), so that a load takes the
                // same frames on every run, as headless runs and their scripts need.
                if (job.background && job.readStarted == time_.frameCount) return true;
                // A failure on the worker comes back here, to be reported on the main thread.
                FileReader r = job.reading.get();
                if (!r.error.empty()) {
                    error = r.error;
                    return false;
                }
                job.read = r.seen();
                for (auto& f : r.files) {
                    job.entriesTotal += f.entries;
                    job.files.push_back(std::move(f));
                }
                continue;
            }
            if (!job.unit && job.next < job.files.size()) {
                startUnit(job);
                continue;
            }
            if (!job.unit) {
                // The scene is built: read the lazy templates its components will ask for when they start.
                if (!job.preloadAsked) {
                    job.preloadAsked = true;
                    auto lazy = preloadsOf(job.built, "scenes/" + job.scene + ".json");
                    std::erase_if(lazy, [&](const auto& p) { return templates_.count(p.first) > 0; });
                    if (!lazy.empty()) {
                        startReading(job, std::move(lazy), false);
                        continue;
                    }
                }
                job.ready = true;
                continue;
            }
            size_t n = job.unit->build(budget);
            budget -= n;
            job.entriesDone += n;
            if (!job.unit->idle()) continue;
            job.unit->finish();
            ParsedFile& f = job.files[job.next];
            if (f.scene)
                job.built = std::move(job.unit->built);
            else if (templates_.count(f.path))
                job.unit->discard();
            else
                keepTemplate(f.path, *job.unit);
            job.unit.reset();
            // Everything built from the file has been resolved; its parsed text can go.
            f.doc = Document();
            ++job.next;
        }
    } catch (const std::exception& e) {
        if (job.unit && job.next < job.files.size()) {
            const ParsedFile& f = job.files[job.next];
            error = f.path + ": " + e.what() + (f.wantedBy.empty() ? "" : " (wanted by " + f.wantedBy + ")");
        } else {
            error = "scenes/" + job.scene + ".json: " + e.what();
        }
        return false;
    }
    return true;
}

const std::vector<std::string>& World::buildScenes() const {
    if (buildList_.empty()) {
        try {
            Document doc = Document::load(Assets::path("scenes/build.json"));
            Data list = doc.root().get("scenes");
            for (size_t i = 0; i < list.size(); ++i) buildList_.push_back(list.at(i).string());
        } catch (const std::exception& e) {
            Log::write(std::string("scenes/build.json: ") + e.what());
        }
    }
    return buildList_;
}

int World::activeSceneBuildIndex() const {
    const auto& list = buildScenes();
    auto it = std::find(list.begin(), list.end(), activeScene_);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void World::loadScene(std::string_view name) {
    pendingScene_ = std::string(name);
}

void World::loadScene(int buildIndex) {
    const auto& list = buildScenes();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
        Log::write("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded: not in the build list");
        return;
    }
    loadScene(list[static_cast<size_t>(buildIndex)]);
}

std::shared_ptr<SceneLoad> World::loadSceneAsync(std::string_view name) {
    if (job_) {
        // A newer request replaces one still under way.
        job_->op->error = "replaced by a load of '" + std::string(name) + "'";
        job_->op->failed = job_->op->done = true;
    }
    // Reading starts at the end of this frame, once the caller has let go of what it no longer needs.
    job_ = std::make_unique<SceneJob>(std::string(name), true);
    job_->op = std::make_shared<SceneLoad>();
    return job_->op;
}

bool World::buildFromData(const Data& sceneRoot, const std::string& fileName) {
    SceneBuilder b(*this, fileName);
    try {
        b.queueAll(sceneRoot.get("objects"));
        b.build(SIZE_MAX);
        b.finish();
    } catch (const std::exception& e) {
        Log::write(fileName + ": " + e.what());
        b.discard();
        return false;
    }
    adopt(b.built);
    return true;
}

void World::adopt(std::vector<std::unique_ptr<GameObject>>& built) {
    std::vector<GameObject*> roots;
    for (auto& g : built) {
        g->dormant_ = false;
        if (!g->transform().parent()) roots.push_back(g.get());
        objects_.push_back(std::move(g));
    }
    built.clear();
    for (GameObject* r : roots) r->refreshActive(true);
}

void World::activateScene(const std::string& name, std::vector<std::unique_ptr<GameObject>>& built) {
    // The old scene goes before the new one wakes, as a whole-scene load replaces everything.
    std::vector<GameObject*> old;
    for (const auto& o : objects_)
        if (!o->persistent_ && !o->transform().parent() && !o->destroyed_) old.push_back(o.get());
    for (GameObject* g : old) destroyQueue_.push_back({g, kDestroyNow});
    flushDestroyed();
    input_.clear();
    activeScene_ = name;
    adopt(built);
    for (auto& s : systems_) s->sceneLoaded(*this);
}

bool World::replaceScene(const std::string& name) {
    SceneJob job(name, false);
    std::string error;
    if (!advanceLoad(job, SIZE_MAX, error)) {
        Log::write(error);
        return false;
    }
    activateScene(name, job.built);
    return true;
}

bool World::loadSceneNow(std::string_view name) {
    return replaceScene(std::string(name));
}

void World::applySceneLoads() {
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        if (!replaceScene(name)) Log::write("Scene '" + name + "' couldn't be loaded");
    }
    if (!job_) return;
    SceneJob& job = *job_;
    SceneLoad& op = *job.op;
    std::string error;
    if (!advanceLoad(job, loadSlice_, error)) {
        Log::write(error);
        Log::write("Scene '" + job.scene + "' couldn't be loaded");
        op.error = error;
        op.failed = op.done = true;
        job_.reset();
        return;
    }
    float share =
        job.entriesTotal ? static_cast<float>(job.entriesDone) / static_cast<float>(job.entriesTotal) : 0;
    op.progress_ = std::max(op.progress_, job.ready ? 0.9f : 0.9f * share);
    if (!job.ready || !op.allowSceneActivation) return;
    std::unique_ptr<SceneJob> finished = std::move(job_);
    activateScene(finished->scene, finished->built);
    op.progress_ = 1;
    op.done = true;
}

void World::unloadUnusedAssets() {
    UsageContext usage;
    OwnedData scratch;
    auto noteUses = [&](const std::vector<std::unique_ptr<GameObject>>& list) {
        for (const auto& o : list)
            for (const auto& c : o->components_) writeComponentFields(*c, scratch.out(), usage);
    };
    noteUses(objects_);
    std::set<std::string> keep;
    // A load under way keeps what its dormant objects point at and the templates it has built for later.
    if (job_) {
        noteUses(job_->built);
        if (job_->unit) noteUses(job_->unit->built);
        for (const auto& path : job_->read) {
            auto t = templates_.find(path);
            if (t == templates_.end()) continue;
            keep.insert(path);
            noteUses(t->second->objects);
        }
    }
    // Templates kept alive may themselves point at other templates.
    bool grew = true;
    while (grew) {
        grew = false;
        for (auto& [path, t] : templates_) {
            if (keep.count(path)) continue;
            bool used = std::any_of(t->objects.begin(), t->objects.end(),
                                    [&](const auto& g) { return usage.targets.count(g.get()) > 0; });
            if (!used) continue;
            keep.insert(path);
            grew = true;
            noteUses(t->objects);
        }
    }
    for (auto it = templates_.begin(); it != templates_.end();) {
        if (keep.count(it->first)) {
            ++it;
            continue;
        }
        for (auto& g : it->second->objects) objectsById().erase(g->instanceId());
        it = templates_.erase(it);
    }
    // With the templates gone, what only the cache still holds is unused.
    AssetCache::shared().releaseUnused();
    for (auto& s : systems_) s->releaseUnused(*this);
}

std::string objectPath(const GameObject& g) {
    return pathOf(g);
}

} // namespace vt
