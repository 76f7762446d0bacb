// Image files in and out: PNG and JPG textures decoded with stb_image, screenshots written with
// stb_image_write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vt {

struct PixelImage {
    int width = 0, height = 0;
    // width * height * 4 bytes, top row first.
    std::vector<uint8_t> rgba;
};

// Decodes a file given by its full path; false with the decoder's reason on failure.
bool loadImage(const std::string& path, PixelImage& out, std::string& error);
// Decodes a whole file image in memory, under the same rules.
bool decodeImage(const std::string& bytes, PixelImage& out, std::string& error);
// Writes a PNG; false (and a log line) when the file cannot be written.
bool writePng(const std::string& path, const PixelImage& image);

} // namespace vt
