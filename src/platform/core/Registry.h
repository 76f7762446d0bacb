// The field registry: each component type binds its designer-set fields, its operations callable by name
// (buttons, animation events) and its routines startable by name, once. The same binding loads scene data,
// prints a field by path and copies a component when an object is instantiated.
#pragma once

#include "Data.h"
#include "Object.h"
#include "TemplateRef.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

namespace vt {

// Thrown while reading data; the loader adds the file and object and aborts the whole load.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a reader needs besides the value: where references point and where errors happened.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    // Resolves an object reference now or once the whole load has built its objects.
    virtual void resolve(const Data& ref, std::function<void(GameObject*)> assign) = 0;
    [[noreturn]] void fail(const std::string& what) const { throw LoadError(what); }
};

// How references are written: as instance ids when copying, as readable paths when printing.
class WriteContext {
public:
    virtual ~WriteContext() = default;
    virtual void writeRef(DataOut out, const GameObject* target) = 0;
};

// Operation argument from a button binding or an animation event.
using MethodArg = std::variant<std::monostate, int, float, bool, std::string>;

// ---- Codecs for field types -------------------------------------------------------------------------

void readValue(const Data& d, int& v, ReadContext& c);
void readValue(const Data& d, float& v, ReadContext& c);
void readValue(const Data& d, double& v, ReadContext& c);
void readValue(const Data& d, bool& v, ReadContext& c);
void readValue(const Data& d, std::string& v, ReadContext& c);
void readValue(const Data& d, Vec2& v, ReadContext& c);
void readValue(const Data& d, Vec3& v, ReadContext& c);
void readValue(const Data& d, Quat& v, ReadContext& c);
void readValue(const Data& d, Color& v, ReadContext& c);
void readValue(const Data& d, LayerMask& v, ReadContext& c);
void readValue(const Data& d, WaitForSeconds& v, ReadContext& c);
// Written {"template": "file"} like an eager template reference; only the file name is kept.
void readValue(const Data& d, TemplateRef& v, ReadContext& c);

void writeValue(DataOut o, const int& v, WriteContext& c);
void writeValue(DataOut o, const float& v, WriteContext& c);
void writeValue(DataOut o, const double& v, WriteContext& c);
void writeValue(DataOut o, const bool& v, WriteContext& c);
void writeValue(DataOut o, const std::string& v, WriteContext& c);
void writeValue(DataOut o, const Vec2& v, WriteContext& c);
void writeValue(DataOut o, const Vec3& v, WriteContext& c);
void writeValue(DataOut o, const Quat& v, WriteContext& c);
void writeValue(DataOut o, const Color& v, WriteContext& c);
void writeValue(DataOut o, const LayerMask& v, WriteContext& c);
void writeValue(DataOut o, const WaitForSeconds& v, WriteContext& c);
void writeValue(DataOut o, const TemplateRef& v, WriteContext& c);

// Fields that hold lazy template references, which a scene load leaves unread.
template <class M> struct IsLazyField : std::false_type {};
template <> struct IsLazyField<TemplateRef> : std::true_type {};
template <class T> struct IsLazyField<std::vector<T>> : IsLazyField<T> {};
template <class T, size_t N> struct IsLazyField<std::array<T, N>> : IsLazyField<T> {};

// Enum names for data files and printing; a type without names reads and prints as its number.
template <class E> struct EnumNames { static constexpr std::array<const char*, 0> names{}; };

// The value an enum name stands for; false when the type has no such name.
template <class E>
requires std::is_enum_v<E>
bool enumFromName(std::string_view name, E& v) {
    const auto& names = EnumNames<E>::names;
    for (size_t i = 0; i < names.size(); ++i)
        if (name == names[i]) {
            v = static_cast<E>(i);
            return true;
        }
    return false;
}

template <class E>
requires std::is_enum_v<E>
void readValue(const Data& d, E& v, ReadContext& c) {
    if (d.isString()) {
        if (enumFromName(d.string(), v)) return;
        c.fail("unknown value \"" + d.string() + "\"");
    }
    if (!d.isInteger()) c.fail("expected a name or an integer, found " + d.kind());
    v = static_cast<E>(d.integer());
}

