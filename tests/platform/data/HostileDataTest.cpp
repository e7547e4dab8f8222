// Damaged and hostile game data: each case fails as a whole, quickly, with one message that
// names the file and the JSON path where the fault is, and nothing crashes or hangs.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/data/AssetDatabase.h"
#include "platform/data/SceneLoader.h"
#include "platform/data/TypeRegistry.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/storage/TempDir.h"
#include "platform/storage/TextFile.h"

using namespace platform;

namespace {

// A data asset that may lead to another, so files can form chains and rings.
class Chain : public DataAsset {
public:
    // Stays null unless the file gives "next", so a chain ends at the first asset without one. A
    // file gives the link as a path, and the loader turns it into this pointer.
    const Chain* next = nullptr;
    template <class F>
    static void Reflect(F& f) {
        // This name is both the JSON key in the test files and the path in the expected message
        // "data/a.json: /next: ...", so all three change together.
        f.Field("next", &Chain::next);
    }
};

// The way from a scene into the asset files: the asset cases put one on an object and point
// `chain` at the file where the fault begins.
class ChainHolder : public Behaviour {
public:
    const Chain* chain = nullptr;
    template <class F>
    static void Reflect(F& f) {
        f.Field("chain", &ChainHolder::chain);
    }
};

class HostileData : public ::testing::Test {
protected:
    HostileData() {
        // These strings are what the "type" members in the test files name; the scene and asset
        // texts below depend on them.
        types.RegisterComponent<ChainHolder>("ChainHolder");
        types.RegisterAsset<Chain>("Chain");
        types.RegisterAsset<PhysicsLayers>("PhysicsLayers");
        // The pool size cases refer to this prefab, so that the size is the only fault in their
        // scenes.
        Write("prefabs/box.json", R"({"name": "Box"})");
    }
    // Makes the parent folders first, as a stream opens no file in a folder that does not exist.
    // Writing a path again replaces its old text, which lets the cases share scenes/test.json, and
    // the temporary stream closes at the end of its statement, so the text is on disk before
    // anything reads it.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((dir.Path() / path).parent_path());
        std::ofstream(dir.Path() / path, std::ios::binary) << text;
    }
    // Builds scenes/test.json and returns the error, or "" when the build succeeds. A case that
    // builds by mistake therefore fails its comparison, since "" matches no expected message.
    std::string BuildFailure(const std::string& scene) {
        // An empty text leaves whatever is at the path alone. The named pipe test needs that:
        // opening a pipe to write waits for a reader, so writing here would hang.
        if (!scene.empty()) Write("scenes/test.json", scene);
        // A new database each time, because cases reuse paths with other contents: data/a.json is
        // part of a ring in one case and leads to a missing file in a later one.
        AssetDatabase db(dir.Path(), types);
        SceneLoader loader(db);
        std::string error;
        if (loader.BuildSceneFile("scenes/test.json", 1, error)) return "";
        return error;
    }

    platform::testing::TempDir dir;
    TypeRegistry types;
};

// For "data/a.json" this gives one object with one component whose chain is that path, so a bad
// path is reported at /objects/0/components/0/chain. The path goes in unescaped and must hold no
// quotes or backslashes.
std::string Holding(const std::string& assetPath) {
    return R"({"objects": [{"components": [{"type": "ChainHolder", "chain": ")" + assetPath +
           R"("}]}]})";
}

}  // namespace

