#include "platform/render/TextLayout.h"

#include <algorithm>

namespace platform {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}
}  // namespace

void TextLayout::DecodeUtf8(std::string_view s, std::u32string& out) {
    out.clear();
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t c = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // A sequence cut short or broken by a non-continuation byte becomes one U+FFFD, and
        // decoding goes on at the byte that broke it.
        int k = 1;
        for (; k <= extra; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) break;
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        if (k <= extra) {
            out.push_back(kReplacement);
            i += k;
            continue;
        }
        out.push_back(c);
        i += 1 + extra;
    }
}

bool TextLayout::BreaksBetweenLetters(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

float TextLayout::Measure(size_t begin, size_t end, float px, const GlyphMetrics& m) const {
    while (end > begin && IsSpace(codepoints[end - 1])) --end;
    float w = 0;
    for (size_t i = begin; i < end; ++i) {
        w += m.Advance(codepoints[i]) * px;
        if (i > begin) w += m.Kerning(codepoints[i - 1], codepoints[i]) * px;
    }
    return w;
}

void TextLayout::Layout(std::string_view text, float px, float maxWidth, const GlyphMetrics& m) {
    DecodeUtf8(text, codepoints);
    lines.clear();
    const size_t n = codepoints.size();
    if (n == 0) return;
    auto push = [&](size_t begin, size_t end) {
        size_t trimmed = end;
        while (trimmed > begin && IsSpace(codepoints[trimmed - 1])) --trimmed;
        lines.push_back(Line{begin, trimmed, Measure(begin, trimmed, px, m)});
    };
    size_t pos = 0;
    bool paragraphStart = true;
    while (pos < n || paragraphStart) {
        // A wrapped line does not start with the space it broke at.
        if (!paragraphStart)
            while (pos < n && IsSpace(codepoints[pos])) ++pos;
        paragraphStart = false;
        float w = 0;
        size_t j = pos;
        size_t lastBreak = 0;  // 0: none yet (a break at pos would make an empty line)
        bool overflow = false;
        for (; j < n && codepoints[j] != U'\n'; ++j) {
            const char32_t c = codepoints[j];
            float adv = m.Advance(c) * px;
            if (j > pos) adv += m.Kerning(codepoints[j - 1], c) * px;
            // Spaces may hang past the edge; they are trimmed from the line.
            if (j > pos && !IsSpace(c) && w + adv > maxWidth) {
                overflow = true;
                break;
            }
            w += adv;
            const bool nextBreaks = j + 1 < n && BreaksBetweenLetters(codepoints[j + 1]);
            if (IsSpace(c) || BreaksBetweenLetters(c) || nextBreaks) lastBreak = j + 1;
        }
        if (!overflow) {
            push(pos, j);
            if (j < n) {
                // Past the "\n"; a text ending in one has an empty last line.
                pos = j + 1;
                paragraphStart = true;
                continue;
            }
            break;
        }
        const size_t cut = lastBreak > pos ? lastBreak : j;
        push(pos, cut);
        pos = cut;
        if (pos >= n) break;
    }
}

float TextLayout::Width() const {
    float w = 0;
    for (const Line& l : lines) w = std::max(w, l.width);
    return w;
}

}  // namespace platform