template <class E>
requires std::is_enum_v<E>
void writeValue(DataOut o, const E& v, WriteContext&) {
    const auto& names = EnumNames<E>::names;
    auto i = static_cast<size_t>(v);
    if (i < names.size())
        o.setString(names[i]);
    else
        o.setInteger(static_cast<int64_t>(v));
}

// Reference fields are weak references: an object, its transform or one of its components, written in data
// as the object they belong to.
template <class T> T* referenceIn(GameObject* g) {
    if (!g) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>)
        return g;
    else if constexpr (std::is_same_v<T, Transform>)
        return &g->transform();
    else
        return g->getComponent<T>();
}

template <class T> void readValue(const Data& d, Ref<T>& v, ReadContext& c) {
    v = nullptr;
    if (d.isNull()) return;
    c.resolve(d, [&v](GameObject* g) { v = referenceIn<T>(g); });
}

template <class T> void writeValue(DataOut o, const Ref<T>& v, WriteContext& c) {
    T* target = v.get();
    if constexpr (std::is_same_v<T, GameObject>)
        c.writeRef(o, target);
    else
        c.writeRef(o, target ? &target->gameObject() : nullptr);
}

template <class T> void readValue(const Data& d, std::vector<T>& v, ReadContext& c);
template <class T> void writeValue(DataOut o, const std::vector<T>& v, WriteContext& c);
template <class T, size_t N> void readValue(const Data& d, std::array<T, N>& v, ReadContext& c);
template <class T, size_t N> void writeValue(DataOut o, const std::array<T, N>& v, WriteContext& c);

// ---- Field lists ------------------------------------------------------------------------------------

template <class C> class FieldList {
public:
    struct Entry {
        std::string name;
        std::function<void(C&, const Data&, ReadContext&)> read;
        std::function<void(const C&, DataOut, WriteContext&)> write;
    };

    template <class M> FieldList& field(std::string name, M C::*member) {
        entries_.push_back(
            {std::move(name),
             [member](C& obj, const Data& d, ReadContext& c) { readValue(d, obj.*member, c); },
             [member](const C& obj, DataOut o, WriteContext& c) { writeValue(o, obj.*member, c); }});
        return *this;
    }
    const std::vector<Entry>& entries() const { return entries_; }
    const Entry* find(std::string_view name) const {
        for (const auto& e : entries_)
            if (e.name == name) return &e;
        return nullptr;
    }

private:
    std::vector<Entry> entries_;
};

// Plain records nested in components (a weapon set, a pair of controllers) bind their fields too.
template <class R> struct IsRecord : std::false_type {};
template <class R> struct RecordInfo {
    static void describe(FieldList<R>& fields);
    static const FieldList<R>& fields() {
        static const FieldList<R> list = [] {
            FieldList<R> l;
            describe(l);
            return l;
        }();
        return list;
    }
};

void readRecordStart(const Data& d, ReadContext& c);
std::string unknownFieldMessage(const std::string& name);

template <class R>
requires IsRecord<R>::value void readValue(const Data& d, R& v, ReadContext& c) {
    readRecordStart(d, c);
    const auto& fields = RecordInfo<R>::fields();
    for (const auto& key : d.keys()) {
        const auto* e = fields.find(key);
        if (!e) c.fail(unknownFieldMessage(key));
        try {
            e->read(v, d.get(key), c);
        } catch (const LoadError& err) {
            throw LoadError(key + ": " + err.what());
        }
    }
}

template <class R>
requires IsRecord<R>::value void writeValue(DataOut o, const R& v, WriteContext& c) {
    o.setObject();
    for (const auto& e : RecordInfo<R>::fields().entries()) e.write(v, o.member(e.name), c);
}

template <class T> void readValue(const Data& d, std::vector<T>& v, ReadContext& c) {
    if (!d.isArray()) c.fail("expected an array, found " + d.kind());
    v.clear();
    v.resize(d.size());
    for (size_t i = 0; i < d.size(); ++i) {
        try {
            readValue(d.at(i), v[i], c);
        } catch (const LoadError& err) {
            throw LoadError("[" + std::to_string(i) + "]: " + err.what());
        }
    }
}

