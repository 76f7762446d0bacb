// Data views on nlohmann-json documents.
#include "Data.h"

#include "Files.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace vt {

using json = nlohmann::json;

namespace {
// The views hold untyped pointers to json values. A pointer must be non-null and its value alive
// when it gets here, so the readers below test node_ first.
const json& J(const void* n) {
    return *static_cast<const json*>(n);
}
json& W(void* n) {
    return *static_cast<json*>(n);
}
} // namespace

// An absent value (no node) is not null: it answers false here and to the other kind checks too.
bool Data::isNull() const {
    return node_ && J(node_).is_null();
}
bool Data::isNumber() const {
    return node_ && J(node_).is_number();
}
// Goes by how the number is stored, so 3 is an integer and 3.0 is not.
bool Data::isInteger() const {
    return node_ && J(node_).is_number_integer();
}
bool Data::isBool() const {
    return node_ && J(node_).is_boolean();
}
bool Data::isString() const {
    return node_ && J(node_).is_string();
}
bool Data::isArray() const {
    return node_ && J(node_).is_array();
}
bool Data::isObject() const {
    return node_ && J(node_).is_object();
}

double Data::number() const {
    return isNumber() ? J(node_).get<double>() : 0.0;
}
// Stored integers are read directly, since a detour through double would lose digits above 2^53:
// 9007199254740993 would come back as 9007199254740992. Fractions round to the nearest, halves
// away from zero: 2.5 gives 3 and -2.5 gives -3.
int64_t Data::integer() const {
    if (!isNumber()) return 0;
    if (J(node_).is_number_integer()) return J(node_).get<int64_t>();
    return static_cast<int64_t>(std::llround(J(node_).get<double>()));
}
// There is no conversion from other kinds: the number 1 reads as false.
bool Data::boolean() const {
    return isBool() && J(node_).get<bool>();
}
std::string Data::string() const {
    return isString() ? J(node_).get<std::string>() : std::string();
}
// The library itself reports size 1 for a number or string; here they count as 0, so a loop over a
// scalar doesn't run.
size_t Data::size() const {
    return (isArray() || isObject()) ? J(node_).size() : 0;
}
Data Data::at(size_t i) const {
    return isArray() && i < J(node_).size() ? Data(&J(node_)[i]) : Data();
}

// A missing key or a value that isn't an object gives an absent view, so lookups can be chained
// and tested once at the end. The view points into the document and doesn't keep it alive.
Data Data::get(std::string_view key) const {
    if (!isObject()) return Data();
    auto it = J(node_).find(key);
    return it == J(node_).end() ? Data() : Data(&*it);
}

// The library's default object is a sorted map, so keys come in alphabetical order, not in the
// order of the file.
std::vector<std::string> Data::keys() const {
    std::vector<std::string> out;
    if (isObject())
        for (auto it = J(node_).begin(); it != J(node_).end(); ++it) out.push_back(it.key());
    return out;
}

std::string Data::dump() const {
    return node_ ? J(node_).dump() : "undefined";
}

std::string Data::kind() const {
    if (!node_) return "nothing";
    switch (J(node_).type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return "a boolean";
    case json::value_t::string:
        return "a string";
    case json::value_t::array:
        return "an array";
    case json::value_t::object:
        return "an object";
    // Integers, unsigned integers and fractions are separate kinds in the library but share this
    // one wording.
    default:
        return "a number";
    }
}

struct Document::Impl {
    json root;
};

// The root lives on the heap, so moving a Document leaves its views pointing at the right place. A
// moved-from Document has no root and must be assigned to before root() is called.
Document::Document() : impl_(std::make_unique<Impl>()) {}
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

Document Document::parse(std::string_view text) {
    Document d;
    try {
        d.impl_->root = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        // The library's exceptions end here, so callers need to know only DataError.
        throw DataError(e.what());
    }
    return d;
}

Document Document::load(const std::string& path, size_t maxBytes) {
    std::string text, error;
    if (!readFile(path, text, error, maxBytes)) throw DataError(path + ": " + error);
    try {
        return parse(text);
    } catch (const DataError& e) {
        // parse() doesn't know the file, so its error is thrown again with the path in front.
        throw DataError(path + ": " + e.what());
    }
}

Data Document::root() const {
    return Data(&impl_->root);
}

// Like the other setters, this replaces whatever the node held, so views of its former elements or
// members must not be used afterwards.
void DataOut::setNull() {
    W(node_) = nullptr;
}
void DataOut::setNumber(double v) {
    W(node_) = v;
}
void DataOut::setInteger(int64_t v) {
    W(node_) = v;
}
void DataOut::setBool(bool v) {
    W(node_) = v;
}
void DataOut::setString(std::string_view v) {
    W(node_) = std::string(v);
}
void DataOut::setArray() {
    W(node_) = json::array();
}
void DataOut::setObject() {
    W(node_) = json::object();
}

// A node that isn't an array loses its content and becomes an empty one. The new element starts as
// null for the caller to fill. Finish it before the next push on the same array: growing may move
// the elements and leave the earlier DataOut dangling.
DataOut DataOut::push() {
    if (!W(node_).is_array()) W(node_) = json::array();
    W(node_).push_back(nullptr);
    return DataOut(&W(node_).back());
}

// An existing key gives its present value to overwrite or extend; a new key starts as null. Unlike
// array elements, members stay in place when others are added. A node that isn't an object is
// first replaced by an empty one.
DataOut DataOut::member(std::string_view key) {
    if (!W(node_).is_object()) W(node_) = json::object();
    return DataOut(&W(node_)[std::string(key)]);
}

Data DataOut::view() const {
    return Data(node_);
}

struct OwnedData::Impl {
    json root;
};

OwnedData::OwnedData() : impl_(std::make_unique<Impl>()) {}
OwnedData::~OwnedData() = default;
OwnedData::OwnedData(OwnedData&&) noexcept = default;
OwnedData& OwnedData::operator=(OwnedData&&) noexcept = default;
DataOut OwnedData::out() {
    return DataOut(&impl_->root);
}
Data OwnedData::view() const {
    return Data(&impl_->root);
}
std::string OwnedData::dump() const {
    return impl_->root.dump();
}

// Copies the whole subtree, so `dst` doesn't depend on the source document afterwards. An absent
// source is written as null.
void copyData(const Data& src, DataOut dst) {
    if (!src.valid()) {
        dst.setNull();
        return;
    }
    W(dst.node_) = J(src.node_);
}

// Numbers compare by value, however stored, and the tolerance reaches every depth: [1] equals
// [1.05] at 0.1 but not at 0.01. Array order matters, key order doesn't.
bool dataEquals(const Data& a, const Data& b, double tolerance) {
    if (a.isNumber() && b.isNumber()) return std::abs(a.number() - b.number()) <= tolerance;
    if (a.isArray() && b.isArray()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!dataEquals(a.at(i), b.at(i), tolerance)) return false;
        return true;
    }
    if (a.isObject() && b.isObject()) {
        // Equal sizes make it enough to look up the keys of `a`. For {"x":1} and {"y":1} the sizes
        // match, but "x" is absent in `b`, and the validity check below makes that unequal.
        if (a.size() != b.size()) return false;
        for (const auto& k : a.keys())
            if (!dataEquals(a.get(k), b.get(k), tolerance)) return false;
        return true;
    }
    // Two absent values are equal, but an absent one differs from an explicit null. It must come
    // before the last line, which reads both nodes.
    if (!a.valid() || !b.valid()) return a.valid() == b.valid();
    return J(a.node_) == J(b.node_);
}

} // namespace vt
