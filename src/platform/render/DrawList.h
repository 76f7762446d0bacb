// What the interface draws in one frame, in screen pixels with the origin at the lower left: coloured and
// textured quads in back-to-front order. The interface fills it; the renderer draws it over the 3D view.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <vector>

namespace vt {

// Pixels that the interface hands to the renderer (a sprite sheet, a glyph atlas). The renderer uploads
// it on first use and again whenever `version` changes.
struct UiTexture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // width * height * 4 bytes, first row at the top
    uint64_t version = 1;
};

struct UiQuad {
    float x = 0, y = 0, w = 0, h = 0;     // lower-left corner and size, in pixels
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1; // texture rectangle; (0,0) is the top-left texel
    Color color;
    const UiTexture* texture = nullptr; // null: a plain colour
    float rotationDeg = 0;              // about the quad's centre, counter-clockwise
};

struct DrawList {
    int screenWidth = 0, screenHeight = 0;
    std::vector<UiQuad> quads;
    void clear() { quads.clear(); }
};

} // namespace vt
