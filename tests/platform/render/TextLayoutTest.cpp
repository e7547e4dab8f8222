#include "platform/render/TextLayout.h"

#include <gtest/gtest.h>

#include "platform/render/FontFace.h"
#include "platform/render/GlyphAtlas.h"

using namespace platform;

namespace {

// Latin letters half an em wide, Chinese characters a full em: the shapes that matter.
struct FixedMetrics : GlyphMetrics {
    float Advance(char32_t c) const override { return c >= 0x2E80 ? 1.0f : 0.5f; }
};

std::vector<std::u32string> LinesOf(const TextLayout& t) {
    std::vector<std::u32string> out;
    // A line holds begin and end as indexes into the decoded code points, not into the UTF-8
    // bytes, with end one past the last character.
    for (const auto& l : t.Lines()) out.push_back(t.Codepoints().substr(l.begin, l.end - l.begin));
    return out;
}

}  // namespace

TEST(TextLayout, BreaksLinesToFitTheWidth) {
    struct Case {
        const char* name;
        const char* text;
        float width;  // pixels at 10 px per em: a Latin letter is 5 px
        std::vector<std::u32string> lines;
    };
    // With "PLAY NOW" at 30 px, PLAY takes 20 and adding " NOW" would make 40, so the line breaks
    // and the space is dropped. "your data" is nine characters, exactly 45 px, and still fits. In
    // the mixed case "级. 12" takes 30 px; the space and 存 would bring it to 45, over the limit of
    // 40. A final newline opens an empty last line, whereas empty text has no lines.
    const Case cases[] = {
        {"fits", "PLAY NOW", 100, {U"PLAY NOW"}},
        {"at the space", "PLAY NOW", 30, {U"PLAY", U"NOW"}},
        {"several spaces", "We use  your data", 45, {U"We use", U"your data"}},
        {"a word wider than a line", "ABCDEFGHIJ", 20, {U"ABCD", U"EFGH", U"IJ"}},
        {"between Chinese characters", "你好世界", 25, {U"你好", U"世界"}},
        {"around Chinese in Latin", "级. 12 存活", 40, {U"级. 12", U"存活"}},
        {"forced breaks", "A\n\nB\n", 100, {U"A", U"", U"B", U""}},
        {"empty", "", 100, {}},
        {"narrower than a letter", "AB", 1, {U"A", U"B"}},
    };
    FixedMetrics m;
    // One layout serves all the cases, so Layout must replace the lines of the previous text.
    TextLayout t;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.Layout(c.text, 10, c.width, m);
        EXPECT_EQ(LinesOf(t), c.lines);
        // Only a line of one character may stick out.
        for (const auto& l : t.Lines()) EXPECT_TRUE(l.end - l.begin < 2 || l.width <= c.width);
    }
    t.Layout("AB CD  ", 10, 1000, m);
    EXPECT_FLOAT_EQ(t.Width(), 25);  // trailing spaces do not count
}

TEST(TextLayout, DecodesUtf8AndReplacesBrokenBytes) {
    std::u32string out;
    TextLayout::DecodeUtf8("A\xC3\xA9\xE7\xBA\xA7\xF0\x9F\x98\x80", out);
    EXPECT_EQ(out, U"Aé级😀");
    // The literal is split because a hex escape takes in all the hex digits after it, and B would
    // be read as one. The cut-off pair E7 BA at the end becomes a single replacement character,
    // not two.
    TextLayout::DecodeUtf8(
        "A\xFF"
        "B\xE7\xBA",
        out);
    EXPECT_EQ(out, U"A\uFFFDB\uFFFD");
    // E7 announces two more bytes, but A is not one of them: the broken lead is replaced and A is
    // kept.
    TextLayout::DecodeUtf8(
        "\xE7"
        "A",
        out);
    EXPECT_EQ(out, U"\uFFFDA");
}

