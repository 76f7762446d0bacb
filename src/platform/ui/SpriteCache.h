// Pictures of the interface, read once from PNG files under the asset folder through the asset cache.
#pragma once

#include "platform/render/DrawList.h"

#include <map>
#include <memory>
#include <string>

namespace vt {

class SpriteCache {
public:
    // The picture at `path`, or null (logged once per file) when it cannot be read.
    const UiTexture* get(const std::string& path);

private:
    std::map<std::string, std::shared_ptr<const UiTexture>> sprites_;
};

} // namespace vt
