// Glyph atlases baked with stb_truetype's packer.
#include "FontCache.h"

#include "platform/core/AssetCache.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <stb_rect_pack.h>
#include <stb_truetype.h>

namespace vt {

namespace {

// Printable ASCII and Latin-1, which covers the game's texts.
constexpr int kRangeStarts[] = {32, 160};
// Paired by index with the starts: codepoints 32 to 126 and 160 to 255. The control codes between
// them are left out.
constexpr int kRangeCounts[] = {95, 96};
constexpr int kRanges = 2;

} // namespace

// `info` keeps a pointer into `bytes`, so the string must not be changed or moved once the font is
// initialised.
struct FontCache::FontFile {
    std::string bytes;
    const unsigned char* data() const { return reinterpret_cast<const unsigned char*>(bytes.data()); }
    stbtt_fontinfo info{};
};

struct Font::Impl {
    const FontCache::FontFile* file = nullptr;
    int pixelSize = 0;
    float scale = 0, ascent = 0, lineHeight = 0;
    UiTexture atlas;
    std::vector<stbtt_packedchar> chars[kRanges];
    // Each glyph's box in the atlas (the ranges one after the other), and whether it is drawn yet.
    std::vector<stbrp_rect> boxes;
    std::vector<bool> drawn;
    stbtt_pack_context packer{};
    bool packerOpen = false;
    uint64_t* drawnCount = nullptr;
    // The kerning of each pair of codepoints met so far, in font units: the font's own table is searched
    // pair by pair, which for the texts of a busy screen cost more than all the rest of their drawing.
    std::unordered_map<uint64_t, int> kerning;

    int kern(char32_t previous, char32_t cp) {
        const uint64_t key = (static_cast<uint64_t>(previous) << 32) | cp;
        auto it = kerning.find(key);
        if (it == kerning.end())
            it = kerning
                     .emplace(key, stbtt_GetCodepointKernAdvance(&file->info, static_cast<int>(previous),
                                                                 static_cast<int>(cp)))
                     .first;
        return it->second;
    }

    ~Impl() {
        if (packerOpen) stbtt_PackEnd(&packer);
    }

    // Index into `chars` of a codepoint, or false when the atlas lacks it.
    bool find(char32_t cp, int& range, int& index) const {
        for (int r = 0; r < kRanges; ++r) {
            // U+00E9 (233) gives 201 in the first range, which is past its 95 glyphs, then 73 in
            // the second, which is a hit.
            int i = static_cast<int>(cp) - kRangeStarts[r];
            if (i >= 0 && i < kRangeCounts[r]) {
                range = r, index = i;
                return true;
            }
        }
        return false;
    }

