// Shared reading of animation data files (clips, controllers, skinned meshes): strict checks whose errors
// name the file and the item, so that a designer sees at once what to fix.
#pragma once

#include "platform/core/AssetCache.h"
#include "platform/core/Data.h"
#include "platform/core/Registry.h"

#include <cmath>
#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vt::anim {

class FileReader {
public:
    explicit FileReader(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    // Parses the file as the asset cache read it; a missing or malformed file is a LoadError naming it.
    Document parse(const AssetFile& file) const;
    [[noreturn]] void fail(const std::string& item, const std::string& what) const;

    // Refuses keys outside `known`, which are most often misspellings.
    void onlyKeys(const Data& d, const std::string& item,
                  std::initializer_list<std::string_view> known) const;
    float number(const Data& d, const std::string& item) const;
    // The same, with the item named by `item()` only for the message of a bad entry: meshes and clips hold
    // tens of thousands of numbers, and spelling out each one's name would cost more than reading it.
    template <std::invocable Name> float number(const Data& d, const Name& item) const {
        const double v = d.isNumber() ? d.number() : std::nan("");
        return std::isfinite(v) ? static_cast<float>(v) : number(d, item());
    }
    float numberOr(const Data& parent, std::string_view key, float fallback, const std::string& item) const;
    bool boolOr(const Data& parent, std::string_view key, bool fallback, const std::string& item) const;
    std::string string(const Data& d, const std::string& item) const;
    Data object(const Data& d, const std::string& item) const;
    Data array(const Data& d, const std::string& item) const;

private:
    std::string path_;
};

// The file's base name: "anim/clips/walk.clip.json" gives "walk".
std::string baseName(const std::string& path);

} // namespace vt::anim