TEST_F(HostileData, EachCaseFailsWithItsFileAndPath) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::string scene;  // "" when a file above is the scene
        std::string message;
    };
    std::string manyObjects = R"({"objects": [)";
    // The bound is inclusive to go one past the limit: with the 10000 of the expected message, i
    // runs from 0 to 10000 and writes 10001 empty objects.
    for (size_t i = 0; i <= SceneLoader::kMaxSceneArrayLength; ++i)
        manyObjects += i ? ", {}" : "{}";
    manyObjects += "]}";
    // Where a message points depends on when the fault shows. Text that cannot be read or parsed
    // is reported at "/", a bad reference at the member holding it, in that member's own file, and
    // a cycle at the file that opens it, followed by the whole ring.
    const Case cases[] = {
        {"a deep value",
         {},
         R"({"objects": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "scenes/test.json: /: not valid JSON: nested deeper than 64 levels"},
        {"a deep object",
         {},
         [] {
             std::string s;
             // Each pass opens one more object inside the last. The 20000 closing braces below
             // balance them, so depth is the only fault in the text.
             for (int i = 0; i < 20000; ++i) s += R"({"objects": )";
             return s + "[]" + std::string(20000, '}');
         }(),
         "scenes/test.json: /: not valid JSON: nested deeper than 64 levels"},
        {"a member named twice, as a text merge of two edits leaves it",
         {},
         R"({"objects": [{"name": "Hull", "children": [{"name": "A"}], "children": []}]})",
         "scenes/test.json: /: not valid JSON: the member \"children\" appears twice in one "
         "object"},
        {"a member named twice among many, past the ones compared in place",
         {},
         [] {
             std::string s = R"({"objects": [{"name": "Hull")";
             // Together with "name" this makes 41 distinct members before "k3" comes a second
             // time, so the repeat is far from its first use.
             for (int i = 0; i < 40; ++i) s += ", \"k" + std::to_string(i) + "\": 0";
             return s + R"(, "k3": 1}]})";
         }(),
         "scenes/test.json: /: not valid JSON: the member \"k3\" appears twice in one object"},
        {"an asset that names itself",
         {{"data/self.json", R"({"type": "Chain", "next": "data/self.json"})"}},
         Holding("data/self.json"),
         "data/self.json: /: data assets refer to each other in a cycle: data/self.json -> "
         "data/self.json"},
        {"assets in a ring",
         {{"data/a.json", R"({"type": "Chain", "next": "data/b.json"})"},
          {"data/b.json", R"({"type": "Chain", "next": "data/c.json"})"},
          {"data/c.json", R"({"type": "Chain", "next": "data/a.json"})"}},
         Holding("data/a.json"),
         "data/a.json: /: data assets refer to each other in a cycle: data/a.json -> "
         "data/b.json -> data/c.json -> data/a.json"},
        {"an asset path that leads out",
         {},
         Holding("../outside.json"),
         "scenes/test.json: /objects/0/components/0/chain: no data asset at '../outside.json'"},
        {"an asset path to nothing",
         {{"data/a.json", R"({"type": "Chain", "next": "data/none.json"})"}},
         Holding("data/a.json"),
         "data/a.json: /next: no data asset at 'data/none.json'"},
        {"prefabs in a ring",
         {{"prefabs/p.json", R"({"prefab": "prefabs/q.json"})"},
          {"prefabs/q.json", R"({"name": "Q", "children": [{"prefab": "prefabs/p.json"}]})"}},
         R"({"objects": [{"prefab": "prefabs/p.json"}]})",
         "prefabs/p.json: /: prefabs contain each other in a cycle: prefabs/p.json -> "
         "prefabs/q.json -> prefabs/p.json"},
        {"a prefab inside itself",
         {{"prefabs/self.json", R"({"name": "S", "children": [{"prefab": "prefabs/self.json"}]})"}},
         R"({"pools": [{"name": "P", "prefab": "prefabs/self.json", "size": 1}]})",
         "prefabs/self.json: /: prefabs contain each other in a cycle: prefabs/self.json -> "
         "prefabs/self.json"},
        {"a pool far too big",
         {},
         R"({"pools": [{"name": "P", "prefab": "prefabs/box.json", "size": 100000}]})",
         "scenes/test.json: /pools/0/size: a pool holds 0 to 1024 objects"},
        {"a negative pool",
         {},
         R"({"pools": [{"name": "P", "prefab": "prefabs/box.json", "size": -1}]})",
         "scenes/test.json: /pools/0/size: a pool holds 0 to 1024 objects"},
        {"a pool of a missing prefab",
         {},
         R"({"pools": [{"name": "P", "prefab": "prefabs/none.json"}]})",
         "scenes/test.json: /pools/0/prefab: no prefab at 'prefabs/none.json'"},
        {"a path the system refuses",
         {},
         R"({"objects": [{"prefab": "prefabs/)" + std::string(5000, 'x') + R"(.json"}]})",
         "scenes/test.json: /objects/0/prefab: no prefab at 'prefabs/" + std::string(112, 'x') +
             "...'"},
        {"too many objects",
         {},
         manyObjects,
         "scenes/test.json: /objects: more than 10000 entries"},
        {"a scene over the size cap",
         {},
         "{" + std::string(kMaxAssetFileBytes, ' ') + "}",
         "scenes/test.json: /: cannot read the file (larger than the 16 MB a file may have)"},
        {"a huge quoted token",
         {},
         "{\"" + std::string(1 << 20, 'x') + "\" 1}",
         "scenes/test.json: /: not valid JSON: [json.exception.parse_error.101]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one folder, and files of earlier cases stay in it; each case writes the
        // files it needs before its scene is built.
        for (const auto& [path, text] : c.files) Write(path, text);
        const std::string error = BuildFailure(c.scene);
        // Compares only the start, so a case may leave out the parser's own wording, as the one
        // ending at "parse_error.101]" does. An error shorter than the message still fails.
        EXPECT_EQ(error.substr(0, c.message.size()), c.message) << error.substr(0, 400);
        // The inputs are far longer than this limit: one token has 1048576 characters and one
        // prefab path over 5000. That path is quoted as "prefabs/" and 112 more characters, 120 in
        // all, then "...".
        EXPECT_LT(error.size(), 600u);  // quoted input is cut short
    }
}

// Opening a pipe to read normally waits for a writer, and none ever comes here, so a loader that
// opened the path without looking at its kind would hang the test instead of failing it.
TEST_F(HostileData, ASceneFileThatIsNoFileNeverBlocks) {
    std::filesystem::create_directories(dir.Path() / "scenes");
    ASSERT_EQ(::mkfifo((dir.Path() / "scenes/test.json").c_str(), 0600), 0);
    EXPECT_EQ(BuildFailure(""), "scenes/test.json: /: cannot read the file (not a regular file)");
    std::filesystem::remove(dir.Path() / "scenes/test.json");
    std::filesystem::create_directory(dir.Path() / "scenes/test.json");
    EXPECT_EQ(BuildFailure(""), "scenes/test.json: /: cannot read the file (a folder, not a file)");
}

TEST_F(HostileData, TheSceneListIsNamedWhenItPointsAtTheWrongFile) {
    Write("scenes/scenes.json", R"({"scenes": ["prefabs/box.json", "scenes/none.json"]})");
    // Replaces the fixture's box.json with one that has "components", which a prefab may hold but
    // the top of a scene may not; that is the member the first message names.
    Write("prefabs/box.json", R"({"name": "Box", "components": []})");
    AssetDatabase db(dir.Path(), types);
    SceneLoader loader(db);
    // Loading the list succeeds though both entries are bad: an entry is only opened when its
    // scene is built, which is why the build error has to say where the path was listed.
    ASSERT_TRUE(loader.LoadSceneList(nullptr));
    std::string error;
    EXPECT_FALSE(loader.BuildScene(0, error));
    EXPECT_EQ(error,
              "prefabs/box.json: /components: unknown member (listed in scenes/scenes.json at "
              "/scenes/0)");
    EXPECT_FALSE(loader.BuildScene(1, error));
    // rfind from position 0 finds the text only at the very start. With the next check it fixes
    // both ends of the message and leaves the middle free.
    EXPECT_EQ(error.rfind("scenes/none.json: /: file not found", 0), 0u) << error;
    EXPECT_NE(error.find("(listed in scenes/scenes.json at /scenes/1)"), std::string::npos);
}

TEST_F(HostileData, ABadLayerNameNamesTheFileAndTheEntry) {
    Write("data/layers.json", R"({"type": "PhysicsLayers", "names": ["Default", "Ground"],
        "ignore": [{"a": "Ground", "b": "Default"}, {"a": "Ground", "b": "Grnd"}]})");
    AssetDatabase db(dir.Path(), types);
    // The misspelt "Grnd" does not stop the load, since layer names are matched only in ApplyTo.
    // The first ignore pair is valid, so the error must point at entry 1.
    const auto* layers = db.Load<PhysicsLayers>("data/layers.json");
    ASSERT_TRUE(layers);
    PhysicsSystem physics;
    std::string error;
    EXPECT_FALSE(layers->ApplyTo(physics, &error));
    EXPECT_EQ(error, "data/layers.json: /ignore/1/b: no physics layer named 'Grnd'");
}

