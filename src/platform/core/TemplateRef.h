// A lazy reference to a template file: scene data names the file, but nothing is read or built until the
// template is asked for, so a scene that lists every level builds only the one it plays.
#pragma once

#include <string>

namespace vt {

class GameObject;
class World;

class TemplateRef {
public:
    TemplateRef() = default;
    explicit TemplateRef(std::string path) : path_(std::move(path)) {}

    // The template file under the asset folder; empty for a reference to nothing.
    const std::string& path() const { return path_; }
    explicit operator bool() const { return !path_.empty(); }
    // The template's root, read and built now unless a scene load prepared it; null (and logged) when the
    // file cannot be loaded.
    GameObject* get(World& world) const;

private:
    std::string path_;
};

} // namespace vt
