// Field paths over the registry.
#include "FieldPath.h"

#include "Registry.h"
#include "World.h"

namespace vt {

namespace {

class PrintContext : public WriteContext {
public:
    // A null target prints as null. Any other prints as an object with a single "ref" member
    // holding the target's path, so a path that ends in ".ref" reads that string.
    void writeRef(DataOut out, const GameObject* target) override {
        if (!target)
            out.setNull();
        else
            out.member("ref").setString(objectPath(*target));
    }
};

// Writing by path takes plain values only; a reference would need the scene's ids.
class PlainReadContext : public ReadContext {
public:
    // Runs when a field's reader comes to a reference, and fails whatever the value holds, so
    // numbers, text and records of them can be set by path but links to objects cannot.
    void resolve(const Data&, std::function<void(GameObject*)>) override {
        fail("references cannot be set by path");
    }
};

// Follows ".name" and "[i]" steps inside a printed value.
bool descend(Data& cur, std::string_view rest, std::string& error) {
    // Each turn takes one step off the front of `rest` and moves `cur` down to match; an empty
    // `rest` leaves the whole value. ".items[2].x" goes to member "items", then element 2, then
    // member "x". On failure `cur` may already have moved, so callers must not use it.
    while (!rest.empty()) {
        if (rest[0] == '.') {
            rest.remove_prefix(1);
            size_t end = rest.find_first_of(".[");
            std::string key(rest.substr(0, end));
            cur = cur.get(key);
            if (!cur.valid()) {
                error = "no member \"" + key + "\"";
                return false;
            }
            // The delimiter stays in `rest`, since the next turn tells by it whether a name or an
            // index follows.
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        } else if (rest[0] == '[') {
            size_t close = rest.find(']');
            if (close == std::string_view::npos) {
                error = "missing ']'";
                return false;
            }
            size_t idx = 0;
            try {
                // The digits lie between the brackets: for "[12]" `close` is 3, so two characters
                // are taken from position 1. std::stoul throws when there are none or the number
                // is too large, and both end as "bad index".
                idx = std::stoul(std::string(rest.substr(1, close - 1)));
            } catch (...) {
                error = "bad index";
                return false;
            }
            // The array test comes first, so that a size is only asked of an array; indexing into
            // anything else gets the same message.
            if (!cur.isArray() || idx >= cur.size()) {
                error = "index " + std::to_string(idx) + " is out of range";
                return false;
            }
            cur = cur.at(idx);
            rest.remove_prefix(close + 1);
        } else {
            error = "unexpected text \"" + std::string(rest) + "\"";
            return false;
        }
    }
    return true;
}

// Where a path leads. After a successful locate exactly one of `staticField`, `field`, `lookup`
// and `object` is set, and `component` goes along with the middle two. The pointers are borrowed
// from the registry and the world, so a Target is meant to live within one call. `rest` keeps the
// steps still to follow inside the value.
struct Target {
    const StaticInfo::Field* staticField = nullptr;
    Component* component = nullptr;
    const TypeInfo::Field* field = nullptr;
    GameObject* object = nullptr;
    std::string objectField;
    const std::function<bool(Component&, std::string_view, DataOut)>* lookup = nullptr;
    std::string lookupName;
    std::string rest;
};

// Splits the path at the first '.' or '[' after the last '/'. In "Ninja/HeroCtrl.currentHealth"
// the slash is at 5 and the dot at 14, which gives object "Ninja", type "HeroCtrl" and tail
// ".currentHealth". Starting after the slash lets the names of parent objects contain dots.
bool locate(World& world, std::string_view path, Target& t, std::string& error) {
    size_t slash = path.rfind('/');
    size_t dot = path.find_first_of(".[", slash == std::string_view::npos ? 0 : slash + 1);
    if (dot == std::string_view::npos) {
        error = "a path needs a field: \"" + std::string(path) + "\"";
        return false;
    }
    std::string_view head = path.substr(0, dot);
    std::string_view tail = path.substr(dot);
    // Takes the field name off the front of the tail and leaves the further steps in it:
    // ".position.x" gives "position" and leaves ".x". The tail starts at the delimiter found
    // above, so it has a first character to look at.
    auto fieldName = [&](std::string_view& s) {
        s.remove_prefix(s[0] == '.' ? 1 : 0);
        size_t end = s.find_first_of(".[");
        std::string n(s.substr(0, end));
        s = end == std::string_view::npos ? std::string_view() : s.substr(end);
        return n;
    };
    if (slash == std::string_view::npos) {
        // A static class wins over an object of the same name, and a field it lacks is an error
        // here rather than a reason to look for such an object.
        if (const StaticInfo* s = Registry::findStatic(head)) {
            std::string name = fieldName(tail);
            t.staticField = s->findField(name);
            if (!t.staticField) {
                error = std::string(head) + " has no field \"" + name + "\"";
                return false;
            }
            t.rest = std::string(tail);
            return true;
        }
        t.object = world.findAny(head);
        if (!t.object) {
            error = "no object or class \"" + std::string(head) + "\"";
            return false;
        }
        t.objectField = fieldName(tail);
        t.rest = std::string(tail);
        return true;
    }
    std::string_view objPath = path.substr(0, slash);
    std::string_view typeName = path.substr(slash + 1, dot - slash - 1);
    GameObject* g = world.findAny(objPath);
    // "A/B.position" names object B under A, when B is not a component type of A.
    Component* c = g ? g->getComponent(typeName) : nullptr;
    if (!c) {
        // A component type was tried first, so where "B" is both a component of A and a child of
        // it, "A/B.x" means the component.
        if (GameObject* whole = world.findAny(head)) {
            t.object = whole;
            t.objectField = fieldName(tail);
            t.rest = std::string(tail);
            return true;
        }
        error = g ? "object \"" + std::string(objPath) + "\" has no component " + std::string(typeName)
                  : "no object \"" + std::string(objPath) + "\"";
        return false;
    }
    const TypeInfo* info = Registry::of(*c);
    std::string name = fieldName(tail);
    t.component = c;
    t.field = info ? info->findField(name) : nullptr;
    // Registered fields come before the type's lookup function. Whether the lookup knows the name
    // is not settled here: it is only called when the value is read.
    if (!t.field && info && info->lookup) {
        t.lookupName = name;
        t.lookup = &info->lookup;
        t.rest = std::string(tail);
        return true;
    }
    if (!t.field) {
        error = std::string(typeName) + " has no field \"" + name + "\"";
        return false;
    }
    t.rest = std::string(tail);
    return true;
}

// Prints one of the built-in values of an object. Returns false for an unknown name, with nothing
// written to `out`.
bool objectField(GameObject& g, const std::string& name, DataOut out, WriteContext& ctx) {
    Transform& tr = g.transform();
    if (name == "position")
        writeValue(out, tr.position(), ctx);
    else if (name == "localPosition")
        writeValue(out, tr.localPosition(), ctx);
    else if (name == "eulerAngles")
        writeValue(out, tr.eulerAngles(), ctx);
    else if (name == "localScale")
        writeValue(out, tr.localScale(), ctx);
    else if (name == "activeSelf")
        out.setBool(g.activeSelf());
    else if (name == "activeInHierarchy" || name == "active")
        out.setBool(g.activeInHierarchy());
    else if (name == "name")
        out.setString(g.name);
    else if (name == "tag")
        out.setString(g.tag);
    else if (name == "layer")
        out.setInteger(g.layer);
    else if (name == "childCount")
        out.setInteger(tr.childCount());
    else
        return false;
    return true;
}

} // namespace

// The two fixed paths are compared whole and before locate, so they win over any class or object
// called "Scene" or "Time". In all other cases the entire field is printed into a temporary
// document and the remaining steps are followed there, so fields need no code of their own for
// members and indices. `out` is written only once everything has succeeded.
bool readFieldPath(World& world, std::string_view path, OwnedData& out, std::string& error) {
    // The scene itself, for scripts that follow the flow from scene to scene.
    if (path == "Scene.name") {
        out.out().setString(world.activeScene());
        return true;
    }
    // The clock's scale, which pauses and slow motion are told by.
    if (path == "Time.timeScale") {
        out.out().setNumber(world.time().timeScale);
        return true;
    }
    Target t;
    if (!locate(world, path, t, error)) return false;
    PrintContext ctx;
    OwnedData whole;
    if (t.staticField)
        t.staticField->write(whole.out(), ctx);
    else if (t.field)
        t.field->write(*t.component, whole.out(), ctx);
    else if (t.lookup) {
        if (!(*t.lookup)(*t.component, t.lookupName, whole.out())) {
            error = std::string(t.component->typeName()) + " has no field or value \"" + t.lookupName + "\"";
            return false;
        }
    } else if (!objectField(*t.object, t.objectField, whole.out(), ctx)) {
        error = "objects have no field \"" + t.objectField + "\"";
        return false;
    }
    // `cur` is a view into `whole`, so the result has to be copied out before `whole` goes away at
    // the return.
    Data cur = whole.view();
    if (!descend(cur, t.rest, error)) return false;
    copyData(cur, out.out());
    return true;
}

bool writeFieldPath(World& world, std::string_view path, const Data& value, std::string& error) {
    Target t;
    if (!locate(world, path, t, error)) return false;
    // "Ninja.position.x" leaves ".x" here and is refused before anything has changed; the caller
    // has to set "Ninja.position" as a whole.
    if (!t.rest.empty()) {
        error = "only whole fields can be set";
        return false;
    }
    PlainReadContext ctx;
    if (t.lookup) {
        error = "\"" + t.lookupName + "\" can be read but not set";
        return false;
    }
    try {
        if (t.staticField)
            t.staticField->read(value, ctx);
        else if (t.field)
            t.field->read(*t.component, value, ctx);
        else if (t.objectField == "position" || t.objectField == "localPosition") {
            // The value is read into a local first, so a LoadError from a malformed one leaves the
            // transform as it was.
            Vec3 p;
            readValue(value, p, ctx);
            if (t.objectField == "position")
                t.object->transform().setPosition(p);
            else
                t.object->transform().setLocalPosition(p);
        } else if (t.objectField == "active" || t.objectField == "activeSelf") {
            // Both names set the object's own flag through setActive, while reading "active"
            // answers activeInHierarchy, so the value read back can differ from the one written.
            bool on = false;
            readValue(value, on, ctx);
            t.object->setActive(on);
        } else {
            error = "object field \"" + t.objectField + "\" cannot be set";
            return false;
        }
    } catch (const LoadError& e) {
        error = e.what();
        return false;
    }
    return true;
}

} // namespace vt
