/*
 * Finds a font file, reads it whole into memory and answers questions about its glyphs through
 * stb_truetype. LoadSystemFont looks up a path and hands it to Load, which builds a new Impl and
 * installs it only once the face has parsed. The queries then read that Impl and turn font units
 * into ems with its scale; with no face loaded they return fixed fallbacks.
 */
#include "platform/render/FontFace.h"

#if !defined(TANK_BUNDLED_FONT)
#include <fontconfig/fontconfig.h>
#endif
#include <stb/stb_truetype.h>

#include <cstring>
#include <fstream>

namespace platform {

// `info` points into `data` and copies nothing, so the bytes must stay unchanged and in place as
// long as `info` is used.
struct FontFace::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float emScale = 0;  // font units to ems
};

FontFace::FontFace() = default;
// Defined here because unique_ptr can delete Impl only where the type is complete.
FontFace::~FontFace() = default;

bool FontFace::FindSystemFont(std::string* path, int* faceIndex) {
#if defined(TANK_BUNDLED_FONT)
    // A build that ships its own face (the browser's: no fontconfig, no system fonts).
    *path = TANK_BUNDLED_FONT;
    *faceIndex = 0;
    return true;
#else
    // A configuration of our own, dropped after the lookup: the library's shared default one
    // stays allocated until the process ends.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return false;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
    if (!pattern) {
        FcConfigDestroy(config);
        return false;
    }
    // Ask for the characters of the game's own texts, so a Latin-only font never wins.
    FcCharSet* wanted = FcCharSetCreate();
    for (char32_t c : {U'A', U'a', U'0', U'级', U'存', U'活'}) FcCharSetAddChar(wanted, c);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    // The matcher expects a pattern already filled in by the configuration's rules and then by the
    // defaults, so both substitutions come before FcFontMatch.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    bool found = false;
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        // The string belongs to `match`, so it is copied into `path` before the pattern is
        // destroyed. The index stays 0 if the pattern has none.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            *path = reinterpret_cast<const char*>(file);
            *faceIndex = index;
            found = true;
        }
        FcPatternDestroy(match);
    }
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return found;
#endif
}

// A failure here also drops the face loaded before, so Loaded() turns false. `error` may be null.
bool FontFace::Load(const std::string& path, int faceIndex, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "font " + path + ": " + why;
        impl.reset();
        return false;
    };
    // Opened at its end, so tellg gives the file's size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return fail("cannot be read");
    auto next = std::make_unique<Impl>();
    // In one read of its size (a font is megabytes: a character at a time took milliseconds).
    const std::streamoff size = in.tellg();
    if (size < 0) return fail("cannot be read");
    if (size < 12) return fail("not a TrueType face");  // shorter than a font's header
    next->data.resize(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(next->data.data()), size)) return fail("cannot be read");
    // Picks one face of a collection; a negative offset means there is no face of that index.
    const int offset = stbtt_GetFontOffsetForIndex(next->data.data(), faceIndex);
    if (offset < 0 || !stbtt_InitFont(&next->info, next->data.data(), offset))
        return fail("not a TrueType face");
    // One over the font's units per em: at 1000 units, an ascent of 880 becomes 0.88 ems.
    next->emScale = stbtt_ScaleForMappingEmToPixels(&next->info, 1);
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&next->info, &a, &d, &g);
    ascent = a * next->emScale;
    descent = d * next->emScale;
    lineGap = g * next->emScale;
    // Moving the pointer leaves the Impl and its bytes where they are, so `info` stays valid.
    impl = std::move(next);
    filePath = path;
    return true;
}

bool FontFace::LoadSystemFont(std::string* error) {
    std::string path;
    int index = 0;
    if (!FindSystemFont(&path, &index)) {
        if (error) *error = "fontconfig found no font for Chinese text";
        return false;
    }
    return Load(path, index, error);
}

bool FontFace::Loaded() const {
    return impl != nullptr;
}

bool FontFace::HasGlyph(char32_t c) const {
    // Index 0 is the font's missing-glyph shape, so it counts as not having the character.
    return impl && stbtt_FindGlyphIndex(&impl->info, static_cast<int>(c)) != 0;
}

float FontFace::Advance(char32_t c) const {
    if (!impl) return 0.5f;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&impl->info, static_cast<int>(c), &advance, &bearing);
    return advance * impl->emScale;
}

float FontFace::Kerning(char32_t a, char32_t b) const {
    if (!impl) return 0;
    return stbtt_GetCodepointKernAdvance(&impl->info, static_cast<int>(a), static_cast<int>(b)) *
           impl->emScale;
}

bool FontFace::RenderSdf(char32_t c, float pixelsPerEm, GlyphBitmap& out) const {
    // Cleared first, so a bitmap reused by the caller never shows the previous glyph after a false
    // return.
    out = GlyphBitmap{};
    if (!impl) return false;
    int w = 0, h = 0, x = 0, y = 0;
    unsigned char* sdf =
        stbtt_GetCodepointSDF(&impl->info, impl->emScale * pixelsPerEm, static_cast<int>(c),
                              kSdfPadding, 128, kSdfFalloff, &w, &h, &x, &y);
    if (!sdf) return false;
    out.width = w;
    out.height = h;
    out.offsetX = x;
    out.offsetY = y;
    out.pixels.assign(sdf, sdf + static_cast<size_t>(w) * h);
    // stb allocated the field, so it is copied out and freed here.
    stbtt_FreeSDF(sdf, nullptr);
    return true;
}

}  // namespace platform