    // Draws the glyph the first time it is asked for; true when it did.
    bool draw(int range, int index) {
        size_t k = static_cast<size_t>(index);
        for (int r = 0; r < range; ++r) k += static_cast<size_t>(kRangeCounts[r]);
        if (drawn[k]) return false;
        drawn[k] = true;
        if (!packerOpen) {
            if (!stbtt_PackBegin(&packer, nullptr, atlas.width, atlas.height, 0, 1, nullptr)) return false;
            packerOpen = true;
        }
        // The glyph is drawn alone into a coverage buffer of its box's size, then copied into the box.
        const stbrp_rect& at = boxes[k];
        const int bw = at.w, bh = at.h;
        std::vector<unsigned char> coverage(static_cast<size_t>(bw) * static_cast<size_t>(bh), 0);
        packer.pixels = coverage.data();
        packer.stride_in_bytes = bw;
        stbtt_pack_range one{};
        one.font_size = static_cast<float>(pixelSize);
        one.first_unicode_codepoint_in_range = kRangeStarts[range] + index;
        one.num_chars = 1;
        stbtt_packedchar& c = chars[range][static_cast<size_t>(index)];
        one.chardata_for_range = &c;
        one.h_oversample = one.v_oversample = 1;
        stbrp_rect box = at;
        box.x = box.y = 0;
        stbtt_PackFontRangesRenderIntoRects(&packer, &file->info, &one, 1, &box);
        // Back from the buffer's corner to the box's place in the atlas.
        c.x0 = static_cast<unsigned short>(c.x0 + at.x), c.x1 = static_cast<unsigned short>(c.x1 + at.x);
        c.y0 = static_cast<unsigned short>(c.y0 + at.y), c.y1 = static_cast<unsigned short>(c.y1 + at.y);
        // Texels are white where a glyph may be sampled, the box and a texel around it (filtering reaches
        // that far), so that no dark fringe blends in; the alpha is the coverage, inside the box only.
        const int w = atlas.width, h = atlas.height;
        for (int y = std::max(0, at.y - 1); y < std::min(h, at.y + bh + 1); ++y)
            for (int x = std::max(0, at.x - 1); x < std::min(w, at.x + bw + 1); ++x) {
                uint8_t* t = &atlas.rgba[(static_cast<size_t>(y) * w + x) * 4];
                t[0] = t[1] = t[2] = 255;
                const int bx = x - at.x, by = y - at.y;
                if (bx >= 0 && bx < bw && by >= 0 && by < bh)
                    t[3] = coverage[static_cast<size_t>(by) * bw + bx];
            }
        ++atlas.version;
        if (drawnCount) ++*drawnCount;
        return true;
    }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

int Font::pixelSize() const {
    return impl_->pixelSize;
}
float Font::lineHeight() const {
    return impl_->lineHeight;
}
float Font::ascent() const {
    return impl_->ascent;
}
const UiTexture& Font::atlas() const {
    return impl_->atlas;
}

GlyphBox Font::glyph(char32_t cp, char32_t previous, float& penX) const {
    int range = 0, index = 0;
    if (!impl_->find(cp, range, index)) {
        cp = U'?';
        impl_->find(cp, range, index);
    }
    impl_->draw(range, index);
    float origin = penX;
    if (previous) penX += impl_->scale * static_cast<float>(impl_->kern(previous, cp));
    float x = penX, y = 0;
    stbtt_aligned_quad q;
    stbtt_GetPackedQuad(impl_->chars[range].data(), impl_->atlas.width, impl_->atlas.height, index, &x, &y,
                        &q, 0);
    GlyphBox b;
    // The packer's quads run downwards from the baseline; ours run upwards.
    b.x0 = q.x0 - origin, b.x1 = q.x1 - origin;
    b.y0 = -q.y1, b.y1 = -q.y0;
    b.u0 = q.s0, b.v0 = q.t0, b.u1 = q.s1, b.v1 = q.t1;
    penX = x;
    return b;
}

// Advances the pen through glyph(), so the width includes kerning and the '?' substitutes. A line
// break gets no special treatment here.
float Font::measure(std::string_view s) const {
    float pen = 0;
    char32_t prev = 0;
    for (size_t i = 0; i < s.size();) {
        char32_t cp = decodeUtf8(s, i);
        glyph(cp, prev, pen);
        prev = cp;
    }
    return pen;
}

int Font::prepare(std::string_view s) const {
    int drew = 0;
    for (size_t i = 0; i < s.size();) {
        int range = 0, index = 0;
        if (!impl_->find(decodeUtf8(s, i), range, index)) impl_->find(U'?', range, index);
        drew += impl_->draw(range, index) ? 1 : 0;
    }
    return drew;
}

// `i` must be below the size on entry. It moves on by at least one byte even on malformed input,
// which is what ends loops such as the one in measure().
char32_t decodeUtf8(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The lead byte's high bits give the number of continuation bytes: 0xC3 >> 5 is 6, so one
    // follows. A stray continuation byte gives -1.
    int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return U'\uFFFD';
    }
    // Keeps the payload bits of the lead byte. For 0xC3 0xA9 that is 3, and the loop makes (3 <<
    // 6) | 0x29 = 233.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Stops on the offending byte rather than past it, so 0xC3 followed by 'A' decodes as
            // U+FFFD and then 'A'.
            i += k;
            return U'\uFFFD';
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// Packs the box of every glyph of the ranges, drawing none of them, into the smallest atlas that holds
// them all, growing by halves (a square, then twice as wide) from the first one large enough for their
// area. False when even the largest does not hold them.
bool FontCache::packAtlas(const FontFile& f, Font::Impl& face, int& width, int& height) {
    stbtt_pack_context pc;
    width = height = 128;
    auto grow = [&] {
        if (width > height)
            height = width;
        else
            width *= 2;
    };
    // The boxes' sizes do not depend on the atlas: they are measured once.
    if (!stbtt_PackBegin(&pc, nullptr, width, height, 0, 1, nullptr)) return false;
    stbtt_pack_range ranges[kRanges];
    int glyphs = 0;
    for (int r = 0; r < kRanges; ++r) {
        face.chars[r].assign(kRangeCounts[r], stbtt_packedchar{});
        ranges[r] = {};
        ranges[r].font_size = static_cast<float>(face.pixelSize);
        ranges[r].first_unicode_codepoint_in_range = kRangeStarts[r];
        ranges[r].num_chars = kRangeCounts[r];
        ranges[r].chardata_for_range = face.chars[r].data();
        glyphs += kRangeCounts[r];
    }
    std::vector<stbrp_rect> measured(static_cast<size_t>(glyphs));
    const int n = stbtt_PackFontRangesGatherRects(&pc, &f.info, ranges, kRanges, measured.data());
    stbtt_PackEnd(&pc);
    if (n != glyphs) return false;
    long area = 0;
    for (const stbrp_rect& r : measured) area += static_cast<long>(r.w) * r.h;
    while (static_cast<long>(width) * height < area && height < 4096) grow();
    for (; height <= 4096; grow()) {
        face.boxes = measured;
        if (!stbtt_PackBegin(&pc, nullptr, width, height, 0, 1, nullptr)) return false;
        stbtt_PackFontRangesPackRects(&pc, face.boxes.data(), n);
        stbtt_PackEnd(&pc);
        if (std::all_of(face.boxes.begin(), face.boxes.end(),
                        [](const stbrp_rect& r) { return r.was_packed; }))
            return true;
    }
    return false;
}

FontCache::FontCache() = default;
FontCache::~FontCache() = default;

// Remembers failures as well as successes, so a path that could not be read is not tried again by
// this cache.
const FontCache::FontFile* FontCache::file(const std::string& path) {
    if (auto it = files_.find(path); it != files_.end()) return it->second.get();
    if (failed_.count(path)) return nullptr;
    // A missing font is reported once by the text that asked for it.
    auto f = AssetCache::shared().get<FontFile>(path, kMaxMediaFileBytes, [](AssetFile&& file) {
        auto font = std::make_shared<FontFile>();
        // The bytes must be in their final place before stbtt_InitFont, which stores a pointer to
        // them.
        font->bytes = std::move(file.bytes);
        // An empty file takes -1 without letting the library read a header that is not there.
        int offset = font->bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(font->data(), 0);
        bool ok = offset >= 0 && stbtt_InitFont(&font->info, font->data(), offset);
        return ok ? font : nullptr;
    });
    if (!f) {
        failed_.insert(path);
        return nullptr;
    }
    return files_.emplace(path, std::move(f)).first->second.get();
}

std::pair<std::string, int> FontCache::keyOf(const std::string& path, int pixelSize) {
    return {path.empty() ? kDefaultFont : path, std::clamp(pixelSize, 4, 256)};
}

bool FontCache::has(const std::string& path, int pixelSize) const {
    return faces_.count(keyOf(path, pixelSize)) != 0;
}

const Font* FontCache::get(const std::string& requested, int requestedSize) {
    auto [path, pixelSize] = keyOf(requested, requestedSize);
    if (auto it = faces_.find({path, pixelSize}); it != faces_.end()) return use(it->second);
    bool known = files_.count(path) || failed_.count(path);
    const FontFile* f = file(path);
    if (!f && path != kDefaultFont) {
        if (!known) Log::write("Font " + path + " cannot be read; using " + kDefaultFont);
        path = kDefaultFont;
        if (auto it = faces_.find({path, pixelSize}); it != faces_.end()) return use(it->second);
        known = files_.count(path) || failed_.count(path);
        f = file(path);
    }
    if (!f) {
        if (!known) Log::write(std::string("The default font ") + kDefaultFont + " cannot be read");
        return nullptr;
    }

    auto impl = std::make_unique<Font::Impl>();
    impl->file = f;
    impl->pixelSize = pixelSize;
    impl->scale = stbtt_ScaleForPixelHeight(&f->info, static_cast<float>(pixelSize));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f->info, &ascent, &descent, &gap);
    impl->ascent = ascent * impl->scale;
    impl->lineHeight = (ascent - descent + gap) * impl->scale;

    int width = 0, height = 0;
    if (!packAtlas(*f, *impl, width, height)) return nullptr;
    const size_t texels = static_cast<size_t>(width) * static_cast<size_t>(height);
    impl->atlas.width = width;
    impl->atlas.height = height;
    impl->drawn.assign(impl->boxes.size(), false);
    impl->drawnCount = &glyphsDrawn_;
    // Clear until a glyph is drawn; drawn glyphs are white texels whose alpha is their coverage, so that the
    // quad colour tints the text.
    impl->atlas.rgba.assign(texels * 4, 0);
    Face& face = faces_[{path, pixelSize}];
    face.font = std::make_unique<Font>(std::move(impl));
    return use(face);
}

const Font* FontCache::use(Face& face) const {
    face.lastUsed = clock_.now();
    return face.font.get();
}

size_t FontCache::releaseUnused() {
    const size_t gone =
        std::erase_if(faces_, [&](const auto& entry) { return clock_.unused(entry.second.lastUsed); });
    clock_.released();
    return gone;
}

} // namespace vt
