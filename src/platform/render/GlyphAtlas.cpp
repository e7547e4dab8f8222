/*
 * Makes glyph distance fields on first request, packs them into one square picture and remembers
 * where each lies. Get() renders into a scratch bitmap, Pack() places it in left-to-right rows,
 * and a full picture is wiped by Restart() before packing again. Written rows gather in one range
 * until TakeChangedRows() hands it over.
 */
#include "platform/render/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {
constexpr int kGap = 1;  // pixels between packed glyphs so filtering never bleeds
}

GlyphAtlas::GlyphAtlas(const FontFace& face)
    : face(face), pixels(static_cast<size_t>(kSize) * kSize, 0) {
    glyphs.reserve(256);
}

const GlyphAtlas::Glyph& GlyphAtlas::Get(char32_t c) {
    if (auto it = glyphs.find(c); it != glyphs.end()) return it->second;
    Glyph g;
    g.advance = face.Advance(c);
    if (face.RenderSdf(c, kPixelsPerEm, scratch) && scratch.width > 0 && scratch.height > 0) {
        int x = 0, y = 0;
        if (!Pack(scratch.width, scratch.height, &x, &y)) {
            Restart();
            Pack(scratch.width, scratch.height, &x, &y);
        }
        for (int row = 0; row < scratch.height; ++row)
            std::memcpy(&pixels[static_cast<size_t>(y + row) * kSize + x],
                        &scratch.pixels[static_cast<size_t>(row) * scratch.width], scratch.width);
        changedFirst = std::min(changedFirst, y);
        changedEnd = std::max(changedEnd, y + scratch.height);
        g.uvMin = Vector2(x, y) / static_cast<float>(kSize);
        g.uvMax = Vector2(x + scratch.width, y + scratch.height) / static_cast<float>(kSize);
        // Pixels become ems at the fixed making size: a 24 pixel wide bitmap is 0.5 em.
        g.offset = Vector2(scratch.offsetX, scratch.offsetY) / kPixelsPerEm;
        g.size = Vector2(scratch.width, scratch.height) / kPixelsPerEm;
        g.visible = true;
    }
    // Blanks are cached too, so they are not rendered again. The reference survives later
    // insertions but not a Restart().
    return glyphs.emplace(c, g).first->second;
}

bool GlyphAtlas::Pack(int w, int h, int* x, int* y) {
    if (w > kSize || h > kSize) return false;
    if (penX + w > kSize) {
        penX = 0;
        // The next row starts below the tallest glyph of this one: after a first row 40 high, at y
        // = 41.
        penY += rowHeight + kGap;
        rowHeight = 0;
    }
    if (penY + h > kSize) return false;
    *x = penX;
    *y = penY;
    penX += w + kGap;
    rowHeight = std::max(rowHeight, h);
    return true;
}

void GlyphAtlas::Restart() {
    // Texture coordinates handed out before are void: callers look glyphs up again each frame
    // and notice the new generation.
    glyphs.clear();
    std::fill(pixels.begin(), pixels.end(), 0);
    penX = penY = rowHeight = 0;
    // The wipe touched the whole picture, so every row counts as changed.
    changedFirst = 0;
    changedEnd = kSize;
    ++generation;
}

bool GlyphAtlas::TakeChangedRows(int* firstRow, int* endRow) {
    if (changedEnd <= changedFirst) return false;
    *firstRow = changedFirst;
    *endRow = changedEnd;
    // An inverted range means empty, and lets min and max take the next glyph's rows as they are.
    changedFirst = kSize;
    changedEnd = 0;
    return true;
}

}  // namespace platform
