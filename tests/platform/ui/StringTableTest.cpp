/*
 * Tests the table of interface texts: which files it refuses, how a lookup falls back, how a
 * locale name gives a language code, and how labels follow a change of language. The small table
 * built in here serves the loading, fallback and label tests, while the last test reads the
 * shipped file and checks a system font against it. A table is loaded before a language is chosen,
 * and Get then answers for the current language. Labels and Tr find the table through the engine
 * it is installed in.
 */
#include "platform/ui/StringTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/GameApp.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/render/FontFace.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

using platform::StringTable;

namespace {

// The Chinese part lacks "only.en" so that a lookup can fall back to English. The reverse, a key
// that English lacks, makes a file refused.
constexpr const char* kTables = R"({
  "en": {"greet": "HELLO", "count": "{0} LEFT", "only.en": "ENGLISH"},
  "zh": {"greet": "你好", "count": "{0} 剩余"}
})";

void Load(StringTable& t, const char* text = kTables) {
    std::string why;
    EXPECT_TRUE(t.LoadText(text, "strings.json", &why)) << why;
}

std::string ShippedPath() {
    // Built from the app's own default assets folder, so the test reads the file kept there.
    return app::GameApp::DefaultAssetsDir() + "/data/ui/strings.json";
}

}  // namespace

TEST(StringTable, RefusesABadFileNamingItAndThePath) {
    struct Case {
        const char* text;
        // Only the start of the message. For the broken text "{" the wording after the path is not
        // compared.
        const char* error;
    };
    const Case cases[] = {
        {"[]", "t.json: /: expected an object of languages"},
        {R"({"zh": {"a": "b"}})", "t.json: /: no English table (\"en\")"},
        {R"({"en": {"a": 1}})", "t.json: /en/a: expected a text"},
        {R"({"en": []})", "t.json: /en: expected an object of texts"},
        {R"({"en": {"a": "A"}, "zh": {"b": "B"}})", "t.json: /zh/b: not a key of the English table"},
        {"{", "t.json: /: "},
    };
    for (const Case& c : cases) {
        StringTable t;
        // A good table goes in first. In the case with the stray Chinese key the English part is
        // valid, so a loader that stored entries as it read them would already have lost "greet".
        Load(t);
        std::string why;
        EXPECT_FALSE(t.LoadText(c.text, "t.json", &why)) << c.text;
        EXPECT_EQ(why.rfind(c.error, 0), 0u) << why;
        EXPECT_EQ(t.Get("greet"), "HELLO") << "a refused file keeps what was loaded";
    }
}

