/*
 * Runs the integer preference store against a real folder, checking both what a store reports and
 * what prefs.json holds on disk. Tests either write through a store and then inspect the file or a
 * second store, or plant raw content at the path and see what a newly opened store makes of it.
 * Where log lines are counted, the LogCapture is made just before the step under test, so lines
 * from earlier steps do not count. One test uses a store that has no file behind it.
 */
#include "platform/storage/PreferenceStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/storage/TempDir.h"

namespace platform {

namespace {

using Json = nlohmann::ordered_json;

class PreferenceStoreTest : public ::testing::Test {
protected:
    // A call builds a separate store over the same folder, so what a second store reports has come
    // from the file and not from the first one's memory.
    PreferenceStore Open() const {
        return PreferenceStore(FileStore(*DataFolder::Open(dir.Path())));
    }

    std::string RawRead() const {
        // A missing file comes back as an empty string, which Json::parse then rejects by
        // throwing.
        std::ifstream in(dir.Path() / "prefs.json", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void RawWrite(const std::string& text) const {
        // Opening truncates the old file, and the temporary stream closes at the end of the
        // statement, so the whole text is in place before a following Open() reads it.
        std::ofstream(dir.Path() / "prefs.json", std::ios::binary) << text;
    }
    // The file's keys in file order; fails the test when the file is not a JSON object.
    std::vector<std::string> FileKeys() const {
        // Json is the ordered variant, which iterates members as the file lists them; plain
        // nlohmann::json would sort them and hide a wrong order.
        Json doc = Json::parse(RawRead());
        EXPECT_TRUE(doc.is_object());
        std::vector<std::string> keys;
        for (auto it = doc.begin(); it != doc.end(); ++it) keys.push_back(it.key());
        return keys;
    }

    // GoogleTest builds a new fixture for each test, so a test starts with an empty folder of its
    // own.
    testing::TempDir dir;
};

using Keys = std::vector<std::string>;

}  // namespace

TEST_F(PreferenceStoreTest, ValuesSurviveAReopen) {
    // The two ends of the int32_t range show that no value is narrowed or rounded on its way
    // through the JSON text.
    constexpr int32_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int32_t highest = std::numeric_limits<int32_t>::max();
    {
        // The inner scope destroys this store before the next one opens.
        auto prefs = Open();
        prefs.SetInt("volume", 7);
        prefs.SetInt("lowest", lowest);
        prefs.SetInt("highest", highest);
        prefs.SetInt("gone", 1);
        prefs.DeleteKey("gone");
    }
    auto prefs = Open();
    EXPECT_EQ(prefs.GetInt("volume", 0), 7);
    EXPECT_EQ(prefs.GetInt("lowest", 0), lowest);
    EXPECT_EQ(prefs.GetInt("highest", 0), highest);
    EXPECT_FALSE(prefs.HasKey("gone"));
    // The default differs from both 0 and the deleted value 1, so the result can only be the
    // default.
    EXPECT_EQ(prefs.GetInt("gone", -5), -5);

    prefs.DeleteAll();
    // The first store is still alive here, so a new one missing the key shows that DeleteAll
    // reached the file at once. The file stays, holding an empty object.
    EXPECT_FALSE(Open().HasKey("volume"));
    EXPECT_EQ(Json::parse(RawRead()), Json::object());
}

TEST_F(PreferenceStoreTest, KeepsKeysInTheOrderFirstSet) {
    {
        auto prefs = Open();
        prefs.SetInt("zeta", 1);
        prefs.SetInt("alpha", 2);
        prefs.SetInt("mid", 3);
        prefs.SetInt("zeta", 4);  // an update keeps its place
        prefs.SetInt("gone", 5);
        prefs.DeleteKey("alpha");
        prefs.SetInt("alpha", 6);  // deleted and set again: now last
        prefs.DeleteKey("gone");
    }
    // Traced: zeta, alpha, mid; updating zeta moves nothing; gone is appended; alpha leaves and
    // comes back behind gone; removing gone leaves zeta, mid, alpha.
    EXPECT_EQ(FileKeys(), (Keys{"zeta", "mid", "alpha"}));
    EXPECT_EQ(Open().Keys(), (Keys{"zeta", "mid", "alpha"}));
}

TEST_F(PreferenceStoreTest, KeysAreAnyTextNotFileNames) {
    // The keys cover what the file has to carry or escape: an empty name, path-like names, quotes,
    // control characters and multi-byte UTF-8.
    const Keys keys = {"",
                       "a/b",
                       "..",
                       "with \"quotes\"",
                       "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87",
                       "tab\tand\nnewline"};
    {
        auto prefs = Open();
        // Each value is the key's index, so two keys taken for one another would show as a wrong
        // number, and -1 below matches no index.
        for (size_t i = 0; i < keys.size(); ++i) prefs.SetInt(keys[i], int32_t(i));
    }
    auto prefs = Open();
    EXPECT_EQ(prefs.Keys(), keys);
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(prefs.GetInt(keys[i], -1), int32_t(i));
}

TEST_F(PreferenceStoreTest, RefusesAKeyTheFileCannotHold) {
    auto prefs = Open();
    prefs.SetInt("good", 1);
    LogCapture log;
    // The byte 0xff never occurs in UTF-8, which JSON text must be. The set is dropped with one
    // log line, and the good key stays in memory and on disk.
    prefs.SetInt("bad\xff", 2);
    EXPECT_FALSE(prefs.HasKey("bad\xff"));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(Open().Keys(), Keys{"good"});
}

// A damaged file gives what it still says up to the damage (never a member the damage may
// have cut), defaults for the rest, and is kept beside the new file before anything replaces it.
TEST_F(PreferenceStoreTest, DamagedFileIsKeptBesideAndWhatItStillSaysIsRead) {
    struct Case {
        std::string text;
        Keys recovered;
    };
    // The text is 51 bytes long, so its half ends at byte 25, inside the name of the second
    // member. In the cases below a member is recovered only if a comma or the closing brace
    // follows its value: "Coins": 1200 with its comma is, a number at the very end of the text is
    // not.
    const std::string full = "{\n  \"Coins\": 1200,\n  \"Tutorial\": 3,\n  \"Level\": 2\n}\n";
    const Case cases[] = {
        {"", {}},                                      // empty
        {"{\"volume\": 3", {}},                        // cut inside the only member
        {"not json", {}},                              //
        {"[1, 2, 3]", {}},                             // not an object
        {"42", {}},                                    //
        {"\"volume\"", {}},                            //
        {"{\"volume\": 3} tail", {"volume"}},          // trailing text after a whole object
        {full.substr(0, full.size() / 2), {"Coins"}},  // half of it: "Tutorial": 3 may be cut
        {full.substr(0, full.find("12") + 2), {}},     // "Coins": 12 of 1200 is not trusted
        {"{\"Coins\": 1200, \"Tutorial\": 3 \x01 \"Level\": 2}", {"Coins"}},  // a byte spoilt
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The folder is emptied for each case, so the one damaged copy expected below belongs to
        // this case. It must exist again before Open() is called on it.
        std::filesystem::remove_all(dir.Path());
        std::filesystem::create_directories(dir.Path());
        RawWrite(c.text);
        LogCapture log;
        auto prefs = Open();
        EXPECT_EQ(prefs.Keys(), c.recovered);
        if (!c.recovered.empty() && c.recovered[0] == "Coins")
            EXPECT_EQ(prefs.GetInt("Coins", 0), 1200);
        // This has to be an ASSERT, since the next check indexes the first line.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("kept as prefs.json.damaged-"), std::string::npos)
            << log.Lines()[0];
        // The damaged text is kept whole beside the file.
        std::vector<std::string> copies;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            if (e.path().filename().string().rfind("prefs.json.damaged-", 0) == 0)
                copies.push_back(e.path().string());
        ASSERT_EQ(copies.size(), 1u);
        std::ifstream in(copies[0], std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.text);

        // Opening only read and copied; this first change writes the file anew. It must hold the
        // recovered values followed by the new one. Comparing ordered_json objects also compares
        // member order, so want is filled in that order.
        prefs.SetInt("music", 1);
        Json want = Json::object();
        for (const auto& k : c.recovered) want[k] = prefs.GetInt(k, 0);
        want["music"] = 1;
        EXPECT_EQ(Json::parse(RawRead()), want);
    }
}

TEST_F(PreferenceStoreTest, OnlyTheLastFewDamagedCopiesAreKept) {
    // The text lacks its closing brace, so each round counts as damaged. Opening alone makes the
    // copy; no value has to be set.
    for (int i = 0; i < FileStore::kKeptDamagedCopies + 3; ++i) {
        RawWrite("{\"run\": " + std::to_string(i));
        LogCapture log;
        Open();
    }
    std::vector<std::string> copies;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        if (e.path().filename().string().rfind("prefs.json.damaged-", 0) == 0)
            copies.push_back(e.path().string());
    // A directory iterator promises no order. Sorting by name puts the newest copy last, which
    // relies on the suffix after "damaged-" growing from copy to copy.
    std::sort(copies.begin(), copies.end());
    ASSERT_EQ(copies.size(), static_cast<size_t>(FileStore::kKeptDamagedCopies));
    // The loop's last i is kKeptDamagedCopies + 2, so finding that number here shows that the
    // oldest copies were the ones removed.
    std::ifstream newest(copies.back(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(newest), {}),
              "{\"run\": " + std::to_string(FileStore::kKeptDamagedCopies + 2));
}

TEST_F(PreferenceStoreTest, BadEntriesAreDroppedAndTheRestKept) {
    // Only whole numbers within int32_t count. 2147483648 is one past the top and -2147483649 one
    // past the bottom, while both limits themselves are kept. 2.0 is dropped because JSON parsing
    // makes it a floating-point value.
    RawWrite(R"({"first": 1, "float": 1.5, "big": 2147483648, "small": -2147483649,
                 "text": "7", "flag": true, "none": null, "list": [1], "object": {"a": 1},
                 "max": 2147483647, "min": -2147483648, "whole": 2.0})");
    LogCapture log;
    auto prefs = Open();
    EXPECT_EQ(prefs.Keys(), (Keys{"first", "max", "min"}));
    // An out-of-range number yields the caller's default and is neither clamped nor wrapped.
    EXPECT_EQ(prefs.GetInt("big", -1), -1);
    EXPECT_EQ(prefs.GetInt("whole", -1), -1);
    // Nine entries are bad, yet they share one log line, which names the first of them.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("\"float\""), std::string::npos) << log.Lines()[0];