// The game's labels mix Latin and Chinese; the font the window finds must have both.
TEST(FontFace, SystemFontHasTheGlyphsOfTheGamesTexts) {
    FontFace face;
    std::string error;
    ASSERT_TRUE(face.LoadSystemFont(&error)) << error;
    std::u32string text;
    TextLayout::DecodeUtf8("级. {0}存活 PLAY 0123456789:", text);
    for (char32_t c : text)
        EXPECT_TRUE(c == U' ' || face.HasGlyph(c)) << "U+" << std::hex << uint32_t(c);
    EXPECT_GT(face.Ascent(), 0);
    EXPECT_LT(face.Descent(), 0);
    EXPECT_GT(face.Advance(U'级'), face.Advance(U'i'));

    GlyphBitmap sdf;
    ASSERT_TRUE(face.RenderSdf(U'级', 48, sdf));
    // The padding lies on both sides, so only a width above twice the padding leaves room for the
    // glyph itself.
    EXPECT_GT(sdf.width, 2 * FontFace::kSdfPadding);
    EXPECT_FALSE(face.RenderSdf(U' ', 48, sdf));
}

TEST(GlyphAtlas, MakesEachGlyphOnceAndReportsTheRowsToUpload) {
    FontFace face;
    ASSERT_TRUE(face.LoadSystemFont(nullptr));
    GlyphAtlas atlas(face);
    int first = 0, end = 0;
    EXPECT_FALSE(atlas.TakeChangedRows(&first, &end));

    const GlyphAtlas::Glyph a = atlas.Get(U'级');
    EXPECT_TRUE(a.visible);
    EXPECT_LT(a.uvMin.x, a.uvMax.x);
    EXPECT_LT(a.uvMin.y, a.uvMax.y);
    ASSERT_TRUE(atlas.TakeChangedRows(&first, &end));
    EXPECT_EQ(first, 0);
    EXPECT_GT(end, 0);
    // Taking the rows also clears them, so the same rows are not uploaded twice.
    EXPECT_FALSE(atlas.TakeChangedRows(&first, &end));

    atlas.Get(U'级');
    EXPECT_EQ(atlas.GlyphCount(), 1u);
    EXPECT_FALSE(atlas.TakeChangedRows(&first, &end));
    const GlyphAtlas::Glyph space = atlas.Get(U' ');
    EXPECT_FALSE(space.visible);
    EXPECT_GT(space.advance, 0);

    // A second glyph does not overlap the first.
    const GlyphAtlas::Glyph b = atlas.Get(U'存');
    // New glyphs are expected further right or further down the v axis; a glyph placed to the left
    // in the same rows would fail here.
    const bool apart = b.uvMin.x >= a.uvMax.x || b.uvMin.y >= a.uvMax.y;
    EXPECT_TRUE(apart);

    // Filling the picture starts it over instead of failing.
    for (char32_t c = 0x4E00; atlas.Generation() == 0 && c < 0x4E00 + 2000; ++c) atlas.Get(c);
    EXPECT_EQ(atlas.Generation(), 1);
    // Starting over discards the picture but not the ability to draw: a glyph from before is
    // available again on request.
    EXPECT_TRUE(atlas.Get(U'级').visible);
}

// Fields made side by side are packed as Get packs them one by one: the same picture, the same
// places, blanks and repeats included, and what was made before is left where it is.
TEST(GlyphAtlas, PreparedOnThreadsIsThePictureGetMakes) {
    FontFace face;
    ASSERT_TRUE(face.LoadSystemFont(nullptr));
    std::u32string text;
    TextLayout::DecodeUtf8("级 Before you play, 存活 0123456789 levels! 级", text);
    GlyphAtlas one(face), many(face);
    one.Get(U'Q');
    many.Get(U'Q');
    for (char32_t c : text) one.Get(c);
    many.Prepare(text, 4);
    EXPECT_EQ(many.GlyphCount(), one.GlyphCount());
    EXPECT_TRUE(many.Pixels() == one.Pixels());
    for (char32_t c : text + U"Q") {
        const GlyphAtlas::Glyph a = one.Get(c), b = many.Get(c);
        EXPECT_EQ(b.uvMin, a.uvMin) << "U+" << std::hex << uint32_t(c);
        EXPECT_EQ(b.uvMax, a.uvMax);
        EXPECT_EQ(b.visible, a.visible);
    }
}
