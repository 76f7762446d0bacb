// Field codecs and the type tables behind Registry.h.
#include "Registry.h"

#include "Log.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace vt {

namespace {

// Converts field values to and from Data, and keeps the process-wide tables of described types and
// statics that are searched by name or C++ type. Reading checks the kind of the input and reports
// a mismatch through ReadContext::fail(); the conversions after it rely on that check having
// passed. The unique_ptr lists own the descriptions, while byType and the lookups hand out plain
// pointers into them, which stay valid as the lists grow because the descriptions themselves don't
// move. Lookups of fields, methods and routines climb from a type to its bases by name.
struct Tables {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::unordered_map<std::type_index, const TypeInfo*> byType;
    std::vector<std::unique_ptr<StaticInfo>> statics;
};

// A function-local static is built on first call, so registrations that run before main find the
// tables ready whatever the order of the source files.
Tables& tables() {
    static Tables t;
    return t;
}

void expectNumber(const Data& d, ReadContext& c) {
    if (!d.isNumber()) c.fail("expected a number, found " + d.kind());
}

float readFloat(const Data& d, ReadContext& c) {
    expectNumber(d, c);
    // Checked after the narrowing: 1e300 is a finite double but an infinite float.
    auto v = static_cast<float>(d.number());
    if (!std::isfinite(v)) c.fail("expected a finite number");
    return v;
}

// Callers pass the address of a struct's first float, such as &v.x, so the struct must hold its n
// floats side by side in the order the array lists them. A shorter or longer array is refused
// rather than filled up or cut.
void readFloats(const Data& d, float* out, size_t n, ReadContext& c) {
    if (!d.isArray() || d.size() != n)
        c.fail("expected an array of " + std::to_string(n) + " numbers, found " + d.kind());
    for (size_t i = 0; i < n; ++i) out[i] = readFloat(d.at(i), c);
}

void writeFloats(DataOut o, const float* v, size_t n) {
    o.setArray();
    for (size_t i = 0; i < n; ++i) o.push().setNumber(v[i]);
}

} // namespace

void readValue(const Data& d, int& v, ReadContext& c) {
    if (!d.isInteger()) c.fail("expected an integer, found " + d.kind());
    int64_t x = d.integer();
    // Compared while still 64 bits wide: 3000000000 is refused here instead of wrapping to a
    // negative int.
    if (x < INT32_MIN || x > INT32_MAX) c.fail("integer out of range");
    v = static_cast<int>(x);
}
void readValue(const Data& d, float& v, ReadContext& c) {
    v = readFloat(d, c);
}
// Shares the float path, so a double field takes values within float range and at float precision.
void readValue(const Data& d, double& v, ReadContext& c) {
    v = readFloat(d, c);
}
void readValue(const Data& d, bool& v, ReadContext& c) {
    if (!d.isBool()) c.fail("expected true or false, found " + d.kind());
    v = d.boolean();
}
void readValue(const Data& d, std::string& v, ReadContext& c) {
    // Null reads as the empty string; writing that back gives an empty string, not null.
    if (d.isNull()) {
        v.clear();
        return;
    }
    if (!d.isString()) c.fail("expected a string, found " + d.kind());
    v = d.string();
}
void readValue(const Data& d, Vec2& v, ReadContext& c) {
    readFloats(d, &v.x, 2, c);
}
void readValue(const Data& d, Vec3& v, ReadContext& c) {
    readFloats(d, &v.x, 3, c);
}
void readValue(const Data& d, Quat& v, ReadContext& c) {
    // Designers write Euler angles in degrees; four numbers are a quaternion as printed by tools.
    if (d.isArray() && d.size() == 4) {
        float q[4];
        readFloats(d, q, 4, c);
        // writeValue() saves a rotation as four numbers, so saved data comes back through this
        // branch. Normalizing restores unit length after the numbers were rounded or typed by
        // hand.
        v = Quat{q[0], q[1], q[2], q[3]}.normalized();
        return;
    }
    Vec3 e;
    // An array of any length but four ends up here, so the error for a wrong length asks for 3
    // numbers.
    readFloats(d, &e.x, 3, c);
    v = Quat::euler(e);
}
void readValue(const Data& d, Color& v, ReadContext& c) {
    if (d.isString()) {
        std::string s = d.string();
        auto hex = [&](size_t i) {
            return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f;
        };
        // Must run before hex(), because std::stoi throws on text that is not a number. The length
        // is tested first, so s[0] is read only when it exists, and the digit search starts at 1
        // to skip the '#'.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
            s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            c.fail("expected a colour like \"#rrggbb\", found \"" + s + "\"");
        // "#ff8000" gives 1, 128/255 (about 0.502) and 0, with alpha 1 because no fourth pair is
        // present.
        v = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
        return;
    }
    // Three numbers mean an opaque colour; whatever is left must be an array of four.
    if (d.isArray() && d.size() == 3) {
        readFloats(d, &v.r, 3, c);
        v.a = 1;
        return;
    }
    readFloats(d, &v.r, 4, c);
}
void readValue(const Data& d, LayerMask& v, ReadContext& c) {
    // A mask is written as its bits or as the list of layers it contains.
    if (d.isArray()) {
        v.value = 0;
        for (size_t i = 0; i < d.size(); ++i) {
            int layer = 0;
            readValue(d.at(i), layer, c);
            // Checked before the shift, since shifting a 32-bit value by 32 or more, or by a
            // negative count, is undefined.
            if (layer < 0 || layer > 31)
                c.fail("layer " + std::to_string(layer) + " is not between 0 and 31");
            // The list [0, 3] gives 1 | 8 = 9, and naming a layer twice changes nothing. The
            // unsigned 1u lets layer 31 use the top bit.
            v.value |= 1u << layer;
        }
        return;
    }
    if (!d.isInteger()) c.fail("expected a layer list or mask bits, found " + d.kind());
    // The cast keeps the low 32 bits, so -1 selects all 32 layers.
    v.value = static_cast<uint32_t>(d.integer());
}
void readValue(const Data& d, WaitForSeconds& v, ReadContext& c) {
    v.seconds = readFloat(d, c);
}
void readValue(const Data& d, TemplateRef& v, ReadContext& c) {
    // Cleared first, so null leaves an empty reference instead of the field's earlier value.
    v = TemplateRef();
    if (d.isNull()) return;
    Data file = d.get("template");
    if (!file.isString() || file.string().empty())
        c.fail("expected a template like {\"template\": \"file\"}, found " + d.kind());
    v = TemplateRef(file.string());
}

