// PNG decoding through stb_image, of files read by the asset cache.
#include "SpriteCache.h"

#include "platform/core/AssetCache.h"
#include "platform/core/Log.h"

#include <stb_image.h>

namespace vt {

// Answers from the map when it can, stamping the entry as used; otherwise the asset cache supplies
// the texture, decoding the file in the callback. A null result is stored too, so later calls
// return null without another attempt.
const UiTexture* SpriteCache::get(const std::string& path) {
    auto it = sprites_.find(path);
    if (it != sprites_.end()) {
        it->second.lastUsed = clock_.now();
        return it->second.texture.get();
    }
    auto tex = AssetCache::shared().get<UiTexture>(path, kMaxMediaFileBytes, [](AssetFile&& file) {
        std::shared_ptr<UiTexture> t;
        int w = 0, h = 0, channels = 0;
        unsigned char* pixels =
            file.ok() ? stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.bytes.data()),
                                              static_cast<int>(file.bytes.size()), &w, &h, &channels, 4)
                      : nullptr;
        if (!pixels) {
            Log::write("Sprite " + file.path +
                       " cannot be read: " + (file.ok() ? stbi_failure_reason() : file.error));
            return t;
        }
        t = std::make_shared<UiTexture>();
        t->width = w;
        t->height = h;
        // The last argument of the decode forces four channels whatever the file holds, so a 64 by
        // 32 picture copies 8192 bytes. The cast widens the product beyond int.
        t->rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
        stbi_image_free(pixels);
        return t;
    });
    return sprites_.emplace(path, Sprite{std::move(tex), clock_.now()}).first->second.texture.get();
}

size_t SpriteCache::releaseUnused() {
    // Erasing drops this cache's shared reference, so a raw pointer kept from get may dangle
    // afterwards.
    const size_t gone = std::erase_if(sprites_, [&](const auto& entry) {
        return entry.second.texture && clock_.unused(entry.second.lastUsed);
    });
    // Comes after the sweep, which measures use against the previous release.
    clock_.released();
    return gone;
}

} // namespace vt