    // Setting a value it already holds still rewrites the file, dropping the bad entries.
    prefs.SetInt("first", 1);
    EXPECT_EQ(FileKeys(), (Keys{"first", "max", "min"}));
}

TEST_F(PreferenceStoreTest, MissingFileIsQuietDefaults) {
    LogCapture log;
    auto prefs = Open();
    EXPECT_EQ(prefs.GetInt("volume", 5), 5);
    EXPECT_TRUE(log.Lines().empty());
    // Neither opening nor reading a default creates the file.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "prefs.json"));
}

TEST_F(PreferenceStoreTest, UnwritableFileKeepsValuesForThisRun) {
    auto prefs = Open();
    // The folder appears after the store has opened normally, so it is the write that fails, not
    // the read.
    std::filesystem::create_directory(dir.Path() / "prefs.json");
    LogCapture log;
    prefs.SetInt("volume", 4);
    EXPECT_EQ(prefs.GetInt("volume", 0), 4);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(PreferenceStoreInMemory, BehavesLikeTheFileStore) {
    // With no FileStore given, values live in this object alone; order and deletion must still
    // follow the same rules.
    PreferenceStore prefs;
    prefs.SetInt("b", 1);
    prefs.SetInt("a", 2);
    prefs.SetInt("b", 3);
    EXPECT_EQ(prefs.GetInt("b", 0), 3);
    EXPECT_EQ(prefs.Keys(), (Keys{"b", "a"}));
    prefs.DeleteKey("b");
    EXPECT_FALSE(prefs.HasKey("b"));
    prefs.DeleteAll();
    EXPECT_TRUE(prefs.Keys().empty());
}

}  // namespace platform

namespace platform {

namespace {
// {"a": [[[...]]], "b": 1} with the list nested `depth` deep.
std::string DeepPrefs(size_t depth) {
    return "{\"a\": " + std::string(depth, '[') + std::string(depth, ']') + ", \"b\": 1}";
}
}  // namespace

// A file that is there but cannot be read at all may hold every setting the player has, so it is
// never replaced: the store runs on in memory and says why once. A file that reads but is
// damaged takes the ordinary path: defaults, one line, rewritten on the next change.
TEST_F(PreferenceStoreTest, HostileFilesGiveOneClearLineAndLoseNothing) {
    struct Case {
        const char* name;
        // Takes the path and not a text, since some cases put a FIFO, a folder or a link there.
        std::function<void(const std::filesystem::path&)> make;
        const char* message;
        // True where the path must be left alone even after a set; false where a regular file with
        // only the new value takes its place.
        bool keptAsItWas;
    };
    const auto text = [](std::string t) {
        // The text is captured by value because the maker runs in the loop below, long after the
        // argument is gone.
        return [t](const std::filesystem::path& p) { std::ofstream(p, std::ios::binary) << t; };
    };
    const Case cases[] = {
        {"deep list", text(DeepPrefs(100000)),
         "prefs.json is not valid JSON: nested deeper than 64 levels", false},
        {"deep object",
         text("{\"a\": " +
              [] {
                  std::string s;
                  for (int i = 0; i < 5000; ++i) s += "{\"k\": ";
                  return s + "1" + std::string(5000, '}');
              }() +
              "}"),
         "nested deeper than 64 levels", false},
        {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "cannot read prefs.json (not a regular file); changes are kept for this run only", true},
        {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
         "cannot read prefs.json (a folder, not a file)", true},
        {"a link to an endless device",
         [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "cannot read prefs.json (not a regular file)", true},
        {"over the size cap", text("{\"volume\": 1" + std::string(kMaxPlayerFileBytes, ' ') + "}"),
         "cannot read prefs.json (larger than the 4 MB a file may have)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.Path() / "prefs.json";
        // For the link case this removes the link itself, not the device it points to.
        std::filesystem::remove_all(path);
        c.make(path);
        // Looks at the link and not its target, so a link replaced by a regular file would be
        // noticed.
        const auto before = std::filesystem::symlink_status(path).type();
        const auto sizeBefore =
            before == std::filesystem::file_type::regular ? std::filesystem::file_size(path) : 0;
        LogCapture log;
        // A plain blocking open of a FIFO with no writer would hang, and /dev/zero has no end, so
        // a store that read before checking the kind of file would never return here.
        auto prefs = Open();
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(c.message), std::string::npos) << log.Lines()[0];
        // The oversized file is valid JSON and does contain "volume"; a value found here would
        // mean that it was read despite the cap.
        EXPECT_FALSE(prefs.HasKey("volume"));

        prefs.SetInt("music", 1);
        EXPECT_EQ(prefs.GetInt("music", 0), 1);
        EXPECT_EQ(std::filesystem::symlink_status(path).type(),
                  c.keptAsItWas ? before : std::filesystem::file_type::regular);
        // An unchanged type is not enough for a regular file, since a rewrite would leave another
        // one; the size tells them apart.
        if (c.keptAsItWas && before == std::filesystem::file_type::regular)
            EXPECT_EQ(std::filesystem::file_size(path), sizeBefore);
        if (!c.keptAsItWas) EXPECT_EQ(Json::parse(RawRead()), Json::parse(R"({"music": 1})"));
    }
}

TEST_F(PreferenceStoreTest, NestingUpToTheLimitStillReadsTheGoodValues) {
    RawWrite(DeepPrefs(63));  // the list is one level inside the object: 64 in all
    LogCapture log;
    auto prefs = Open();
    // At 64 levels the text still parses, so only the list is dropped as a bad entry and "b"
    // behind it survives. In the deeper list above, parsing stops before "b" is reached.
    EXPECT_EQ(prefs.Keys(), Keys{"b"});
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("first \"a\""), std::string::npos) << log.Lines()[0];
}

TEST_F(PreferenceStoreTest, ManyKeysKeepTheirOrderAndARepeatedKeyItsFirstPlace) {
    constexpr int kKeys = 60000;
    std::string text = "{";
    for (int i = 0; i < kKeys; ++i)
        text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ",";
    // The repeat of k0 also ends the list after the loop's trailing comma. It gives k0 the value
    // -1 but adds no key, so the count stays 60000 and k0 stays first.
    text += "\"k0\": -1}";
    RawWrite(text);
    auto prefs = Open();
    const auto keys = prefs.Keys();
    ASSERT_EQ(keys.size(), size_t(kKeys));
    EXPECT_EQ(keys.front(), "k0");
    EXPECT_EQ(keys.back(), "k" + std::to_string(kKeys - 1));
    EXPECT_EQ(prefs.GetInt("k0", 0), -1);
    EXPECT_EQ(prefs.GetInt("k59999", 0), 59999);

    // One more set must write all 60001 keys back in order, with the new one last.
    prefs.SetInt("new", 5);
    const auto onDisk = Open().Keys();
    ASSERT_EQ(onDisk.size(), size_t(kKeys + 1));
    EXPECT_EQ(onDisk.front(), "k0");
    EXPECT_EQ(onDisk.back(), "new");
}

}  // namespace platform
