// Glyph atlases baked with stb_truetype's packer.
#include "FontCache.h"

#include "platform/core/AssetCache.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>

#include <stb_rect_pack.h>
#include <stb_truetype.h>

namespace vt {

namespace {

// Printable ASCII and Latin-1, which covers the game's texts.
constexpr int kRangeStarts[] = {32, 160};
constexpr int kRangeCounts[] = {95, 96};
constexpr int kRanges = 2;

} // namespace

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

    // Index into `chars` of a codepoint, or false when the atlas lacks it.
    bool find(char32_t cp, int& range, int& index) const {
        for (int r = 0; r < kRanges; ++r) {
            int i = static_cast<int>(cp) - kRangeStarts[r];
            if (i >= 0 && i < kRangeCounts[r]) {
                range = r, index = i;
                return true;
            }
        }
        return false;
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
    float origin = penX;
    if (previous)
        penX += impl_->scale * static_cast<float>(stbtt_GetCodepointKernAdvance(
                                   &impl_->file->info, static_cast<int>(previous), static_cast<int>(cp)));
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

char32_t decodeUtf8(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return U'\uFFFD';
    }
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            i += k;
            return U'\uFFFD';
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// Packs every glyph of the ranges into a `width` by `height` atlas; renders them into `alpha` unless it is
// null. False when they do not all fit.
bool FontCache::packAtlas(const FontFile& f, Font::Impl& face, int width, int height, unsigned char* alpha) {
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, alpha, width, height, 0, 1, nullptr)) return false;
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
    std::vector<stbrp_rect> rects(static_cast<size_t>(glyphs));
    int n = stbtt_PackFontRangesGatherRects(&pc, &f.info, ranges, kRanges, rects.data());
    stbtt_PackFontRangesPackRects(&pc, rects.data(), n);
    bool fits =
        std::all_of(rects.begin(), rects.begin() + n, [](const stbrp_rect& r) { return r.was_packed; });
    if (fits && alpha)
        fits = stbtt_PackFontRangesRenderIntoRects(&pc, &f.info, ranges, kRanges, rects.data()) != 0;
    stbtt_PackEnd(&pc);
    return fits;
}

FontCache::FontCache() = default;
FontCache::~FontCache() = default;

const FontCache::FontFile* FontCache::file(const std::string& path) {
    if (auto it = files_.find(path); it != files_.end()) return it->second.get();
    if (failed_.count(path)) return nullptr;
    // A missing font is reported once by the text that asked for it.
    auto f = AssetCache::shared().get<FontFile>(path, kMaxMediaFileBytes, [](AssetFile&& file) {
        auto font = std::make_shared<FontFile>();
        font->bytes = std::move(file.bytes);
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

const Font* FontCache::get(const std::string& requested, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 256);
    std::string path = requested.empty() ? kDefaultFont : requested;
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

    // The smallest atlas that holds every glyph, growing by halves (a square, then twice as wide), is found
    // by packing the glyph boxes alone; only that one is rasterised.
    int width = 128, height = 128;
    while (!packAtlas(*f, *impl, width, height, nullptr)) {
        if (height >= 4096) return nullptr;
        if (width > height)
            height = width;
        else
            width *= 2;
    }
    const size_t texels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The packer clears what it renders into.
    auto alpha = std::make_unique_for_overwrite<unsigned char[]>(texels);
    if (!packAtlas(*f, *impl, width, height, alpha.get())) return nullptr;
    impl->atlas.width = width;
    impl->atlas.height = height;
    // White texels whose alpha is the glyph coverage, so that the quad colour tints the text.
    impl->atlas.rgba.resize(texels * 4);
    uint8_t* out = impl->atlas.rgba.data();
    for (size_t i = 0; i < texels; ++i, out += 4) {
        out[0] = out[1] = out[2] = 255;
        out[3] = alpha[i];
    }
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