template <class T> void writeValue(DataOut o, const std::vector<T>& v, WriteContext& c) {
    o.setArray();
    for (const auto& e : v) writeValue(o.push(), e, c);
}

template <class T, size_t N> void readValue(const Data& d, std::array<T, N>& v, ReadContext& c) {
    if (!d.isArray() || d.size() != N)
        c.fail("expected an array of " + std::to_string(N) + ", found " + d.kind());
    for (size_t i = 0; i < N; ++i) readValue(d.at(i), v[i], c);
}

template <class T, size_t N> void writeValue(DataOut o, const std::array<T, N>& v, WriteContext& c) {
    o.setArray();
    for (const auto& e : v) writeValue(o.push(), e, c);
}

// ---- Component types --------------------------------------------------------------------------------

struct TypeInfo {
    using Read = std::function<void(Component&, const Data&, ReadContext&)>;
    using Write = std::function<void(const Component&, DataOut, WriteContext&)>;
    struct Field {
        std::string name;
        Read read;
        Write write;
        // A lazy template reference (or a list of them): a scene load does not read its files.
        bool lazy = false;
    };
    std::string name;
    std::string baseName;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<Field> fields;
    std::map<std::string, std::function<void(Component&, const MethodArg&)>, std::less<>> methods;
    std::map<std::string, std::function<Routine(Component&)>, std::less<>> routines;
    // Values a type offers to readers by name besides its fields (an animator's parameters); false when it
    // has none of that name.
    std::function<bool(Component&, std::string_view, DataOut)> lookup;
    // Lazy templates an instance will ask for when it starts (a level loader's chosen level), so that a scene
    // load reads and builds them with the scene instead of on the first frame.
    std::function<void(const Component&, std::vector<std::string>&)> preload;

    // Own fields first, then those of the registered base types.
    const Field* findField(std::string_view n) const;
    std::vector<const Field*> allFields() const;
    const std::function<void(Component&, const MethodArg&)>* findMethod(std::string_view n) const;
    const std::function<Routine(Component&)>* findRoutine(std::string_view n) const;
    const TypeInfo* base() const;
};

// A class of static fields (the shared game state) that paths such as "GameConstants.currentLevel" reach.
struct StaticInfo {
    std::string name;
    struct Field {
        std::string name;
        std::function<void(const Data&, ReadContext&)> read;
        std::function<void(DataOut, WriteContext&)> write;
    };
    std::vector<Field> fields;
    const Field* findField(std::string_view n) const;
};

class Registry {
public:
    static void add(TypeInfo info);
    static void addStatic(StaticInfo info);
    static const TypeInfo* find(std::string_view name);
    static const TypeInfo* of(const Component& c);
    static const StaticInfo* findStatic(std::string_view name);
    static std::vector<std::string> typeNames();
};

MethodArg methodArgFrom(const Data& d);
bool methodArgTo(const MethodArg& a, int& out);
bool methodArgTo(const MethodArg& a, float& out);
bool methodArgTo(const MethodArg& a, bool& out);
bool methodArgTo(const MethodArg& a, std::string& out);
// An enum argument is given as its number or its name.
template <class E>
requires std::is_enum_v<E>
bool methodArgTo(const MethodArg& a, E& out) {
    if (auto* i = std::get_if<int>(&a)) return out = static_cast<E>(*i), true;
    if (auto* s = std::get_if<std::string>(&a)) return enumFromName(*s, out);
    return false;
}

