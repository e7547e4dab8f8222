#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/FontFace.h"

namespace platform {

// Distance fields of the glyphs drawn so far, packed in rows into one square 8-bit picture.
// Glyphs are made once at kPixelsPerEm and drawn at any size. When the picture is full it is
// emptied and refilled from the glyphs asked for next (the generation counts such restarts).
class GlyphAtlas {
public:
    static constexpr int kSize = 1024;         // pixels per side
    static constexpr float kPixelsPerEm = 48;  // size the fields are made at

    struct Glyph {
        Vector2 uvMin{0, 0}, uvMax{0, 0};  // texture coordinates, v down
        Vector2 offset{0, 0};              // top-left corner from the pen, ems, +Y down
        Vector2 size{0, 0};                // ems
        float advance = 0;                 // ems
        bool visible = false;              // false for blanks
    };

    explicit GlyphAtlas(const FontFace& face);

    // The glyph, made and packed the first time it is asked for.
    const Glyph& Get(char32_t c);
    // Makes and packs the glyphs of `chars` not made yet, their fields on up to `threads`
    // threads at once (in place where there are none), packed in the order given: the same
    // picture as asking Get for each in turn.
    void Prepare(std::u32string_view chars, int threads);

    const std::vector<uint8_t>& Pixels() const { return pixels; }
    // Rows written since the last call, [firstRow, endRow); false when none.
    bool TakeChangedRows(int* firstRow, int* endRow);
    int Generation() const { return generation; }
    size_t GlyphCount() const { return glyphs.size(); }
    // Distance-field units per pixel of the field (for edge smoothing in a shader).
    static constexpr float FieldPerPixel() { return FontFace::kSdfFalloff / 255.0f; }

private:
    const Glyph& Place(char32_t c, bool drawn, const GlyphBitmap& field);
    bool Pack(int w, int h, int* x, int* y);
    void Restart();

    const FontFace& face;
    std::vector<uint8_t> pixels;
    std::unordered_map<char32_t, Glyph> glyphs;
    GlyphBitmap scratch;
    int penX = 0, penY = 0, rowHeight = 0;
    int changedFirst = kSize, changedEnd = 0;
    int generation = 0;
};

}  // namespace platform
