// TrueType faces rasterised into glyph atlases, one per font file and pixel size, for the interface's texts.
// A face packs the boxes of all its glyphs when it is made but draws a glyph into its box only when a text
// first needs it: a screen shows a few dozen of a face's two hundred glyphs, and drawing them all made
// starting the game and opening a screen slow.
#pragma once

#include "platform/render/DrawList.h"
#include "platform/ui/UseClock.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vt {

// A glyph's box in pixels relative to the pen (as it stood before the glyph) on the baseline, y up, and its
// place in the atlas.
struct GlyphBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

class Font {
public:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    ~Font();

    int pixelSize() const;
    // Baseline-to-baseline distance, and the distance from the top of a line to its baseline, in pixels.
    float lineHeight() const;
    float ascent() const;
    const UiTexture& atlas() const;
    // Places the glyph of `codepoint` after `previous` (0 at a line start) at pen position `penX` and
    // advances the pen; characters the atlas lacks are drawn as '?'.
    GlyphBox glyph(char32_t codepoint, char32_t previous, float& penX) const;
    // Width in pixels of one line of UTF-8 text.
    float measure(std::string_view utf8) const;
    // Draws the glyphs of `utf8` that the atlas does not hold yet, ahead of the text being shown; returns
    // how many it drew.
    int prepare(std::string_view utf8) const;

private:
    std::unique_ptr<Impl> impl_;
};

// Decodes one UTF-8 character at `i` and moves `i` past it; malformed bytes decode as U+FFFD.
char32_t decodeUtf8(std::string_view s, size_t& i);

class FontCache {
public:
    static constexpr const char* kDefaultFont = "fonts/DejaVuSans.ttf";
    FontCache();
    ~FontCache();
    // The face of `path` (under the asset folder; empty for the default) at a pixel size; a file that cannot
    // be read logs one line and gives the default font. Null only when the default font itself is missing.
    const Font* get(const std::string& path, int pixelSize);
    // Whether the face `get` would give for this request is already made (no file is read).
    bool has(const std::string& path, int pixelSize) const;
    size_t size() const { return faces_.size(); }
    // How many glyphs the faces have drawn so far, over the whole run.
    uint64_t glyphsDrawn() const { return glyphsDrawn_; }
    // Starts a frame's drawing: what it asks for counts as used.
    void nextFrame() { clock_.nextFrame(); }
    // Drops the faces (an atlas of up to a few MB each) that no frame since the release before asked for,
    // since every scene and every text size would otherwise keep one for the rest of the run; a face asked
    // for again is made again. Returns how many went.
    size_t releaseUnused();

    struct FontFile;

private:
    const FontFile* file(const std::string& path);
    static bool packAtlas(const FontFile& f, Font::Impl& face, int& width, int& height);
    std::map<std::string, std::shared_ptr<const FontFile>> files_;
    std::set<std::string> failed_;
    struct Face {
        std::unique_ptr<Font> font;
        uint64_t lastUsed = 0;
    };
    const Font* use(Face& face) const;
    // The face a request names: the default font for an empty path, the size within what the atlas allows.
    static std::pair<std::string, int> keyOf(const std::string& path, int pixelSize);
    std::map<std::pair<std::string, int>, Face> faces_;
    UseClock clock_;
    uint64_t glyphsDrawn_ = 0;
};

} // namespace vt
