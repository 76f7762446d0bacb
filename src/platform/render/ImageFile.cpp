// Thin wrappers over stb_image and stb_image_write.
#include "ImageFile.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <stb_image.h>
#include <stb_image_write.h>

namespace vt {

// Reads a file and decodes it to RGBA pixels, or encodes such pixels as a PNG; the && chain skips
// decoding when the read fails, so error keeps the reader's message.
bool loadImage(const std::string& path, PixelImage& out, std::string& error) {
    std::string bytes;
    return readFile(path, bytes, error, kMaxMediaFileBytes) && decodeImage(bytes, out, error);
}

bool decodeImage(const std::string& bytes, PixelImage& out, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb_image deliver four bytes per pixel whatever the file holds; channels
    // receives the file's own count and is not used.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                            static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        error = why ? why : "unknown error";
        return false;
    }
    out.width = w;
    out.height = h;
    // Widened before multiplying, so that the byte count is not worked out in int.
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

bool writePng(const std::string& path, const PixelImage& image) {
    // The last argument is the row stride in bytes: rows follow each other without padding.
    if (image.width <= 0 || image.height <= 0 ||
        !stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        Log::write("Render: cannot write " + path);
        return false;
    }
    return true;
}

} // namespace vt