void writeValue(DataOut o, const int& v, WriteContext&) {
    o.setInteger(v);
}
void writeValue(DataOut o, const float& v, WriteContext&) {
    o.setNumber(v);
}
void writeValue(DataOut o, const double& v, WriteContext&) {
    o.setNumber(v);
}
void writeValue(DataOut o, const bool& v, WriteContext&) {
    o.setBool(v);
}
void writeValue(DataOut o, const std::string& v, WriteContext&) {
    o.setString(v);
}
void writeValue(DataOut o, const Vec2& v, WriteContext&) {
    writeFloats(o, &v.x, 2);
}
void writeValue(DataOut o, const Vec3& v, WriteContext&) {
    writeFloats(o, &v.x, 3);
}
void writeValue(DataOut o, const Quat& v, WriteContext&) {
    writeFloats(o, &v.x, 4);
}
void writeValue(DataOut o, const Color& v, WriteContext&) {
    writeFloats(o, &v.r, 4);
}
void writeValue(DataOut o, const LayerMask& v, WriteContext&) {
    o.setInteger(v.value);
}
void writeValue(DataOut o, const WaitForSeconds& v, WriteContext&) {
    o.setNumber(v.seconds);
}
void writeValue(DataOut o, const TemplateRef& v, WriteContext&) {
    // An empty reference is written as null, which readValue() turns back into an empty one.
    if (v)
        o.member("template").setString(v.path());
    else
        o.setNull();
}

void readRecordStart(const Data& d, ReadContext& c) {
    if (!d.isObject()) c.fail("expected an object, found " + d.kind());
}

std::string unknownFieldMessage(const std::string& name) {
    return "unknown field \"" + name + "\"";
}

// ---- TypeInfo

const TypeInfo* TypeInfo::base() const {
    // Looked up by name on each call instead of being stored, so a derived type may be registered
    // before its base. A base that is not registered gives null and ends the climb there.
    return baseName.empty() ? nullptr : Registry::find(baseName);
}

