#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Widths of characters, for laying out text without a font file (tests use a fixed table).
class GlyphMetrics {
public:
    virtual ~GlyphMetrics() = default;
    // Pen advance of `c` in ems (multiply by the font size in pixels).
    virtual float Advance(char32_t c) const = 0;
    // Extra advance between `a` and the `b` after it, in ems.
    virtual float Kerning(char32_t a, char32_t b) const { return 0; }
};

// One glyph's signed distance field: 128 on the outline, larger inside, falling by
// FontFace::kSdfFalloff per pixel. Offsets place the bitmap's top-left corner relative to the
// pen on the baseline, +Y down, in pixels at the size it was made for.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int offsetX = 0;
    int offsetY = 0;
    std::vector<uint8_t> pixels;  // width * height, rows top to bottom
};

// A TrueType face read with stb_truetype. The game's texts mix Latin and Chinese, so the
// default face is the system font that fontconfig picks for simplified Chinese.
class FontFace : public GlyphMetrics {
public:
    static constexpr int kSdfPadding = 6;  // pixels of field around each outline
    static constexpr float kSdfFalloff = 128.0f / kSdfPadding;

    FontFace();
    ~FontFace() override;
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // The font file (and face index inside a collection) fontconfig matches for sans-serif
    // simplified Chinese, or the face the build ships (TANK_BUNDLED_FONT). False when
    // fontconfig finds nothing.
    static bool FindSystemFont(std::string* path, int* faceIndex);

    bool Load(const std::string& path, int faceIndex, std::string* error);
    bool LoadSystemFont(std::string* error);
    bool Loaded() const;
    const std::string& Path() const { return filePath; }

    bool HasGlyph(char32_t c) const;
    float Advance(char32_t c) const override;
    float Kerning(char32_t a, char32_t b) const override;
    // Above and below the baseline and the gap between lines, in ems (descent negative).
    float Ascent() const { return ascent; }
    float Descent() const { return descent; }
    float LineGap() const { return lineGap; }

    // False for glyphs with no outline (a space), leaving `out` empty.
    bool RenderSdf(char32_t c, float pixelsPerEm, GlyphBitmap& out) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    std::string filePath;
    float ascent = 0.8f, descent = -0.2f, lineGap = 0;
};

}  // namespace platform