namespace {
// The defaults are distinct and not zero, so a field that kept its default can be told from one
// that was cleared or read.
struct Record {
    float speedPoint = 1;
    int healthPoint = 2;
    std::vector<int> codes{3};
    template <class F>
    static void Reflect(F& f) {
        f.Field("speedPoint", &Record::speedPoint);
        f.Field("healthPoint", &Record::healthPoint);
        f.Field("codes", &Record::codes);
    }
};
}  // namespace

// A save record keeps every member that fits its field; one that does not is dropped alone.
TEST(SavedRecords, ABadMemberIsDroppedAndTheRestKept) {
    struct Case {
        const char* name;
        std::string text;
        // Tells whether the text was a JSON object at all, not whether its members fit: it is true
        // even when every member is dropped.
        bool ok;
        // A dropped member leaves the field's default whole: codes of [1, 2, "x"] gives {3}, not
        // {1, 2}. An empty list does fit and replaces the default.
        Record expected;
        // Empty when nothing was dropped, and a member the record does not know, like "other", is
        // not counted. "First" does not follow the text: with both members bad, healthPoint is
        // named though speedPoint is written before it.
        std::string why;
    };
    const Case cases[] = {
        {"a float in an int field",
         R"({"speedPoint": 7.5, "healthPoint": 110.0})",
         true,
         {7.5f, 2, {3}},
         "dropped 1 member(s) that do not fit, first save.json: /healthPoint: expected an "
         "integer"},
        {"a list that fails half-way",
         R"({"codes": [1, 2, "x"], "healthPoint": 5})",
         true,
         {1, 5, {3}},
         "dropped 1 member(s) that do not fit, first save.json: /codes/2: expected an integer"},
        {"every member bad",
         R"({"speedPoint": "fast", "healthPoint": 1e99})",
         true,
         {1, 2, {3}},
         "dropped 2 member(s) that do not fit, first save.json: /healthPoint: expected an "
         "integer"},
        {"all good",
         R"({"speedPoint": 2, "healthPoint": 3, "codes": [], "other": {}})",
         true,
         {2, 3, {}},
         ""},
        {"a float past float's range, which would come back as inf then 0",
         R"({"speedPoint": 1e300, "healthPoint": 4})",
         true,
         {1, 4, {3}},
         "dropped 1 member(s) that do not fit, first save.json: /speedPoint: number out of "
         "range"},
        {"the largest float", R"({"speedPoint": -3.4e38})", true, {-3.4e38f, 2, {3}}, ""},
        {"not an object", "[1]", false, {1, 2, {3}}, "not a JSON object"},
        {"deep",
         std::string(100000, '[') + std::string(100000, ']'),
         false,
         {1, 2, {3}},
         "not valid JSON: nested deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each case, since fields that are not read keep what they held before
        // the call.
        Record r;
        std::string why;
        EXPECT_EQ(RecordFromJson(c.text, r, &why, "save.json"), c.ok);
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(r.speedPoint, c.expected.speedPoint);
        EXPECT_EQ(r.healthPoint, c.expected.healthPoint);
        EXPECT_EQ(r.codes, c.expected.codes);
    }
}
