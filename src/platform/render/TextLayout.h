#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/FontFace.h"

namespace platform {

// Breaks a label into lines that fit a width. Lines break at spaces and on either side of a
// Chinese or Japanese character (those scripts put no spaces between words); a word wider
// than a whole line is cut between characters. "\n" always breaks. The buffers are kept, so
// laying out a label every frame allocates nothing once they have grown.
class TextLayout {
public:
    struct Line {
        size_t begin = 0;  // codepoint indices, [begin, end), trailing spaces left out
        size_t end = 0;
        float width = 0;  // pixels
    };

    // Invalid UTF-8 bytes come out as U+FFFD.
    static void DecodeUtf8(std::string_view text, std::u32string& out);
    static bool BreaksBetweenLetters(char32_t c);

    void Layout(std::string_view text, float pixelsPerEm, float maxWidth,
                const GlyphMetrics& metrics);

    const std::u32string& Codepoints() const { return codepoints; }
    const std::vector<Line>& Lines() const { return lines; }
    // The widest line, pixels.
    float Width() const;

private:
    float Measure(size_t begin, size_t end, float pixelsPerEm, const GlyphMetrics& m) const;

    std::u32string codepoints;
    std::vector<Line> lines;
};

}  // namespace platform