template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M, class Owner> TypeBuilder& field(std::string name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        info_.fields.push_back({std::move(name),
                                [member](Component& c, const Data& d, ReadContext& ctx) {
                                    readValue(d, static_cast<T&>(c).*member, ctx);
                                },
                                [member](const Component& c, DataOut o, WriteContext& ctx) {
                                    writeValue(o, static_cast<const T&>(c).*member, ctx);
                                },
                                IsLazyField<M>::value});
        return *this;
    }
    // Names the lazy templates an instance will ask for when it starts; `fn(const T&, paths)` appends them.
    template <class F> TypeBuilder& preload(F fn) {
        info_.preload = [fn](const Component& c, std::vector<std::string>& paths) {
            fn(static_cast<const T&>(c), paths);
        };
        return *this;
    }
    // The fields, operations and routines of a registered base type apply to this type as well.
    TypeBuilder& base(std::string name) {
        info_.baseName = std::move(name);
        return *this;
    }
    TypeBuilder& method(std::string name, void (T::*fn)()) {
        info_.methods[std::move(name)] = [fn](Component& c, const MethodArg&) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }
    template <class A> TypeBuilder& method(std::string name, void (T::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        std::string n = name;
        info_.methods[std::move(name)] = [fn, n](Component& c, const MethodArg& a) {
            Arg v{};
            if (!methodArgTo(a, v)) {
                reportBadArgument(c, n);
                return;
            }
            (static_cast<T&>(c).*fn)(v);
        };
        return *this;
    }
    template <class F> TypeBuilder& lookup(F fn) {
        info_.lookup = [fn](Component& c, std::string_view name, DataOut out) {
            return fn(static_cast<T&>(c), name, out);
        };
        return *this;
    }
    TypeBuilder& routine(std::string name, Routine (T::*fn)()) {
        info_.routines[std::move(name)] = [fn](Component& c) { return (static_cast<T&>(c).*fn)(); };
        return *this;
    }

private:
    static void reportBadArgument(Component& c, const std::string& method);
    TypeInfo& info_;
};

void reportBadMethodArgument(Component& c, const std::string& method);
template <class T> void TypeBuilder<T>::reportBadArgument(Component& c, const std::string& method) {
    reportBadMethodArgument(c, method);
}

template <class T> struct Registrar {
    Registrar(const char* name, void (*describe)(TypeBuilder<T>&)) {
        TypeInfo info;
        info.name = name;
        info.type = typeid(T);
        typeindex::concrete<T>();
        if constexpr (std::is_default_constructible_v<T>) info.create = [] { return std::make_unique<T>(); };
        TypeBuilder<T> b(info);
        describe(b);
        Registry::add(std::move(info));
    }
};

class StaticBuilder {
public:
    explicit StaticBuilder(StaticInfo& info) : info_(info) {}
    template <class M> StaticBuilder& field(std::string name, M* member) {
        info_.fields.push_back({std::move(name),
                                [member](const Data& d, ReadContext& c) { readValue(d, *member, c); },
                                [member](DataOut o, WriteContext& c) { writeValue(o, *member, c); }});
        return *this;
    }

private:
    StaticInfo& info_;
};

struct StaticRegistrar {
    StaticRegistrar(const char* name, void (*describe)(StaticBuilder&));
};

// Each game library is linked whole, so these registrations run before main.
#define VT_CONCAT2(a, b) a##b
#define VT_CONCAT(a, b) VT_CONCAT2(a, b)
#define VT_COMPONENT(Type)                                                                                   \
    static void VT_CONCAT(vtDescribe_, __LINE__)(::vt::TypeBuilder<Type>&);                                  \
    static ::vt::Registrar<Type> VT_CONCAT(vtRegistrar_, __LINE__)(#Type,                                    \
                                                                   &VT_CONCAT(vtDescribe_, __LINE__));       \
    static void VT_CONCAT(vtDescribe_, __LINE__)([[maybe_unused]] ::vt::TypeBuilder<Type> & t)
#define VT_STATIC_CLASS(Type)                                                                                \
    static void VT_CONCAT(vtDescribeStatic_, __LINE__)(::vt::StaticBuilder&);                                \
    static ::vt::StaticRegistrar VT_CONCAT(vtStaticRegistrar_,                                               \
                                           __LINE__)(#Type, &VT_CONCAT(vtDescribeStatic_, __LINE__));        \
    static void VT_CONCAT(vtDescribeStatic_, __LINE__)([[maybe_unused]] ::vt::StaticBuilder & t)
// Declares a nested record type, in a header, at global scope.
#define VT_RECORD(Type)                                                                                      \
    template <> struct vt::IsRecord<Type> : std::true_type {};                                               \
    template <> void vt::RecordInfo<Type>::describe(vt::FieldList<Type>& r);
// Binds a record's fields, in its .cpp file.
#define VT_RECORD_FIELDS(Type)                                                                               \
    template <> void vt::RecordInfo<Type>::describe([[maybe_unused]] vt::FieldList<Type>& r)

} // namespace vt
