/*
 * Caches glyph distance fields in one picture and remembers where each lies. Get and Prepare both
 * render missing glyphs through the face and hand them to Place, which finds room with Pack,
 * copies the pixels in and stores the glyph. When Pack finds no room, Restart empties everything
 * and packing begins again at the top. Writes widen a range of changed rows, which lasts until
 * TakeChangedRows hands it over.
 */
#include "platform/render/GlyphAtlas.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <string>

#include "platform/core/Threads.h"

namespace platform {

namespace {
constexpr int kGap = 1;  // pixels between packed glyphs so filtering never bleeds
}

// The face is kept by reference and must outlive the atlas.
GlyphAtlas::GlyphAtlas(const FontFace& face)
    : face(face), pixels(static_cast<size_t>(kSize) * kSize, 0) {
    glyphs.reserve(256);
}

// The reference stays good while other glyphs are added, but a restart clears the map and ends it.
const GlyphAtlas::Glyph& GlyphAtlas::Get(char32_t c) {
    if (auto it = glyphs.find(c); it != glyphs.end()) return it->second;
    const bool drawn = face.RenderSdf(c, kPixelsPerEm, scratch);
    return Place(c, drawn, scratch);
}

void GlyphAtlas::Prepare(std::u32string_view chars, int threads) {
    // Holds each missing character once, in first-seen order; a repeat would be packed twice and
    // waste room.
    std::u32string wanted;
    for (char32_t c : chars)
        if (!glyphs.count(c) && wanted.find(c) == std::u32string::npos) wanted += c;
    if (wanted.empty()) return;
    // The fields are made in slices side by side (reading the face is all they share), then
    // placed one by one in the order asked, so the picture is the one Get would have made.
    struct Field {
        bool drawn = false;
        GlyphBitmap bitmap;
    };
    std::vector<Field> fields(wanted.size());
    auto make = [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            fields[i].drawn = face.RenderSdf(wanted[i], kPixelsPerEm, fields[i].bitmap);
    };
    const size_t slices = std::clamp<size_t>(kHasThreads ? threads : 1, 1, wanted.size());
    std::vector<std::future<void>> running;
    size_t begin = 0;
    for (size_t k = 0; k < slices; ++k) {
        // Ten characters in four slices end at 2, 5, 7 and 10: sizes differ by at most one and the
        // last slice ends exactly at the end.
        const size_t end = wanted.size() * (k + 1) / slices;
        if (k + 1 < slices)
            running.push_back(RunAside([&make, begin, end] { make(begin, end); }));
        else
            make(begin, end);
        begin = end;
    }
    // Waits for the slices, which write into `fields`, before any of it is read.
    for (auto& r : running) r.get();
    for (size_t i = 0; i < wanted.size(); ++i) Place(wanted[i], fields[i].drawn, fields[i].bitmap);
}

const GlyphAtlas::Glyph& GlyphAtlas::Place(char32_t c, bool drawn, const GlyphBitmap& field) {
    Glyph g;
    g.advance = face.Advance(c);
    // A blank takes no room in the picture but is still stored with its advance, so it is not
    // rendered again.
    if (drawn && field.width > 0 && field.height > 0) {
        int x = 0, y = 0;
        if (!Pack(field.width, field.height, &x, &y)) {
            Restart();
            Pack(field.width, field.height, &x, &y);
        }
        for (int row = 0; row < field.height; ++row)
            std::memcpy(&pixels[static_cast<size_t>(y + row) * kSize + x],
                        &field.pixels[static_cast<size_t>(row) * field.width], field.width);
        changedFirst = std::min(changedFirst, y);
        changedEnd = std::max(changedEnd, y + field.height);
        g.uvMin = Vector2(x, y) / static_cast<float>(kSize);
        g.uvMax = Vector2(x + field.width, y + field.height) / static_cast<float>(kSize);
        // Pixels over 48 give ems: a field 60 pixels wide is 1.25 ems, padding included.
        g.offset = Vector2(field.offsetX, field.offsetY) / kPixelsPerEm;
        g.size = Vector2(field.width, field.height) / kPixelsPerEm;
        g.visible = true;
    }
    return glyphs.emplace(c, g).first->second;
}

// Fills rows left to right. Glyphs 40 wide start at 0, 41, 82 up to 984, where the 25th ends
// exactly at 1024; the next opens a row below the tallest glyph plus the gap.
bool GlyphAtlas::Pack(int w, int h, int* x, int* y) {
    if (w > kSize || h > kSize) return false;
    if (penX + w > kSize) {
        penX = 0;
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
    // The whole picture counts as changed, since the old glyphs were wiped too.
    changedFirst = 0;
    changedEnd = kSize;
    ++generation;
}

bool GlyphAtlas::TakeChangedRows(int* firstRow, int* endRow) {
    if (changedEnd <= changedFirst) return false;
    *firstRow = changedFirst;
    *endRow = changedEnd;
    // An empty range, first past end, so the next write's min and max set both bounds.
    changedFirst = kSize;
    changedEnd = 0;
    return true;
}

}  // namespace platform