// A key the language lacks shows the English text and is logged once; one English lacks too
// shows the key, also once. The number formats keep their places in every language.
TEST(StringTable, FallsBackToEnglishLoggingOnceAndKeepsTheFormats) {
    StringTable t;
    Load(t);
    EXPECT_EQ(t.Get("greet"), "HELLO");
    EXPECT_EQ(t.Languages(), (std::vector<std::string>{"en", "zh"}));
    int changes = 0;
    t.onLanguageChanged.Subscribe([&] { ++changes; });
    // A language without a table is refused, leaving the current one in place and notifying
    // nobody: the count is 1 after the next, accepted change, not 2.
    EXPECT_FALSE(t.SetLanguage("fr"));
    EXPECT_EQ(t.Language(), "en");
    ASSERT_TRUE(t.SetLanguage("zh"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(platform::Format(t.Get("count"), 7), "7 剩余");

    // Each key is looked up twice under this capture, so a count of 1 shows that the second miss
    // stayed silent.
    platform::LogCapture log;
    EXPECT_EQ(t.Get("only.en"), "ENGLISH");
    EXPECT_EQ(t.Get("only.en"), "ENGLISH");
    EXPECT_EQ(t.Get("nowhere"), "nowhere");
    EXPECT_EQ(t.Get("nowhere"), "nowhere");
    EXPECT_EQ(log.Count("\"only.en\" has no zh text"), 1);
    EXPECT_EQ(log.Count("no text for \"nowhere\""), 1);
    t.SetLanguage("en");
    EXPECT_EQ(platform::Format(t.Get("count"), 7), "7 LEFT");
}

TEST(StringTable, TheLocaleNamesTheLanguage) {
    // The code is what stands before the first "_", "." or "@". "C" and "POSIX" name no language
    // and give an empty code, while "de" is returned though no table here has it.
    const std::pair<const char*, const char*> cases[] = {
        {"zh_CN.UTF-8", "zh"}, {"zh_TW", "zh"}, {"en_GB.UTF-8", "en"}, {"de", "de"},
        {"C", ""},             {"POSIX", ""},   {"", ""},             {"fr_FR@euro", "fr"}};
    for (auto [locale, code] : cases) EXPECT_EQ(StringTable::LanguageOfLocale(locale), code) << locale;
}

// A label with a key takes its words from the table when made and again when the language
// changes; without the key in the table it keeps what it was authored with.
TEST(StringTable, KeyedLabelsFollowTheLanguage) {
    testing_support::TestWorld w;
    StringTable t;
    Load(t);
    w.engine.Install<StringTable>(&t);
    auto* o = w.Make("Label", nullptr, false);
    auto* greet = o->AddComponent<platform::Text>();
    greet->text = "authored";
    greet->key = "greet";
    auto* stray = o->AddComponent<platform::Text>();
    stray->text = "authored";
    stray->key = "no.such.key";
    // Text and key are set before the object is activated, so the words from the table are
    // expected from here on.
    o->SetActive(true);
    EXPECT_EQ(greet->text, "HELLO");
    // A label with an unknown key keeps its own text, whereas Get and Tr answer with the key.
    EXPECT_EQ(stray->text, "authored");
    t.SetLanguage("zh");
    EXPECT_EQ(greet->text, "你好");
    EXPECT_EQ(platform::Tr("greet"), "你好");
    // The engine was given the address of a local that is destroyed before w, so it is taken out
    // first. Without a table, Tr returns the key.
    w.engine.Install<StringTable>(nullptr);
    EXPECT_EQ(platform::Tr("greet"), "greet");
}

// The shipped tables: English complete, Chinese keeping the game's original texts, and the font
// the window draws with has a glyph for every character of every table.
TEST(StringTable, TheShippedTablesReadAndTheFontCoversThem) {
    StringTable t;
    std::string why;
    ASSERT_TRUE(t.LoadFile(ShippedPath(), &why)) << why;
    ASSERT_TRUE(t.SetLanguage("zh"));
    EXPECT_EQ(platform::Format(t.Get("level.label"), 3), "级. 3");
    EXPECT_EQ(platform::Format(t.Get("army.alive"), 12), "12 存活");
    ASSERT_TRUE(t.SetLanguage("en"));
    EXPECT_EQ(platform::Format(t.Get("level.label"), 3), "LV. 3");

    platform::FontFace face;
    ASSERT_TRUE(face.LoadSystemFont(&why)) << why << " (scripts/setup installs fonts-wqy-microhei)";
    std::ifstream in(ShippedPath());
    std::stringstream ss;
    ss << in.rdbuf();
    const nlohmann::json doc = nlohmann::json::parse(ss.str());
    // Walks the raw JSON and not the table, since this reaches every text of every language
    // without knowing the keys.
    for (auto lang = doc.begin(); lang != doc.end(); ++lang)
        for (auto s = lang.value().begin(); s != lang.value().end(); ++s) {
            std::u32string text;
            // Glyphs are looked up by code point, and one Chinese character takes several bytes in
            // UTF-8. Spaces and line breaks are exempt below because they draw nothing.
            platform::TextLayout::DecodeUtf8(s.value().get<std::string>(), text);
            for (char32_t c : text)
                EXPECT_TRUE(c == U' ' || c == U'\n' || face.HasGlyph(c))
                    << lang.key() << " " << s.key() << ": U+" << std::hex << uint32_t(c);
        }
}
