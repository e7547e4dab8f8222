#include "platform/storage/PreferenceStore.h"

#include <gtest/gtest.h>

#include <fstream>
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
    PreferenceStore Open() const {
        return PreferenceStore(FileStore(*DataFolder::Open(dir.Path())));
    }

    std::string RawRead() const {
        std::ifstream in(dir.Path() / "prefs.json", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void RawWrite(const std::string& text) const {
        std::ofstream(dir.Path() / "prefs.json", std::ios::binary) << text;
    }
    // The file's keys in file order; fails the test when the file is not a JSON object.
    std::vector<std::string> FileKeys() const {
        Json doc = Json::parse(RawRead());
        EXPECT_TRUE(doc.is_object());
        std::vector<std::string> keys;
        for (auto it = doc.begin(); it != doc.end(); ++it) keys.push_back(it.key());
        return keys;
    }

    testing::TempDir dir;
};

using Keys = std::vector<std::string>;

}  // namespace

TEST_F(PreferenceStoreTest, ValuesSurviveAReopen) {
    constexpr int32_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int32_t highest = std::numeric_limits<int32_t>::max();
    {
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
    EXPECT_EQ(prefs.GetInt("gone", -5), -5);

    prefs.DeleteAll();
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
    EXPECT_EQ(FileKeys(), (Keys{"zeta", "mid", "alpha"}));
    EXPECT_EQ(Open().Keys(), (Keys{"zeta", "mid", "alpha"}));
}

TEST_F(PreferenceStoreTest, KeysAreAnyTextNotFileNames) {
    const Keys keys = {"",
                       "a/b",
                       "..",
                       "with \"quotes\"",
                       "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87",
                       "tab\tand\nnewline"};
    {
        auto prefs = Open();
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
    prefs.SetInt("bad\xff", 2);
    EXPECT_FALSE(prefs.HasKey("bad\xff"));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(Open().Keys(), Keys{"good"});
}

TEST_F(PreferenceStoreTest, DamagedFileMeansDefaultsAndIsRewrittenOnTheNextChange) {
    const std::string damaged[] = {
        "",                      // empty
        "{\"volume\": 3",        // cut short
        "not json",              //
        "[1, 2, 3]",             // not an object
        "42",                    //
        "\"volume\"",            //
        "{\"volume\": 3} tail",  // trailing text
    };
    for (const auto& text : damaged) {
        RawWrite(text);
        LogCapture log;
        auto prefs = Open();
        EXPECT_EQ(prefs.GetInt("volume", 9), 9) << text;
        EXPECT_TRUE(prefs.Keys().empty()) << text;
        EXPECT_EQ(log.Lines().size(), 1u) << text;

        prefs.SetInt("music", 1);
        EXPECT_EQ(Json::parse(RawRead()), Json::parse(R"({"music": 1})")) << text;
    }
}

TEST_F(PreferenceStoreTest, BadEntriesAreDroppedAndTheRestKept) {
    RawWrite(R"({"first": 1, "float": 1.5, "big": 2147483648, "small": -2147483649,
                 "text": "7", "flag": true, "none": null, "list": [1], "object": {"a": 1},
                 "max": 2147483647, "min": -2147483648, "whole": 2.0})");
    LogCapture log;
    auto prefs = Open();
    EXPECT_EQ(prefs.Keys(), (Keys{"first", "max", "min"}));
    EXPECT_EQ(prefs.GetInt("big", -1), -1);
    EXPECT_EQ(prefs.GetInt("whole", -1), -1);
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
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "prefs.json"));
}

TEST_F(PreferenceStoreTest, UnwritableFileKeepsValuesForThisRun) {
    auto prefs = Open();
    std::filesystem::create_directory(dir.Path() / "prefs.json");
    LogCapture log;
    prefs.SetInt("volume", 4);
    EXPECT_EQ(prefs.GetInt("volume", 0), 4);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(PreferenceStoreInMemory, BehavesLikeTheFileStore) {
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
