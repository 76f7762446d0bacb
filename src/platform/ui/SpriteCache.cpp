// PNG decoding through stb_image.
#include "SpriteCache.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <stb_image.h>

namespace vt {

const UiTexture* SpriteCache::get(const std::string& path) {
    auto it = sprites_.find(path);
    if (it != sprites_.end()) return it->second.get();
    std::unique_ptr<UiTexture> tex;
    int w = 0, h = 0, channels = 0;
    if (unsigned char* pixels = stbi_load(Assets::path(path).c_str(), &w, &h, &channels, 4)) {
        tex = std::make_unique<UiTexture>();
        tex->width = w;
        tex->height = h;
        tex->rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
        stbi_image_free(pixels);
    } else {
        Log::write("Sprite " + path + " cannot be read: " + stbi_failure_reason());
    }
    return sprites_.emplace(path, std::move(tex)).first->second.get();
}

} // namespace vt