const TypeInfo::Field* TypeInfo::findField(std::string_view n) const {
    // Starts at the type itself, so a derived field hides a base field of the same name.
    for (const TypeInfo* t = this; t; t = t->base())
        for (const auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

// Lists the type's own fields before those of its bases. Unlike findField() it doesn't drop hidden
// names, so a name used at two levels appears twice.
std::vector<const TypeInfo::Field*> TypeInfo::allFields() const {
    std::vector<const Field*> out;
    for (const TypeInfo* t = this; t; t = t->base())
        for (const auto& f : t->fields) out.push_back(&f);
    return out;
}

const std::function<void(Component&, const MethodArg&)>* TypeInfo::findMethod(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base()) {
        // The nearest type wins, so a derived entry replaces the base's. The result points into
        // the table and is null when no level has the name.
        auto it = t->methods.find(n);
        if (it != t->methods.end()) return &it->second;
    }
    return nullptr;
}

const std::function<Routine(Component&)>* TypeInfo::findRoutine(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base()) {
        auto it = t->routines.find(n);
        if (it != t->routines.end()) return &it->second;
    }
    return nullptr;
}

const StaticInfo::Field* StaticInfo::findField(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

// ---- Registry

void Registry::add(TypeInfo info) {
    auto& t = tables();
    auto p = std::make_unique<TypeInfo>(std::move(info));
    // The raw pointer is taken before p is moved; moving a unique_ptr leaves the object where it
    // is. Registering a C++ type again makes of() return the newer description, while find() still
    // returns the first one with that name.
    t.byType[p->type] = p.get();
    t.types.push_back(std::move(p));
}

void Registry::addStatic(StaticInfo info) {
    tables().statics.push_back(std::make_unique<StaticInfo>(std::move(info)));
}

const TypeInfo* Registry::find(std::string_view name) {
    for (const auto& t : tables().types)
        if (t->name == name) return t.get();
    return nullptr;
}

const TypeInfo* Registry::of(const Component& c) {
    auto& m = tables().byType;
    // Matches the exact type and doesn't fall back to a base: a class that is not registered
    // itself gives null even if its parent is.
    auto it = m.find(typeid(c));
    return it == m.end() ? nullptr : it->second;
}

const StaticInfo* Registry::findStatic(std::string_view name) {
    for (const auto& s : tables().statics)
        if (s->name == name) return s.get();
    return nullptr;
}

std::vector<std::string> Registry::typeNames() {
    std::vector<std::string> out;
    for (const auto& t : tables().types) out.push_back(t->name);
    // Sorted so that the result doesn't depend on the order of registration.
    std::sort(out.begin(), out.end());
    return out;
}

StaticRegistrar::StaticRegistrar(const char* name, void (*describe)(StaticBuilder&)) {
    StaticInfo info;
    info.name = name;
    StaticBuilder b(info);
    // describe() fills info through the builder, so info may be moved into the table only
    // afterwards.
    describe(b);
    Registry::addStatic(std::move(info));
}

// ---- Method arguments

MethodArg methodArgFrom(const Data& d) {
    // Tested before the general number case so that 3 stays an int. methodArgTo() can still widen
    // it to float, but doesn't turn a float into an int.
    if (d.isInteger()) return static_cast<int>(d.integer());
    if (d.isNumber()) return static_cast<float>(d.number());
    if (d.isBool()) return d.boolean();
    if (d.isString()) return d.string();
    // Null, arrays and objects carry no value, and each methodArgTo() overload refuses them.
    return std::monostate{};
}

bool methodArgTo(const MethodArg& a, int& out) {
    // The comma assigns first and then returns true. On a mismatch out keeps its earlier value.
    if (auto* i = std::get_if<int>(&a)) return out = *i, true;
    return false;
}
bool methodArgTo(const MethodArg& a, float& out) {
    if (auto* f = std::get_if<float>(&a)) return out = *f, true;
    // Whole numbers arrive as int, so a float parameter has to accept them: 2 becomes 2.0.
    if (auto* i = std::get_if<int>(&a)) return out = static_cast<float>(*i), true;
    return false;
}
bool methodArgTo(const MethodArg& a, bool& out) {
    // Returns whether the type matched, not the argument: a false argument still returns true and
    // sets out to false.
    if (auto* b = std::get_if<bool>(&a)) return out = *b, true;
    return false;
}
bool methodArgTo(const MethodArg& a, std::string& out) {
    if (auto* s = std::get_if<std::string>(&a)) return out = *s, true;
    return false;
}

void reportBadMethodArgument(Component& c, const std::string& method) {
    Log::write("Method " + std::string(c.typeName()) + "." + method + " on " + c.gameObject().name +
               " was called with an argument of the wrong type");
}

} // namespace vt
