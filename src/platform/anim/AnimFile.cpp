// Strict readers for the animation data files, behind AnimFile.h.
#include "AnimFile.h"

#include <cmath>

namespace vt::anim {

// Checks parsed data one value at a time and turns a fault into a LoadError whose text starts with
// the file's path. A loader parses the document first, then passes each value through the typed
// checks with a label that says where the value sits. The checks share only that path and report
// through one throwing method, so a value of the wrong kind ends the load.
Document FileReader::parse(const AssetFile& file) const {
    if (!file.ok()) throw LoadError(path_ + ": " + file.error);
    try {
        return Document::parse(file.bytes);
    } catch (const std::exception& e) {
        throw LoadError(path_ + ": " + e.what());
    }
}

// An empty item stands for the top of the file and is left out of the text.
void FileReader::fail(const std::string& item, const std::string& what) const {
    throw LoadError(path_ + ": " + (item.empty() ? what : item + ": " + what));
}

void FileReader::onlyKeys(const Data& d, const std::string& item,
                          std::initializer_list<std::string_view> known) const {
    for (const auto& k : d.keys()) {
        bool ok = false;
        for (auto n : known) ok = ok || n == k;
        if (!ok) fail(item, "unknown key \"" + k + "\"");
    }
}

float FileReader::number(const Data& d, const std::string& item) const {
    if (!d.isNumber()) fail(item, "expected a number, found " + d.kind());
    double v = d.number();
    // NaN has to stop here: later order checks such as t < 0 are false for it and would let it
    // pass.
    if (!std::isfinite(v)) fail(item, "the number is not finite");
    return static_cast<float>(v);
}

float FileReader::numberOr(const Data& parent, std::string_view key, float fallback,
                           const std::string& item) const {
    Data d = parent.get(key);
    // A key that is present with the wrong kind of value, such as a string, fails instead of
    // taking the fallback.
    return d.valid() ? number(d, item + "." + std::string(key)) : fallback;
}

bool FileReader::boolOr(const Data& parent, std::string_view key, bool fallback,
                        const std::string& item) const {
    Data d = parent.get(key);
    if (!d.valid()) return fallback;
    if (!d.isBool()) fail(item + "." + std::string(key), "expected true or false, found " + d.kind());
    return d.boolean();
}

std::string FileReader::string(const Data& d, const std::string& item) const {
    if (!d.isString()) fail(item, "expected a string, found " + d.kind());
    return d.string();
}

Data FileReader::object(const Data& d, const std::string& item) const {
    if (!d.isObject()) fail(item, "expected an object, found " + d.kind());
    return d;
}

Data FileReader::array(const Data& d, const std::string& item) const {
    if (!d.isArray()) fail(item, "expected an array, found " + d.kind());
    return d;
}

std::string baseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    // Cuts at the first dot, so "guard.run.clip.json" gives "guard", not "guard.run".
    auto dot = file.find('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

} // namespace vt::anim
