/*
 * These tests write JSON scenes, prefabs and data assets into a temporary folder, load them
 * through SceneLoader or AssetDatabase, and check either the resulting objects or the text of the
 * error. Small reflected types cover the field kinds a loader must fill: plain values, lists,
 * enumerations, references and assets. The fixture registers them by name, and its Build() writes
 * the scene file, makes a new database and loader, and returns the scene or null. Other files a
 * scene depends on must therefore be written before Build() is called. The RecordJson test works
 * without the fixture and converts a plain struct to and from text.
 */
#include "platform/data/SceneLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/data/TypeRegistry.h"
#include "platform/storage/TempDir.h"

using namespace platform;

namespace {

// Reached from other types by file path: Keeper and Tariff hold a const pointer to it, and JSON
// gives that pointer as "data/settings.json".
class Settings : public DataAsset {
public:
    std::string title;
    int lives = 0;
    template <class F>
    static void Reflect(F& f) {
        f.Field("title", &Settings::title);
        f.Field("lives", &Settings::lives);
    }
};

class Door : public Behaviour {
public:
    bool open = false;
    // Differs from the 2 in prefabs/door.json, so a test that reads 2 knows the prefab's value was
    // applied and not this default.
    float speed = 1;
    Vector3 hinge{0, 0, 0};
    std::vector<int> codes;
    template <class F>
    static void Reflect(F& f) {
        f.Field("open", &Door::open);
        f.Field("speed", &Door::speed);
        f.Field("hinge", &Door::hinge);
        f.Field("codes", &Door::codes);
    }
};

// Covers the reference kinds: a component, an object, a list of components and a data asset. JSON
// gives an object path for the first three. For a Door pointer the loader takes the Door component
// of the object at that path, and fails if that object has none.
class Keeper : public Behaviour {
public:
    Door* door = nullptr;
    GameObject* target = nullptr;
    std::vector<Door*> doors;
    const Settings* settings = nullptr;
    // Three states: -1 until Awake runs, 0 if Awake ran while door was still null, 1 if door was
    // already set.
    int awakeDoorsSeen = -1;
    void Awake() override { awakeDoorsSeen = door ? 1 : 0; }
    template <class F>
    static void Reflect(F& f) {
        f.Field("door", &Keeper::door);
        f.Field("target", &Keeper::target);
        f.Field("doors", &Keeper::doors);
        f.Field("settings", &Keeper::settings);
    }
};

// Declares limits: a cooldown in seconds, levels per list entry, a required door and prefab.
class Crane : public Behaviour {
public:
    float cooldown = 1;
    std::vector<int> levels;
    Door* hook = nullptr;
    PrefabRef load;
    template <class F>
    static void Reflect(F& f) {
        // Both ends are allowed: 0 and 10 load, while 10.5 and -1 fail. The unit is only used in
        // the message, as in "0 to 10 s".
        f.Field("cooldown", &Crane::cooldown).Range(0, 10, "s");
        // On a list the range limits the entries, not the length: [2, 6, 3] fails at levels/1
        // because 6 is above 5.
        f.Field("levels", &Crane::levels).Range(1, 5);
        // A member that is absent and one that is null both count as unset and fail the load.
        f.Field("hook", &Crane::hook).Required();
        f.Field("load", &Crane::load);
    }
};

class Tariff : public DataAsset {
public:
    int price = 0;
    const Settings* settings = nullptr;
    template <class F>
    static void Reflect(F& f) {
        f.Field("price", &Tariff::price).Range(0, 1e6, "coins");
        f.Field("settings", &Tariff::settings).Required();
    }
};

// The gap between 0 and 4 is used by the tests: 4 must load as South, and 1 must be refused
// because no value has that number.
enum class Side : int32_t { North = 0, South = 4 };
// Has no EnumNames specialization, so its fields take integers and refuse names such as "B".
enum class Plain : int32_t { A, B };

}  // namespace

// A specialization must be declared in a namespace that encloses its template, which the unnamed
// namespace does not do; that is why the unnamed namespace is closed above and reopened below. It
// must also come before any code that would instantiate EnumNames for Side.
template <>
struct platform::EnumNames<Side> {
    // Error messages list the names in this order, and the tests compare against "North", "South".
    static constexpr platform::EnumName<Side> list[] = {{"North", Side::North},
                                                        {"South", Side::South}};
};

namespace {

class Flag : public Behaviour {
public:
    Side side = Side::North;
    Plain plain = Plain::A;
    std::vector<Side> sides;
    template <class F>
    static void Reflect(F& f) {
        f.Field("side", &Flag::side);
        f.Field("plain", &Flag::plain);
        f.Field("sides", &Flag::sides);
    }
};

// A temporary assets folder with the files a test writes.
class LoaderTest : public ::testing::Test {
protected:
    // The names given here are what the "type" members in the JSON must match, including case. A
    // new test type has to be registered here before a scene can use it.
    void SetUp() override {
        types.RegisterComponent<Door>("Door");
        types.RegisterComponent<Keeper>("Keeper");
        types.RegisterComponent<Flag>("Flag");
        types.RegisterAsset<Settings>("Settings");
        types.RegisterComponent<Crane>("Crane");
        types.RegisterAsset<Tariff>("Tariff");
        Write("data/settings.json", R"({"type": "Settings", "title": "Hill", "lives": 2})");
        // The Handle's Keeper refers to its root by the root's own name, "Door". Tests rename the
        // root in instances and variants and expect this reference to keep working.
        Write("prefabs/door.json", R"({"name": "Door", "components": [{"type": "Door", "speed": 2}],
            "children": [{"name": "Handle", "components": [{"type": "Keeper", "door": "Door"}]}]})");
    }
    // Creates the parent folders and replaces a file that already exists, so a loop can rewrite
    // one path for each case. The stream is a temporary, so the file is flushed and closed when
    // the statement ends, before a loader reads it.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }
    // Returns null and fills error when the scene is bad. The database and loader are replaced on
    // each call, so files written, changed or removed since the last call are read by a database
    // that has loaded nothing yet. Both stay in the fixture afterwards, so a test can go on to use
    // them directly. The scene gets build index 3.
    std::unique_ptr<Scene> Build(const std::string& sceneJson, std::string& error) {
        Write("scenes/test.json", sceneJson);
        db = std::make_unique<AssetDatabase>(root, types);
        loader = std::make_unique<SceneLoader>(*db);
        return loader->BuildSceneFile("scenes/test.json", 3, error);
    }

    // The order of these members matters. root is initialised from tmp, so tmp comes first.
    // Destruction runs in reverse, so the loader goes before the database it was built on, and the
    // database before the types and the folder.
    platform::testing::TempDir tmp;
    const std::filesystem::path root = tmp.Path();
    TypeRegistry types;
    std::unique_ptr<AssetDatabase> db;
    std::unique_ptr<SceneLoader> loader;
};

}  // namespace

TEST_F(LoaderTest, BuildsObjectsFieldsReferencesAndAssets) {
    std::string error;
    // Guard refers to Shed, which is listed after it, so references can be resolved only once the
    // objects of the whole file exist.
    auto scene = Build(R"({"name": "Yard", "objects": [
        {"name": "Gate", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "Door", "open": true, "hinge": [0, 1, 0], "codes": [4, 5]}],
         "children": [{"name": "Bolt"}]},
        {"name": "Guard", "active": false, "components": [{"type": "Keeper", "door": "Gate",
            "target": "Gate/Bolt", "doors": ["Gate", "Shed"], "settings": "data/settings.json"}]},
        {"prefab": "prefabs/door.json", "name": "Shed", "overrides": {"": {"Door": {"open": true}}}}
    ]})",
                       error);
    ASSERT_TRUE(scene) << error;
    EXPECT_EQ(scene->name(), "Yard");
    EXPECT_EQ(scene->buildIndex(), 3);
    GameObject* gate = scene->Find("Gate");
    ASSERT_TRUE(gate);
    EXPECT_FALSE(gate->IsLive());  // live only once the engine swaps it in
    auto* door = gate->GetComponent<Door>();
    EXPECT_TRUE(door->open);
    EXPECT_EQ(door->hinge, Vector3(0, 1, 0));
    EXPECT_EQ(door->codes, (std::vector<int>{4, 5}));
    // A turn of 90 about y makes forward point along x, which shows that rotations are in degrees.
    // The tolerance allows for rounding in the trigonometry.
    EXPECT_NEAR(gate->transform().forward().x, 1.0f, 1e-5f);

    // Guard is inactive, yet Find still returns it.
    auto* keeper = scene->Find("Guard")->GetComponent<Keeper>();
    EXPECT_EQ(keeper->door, door);
    EXPECT_EQ(keeper->target, scene->Find("Gate/Bolt"));
    // Stops the test here if the size is wrong, since the next line reads index 1.
    ASSERT_EQ(keeper->doors.size(), 2u);
    // The instance is addressed by the name the scene gave it, Shed, and not by the prefab's root
    // name.
    EXPECT_EQ(keeper->doors[1], scene->Find("Shed")->GetComponent<Door>());
    ASSERT_TRUE(keeper->settings);
    EXPECT_EQ(keeper->settings->title, "Hill");
    EXPECT_FALSE(scene->Find("Guard")->activeSelf());

    // The prefab instance: its own references resolve inside it, overrides apply on top.
    GameObject* shed = scene->Find("Shed");
    // The empty key in overrides stands for the prefab's root. The override changes only open, so
    // speed keeps the prefab's 2.
    EXPECT_TRUE(shed->GetComponent<Door>()->open);
    EXPECT_EQ(shed->GetComponent<Door>()->speed, 2.0f);
    // The prefab wrote this reference as "Door", and it still finds the root although the instance
    // is now called Shed.
    EXPECT_EQ(scene->Find("Shed/Handle")->GetComponent<Keeper>()->door, shed->GetComponent<Door>());
}

TEST_F(LoaderTest, RelativeReferences) {
    std::string error;
    // Relative paths start at the object that holds the component. From B, ".." is its parent A,
    // whose Door is taken, and "./C" is B's own child.
    auto scene = Build(R"({"objects": [{"name": "A", "components": [{"type": "Door"}], "children": [
        {"name": "B", "components": [{"type": "Keeper", "door": "..", "target": "./C"}],
         "children": [{"name": "C"}]}]}]})",
                       error);
    ASSERT_TRUE(scene) << error;
    auto* k = scene->Find("A/B")->GetComponent<Keeper>();
    EXPECT_EQ(k->door, scene->Find("A")->GetComponent<Door>());
    EXPECT_EQ(k->target, scene->Find("A/B/C"));
}

TEST_F(LoaderTest, BadDataFailsWholeWithFileAndPath) {
    struct Case {
        const char* name;
        const char* scene;
        const char* message;
    };
    // Messages have the form file, JSON pointer, reason, with array entries counted from 0:
    // /objects/1/components/0/door is the door of the first component of the second object. A
    // misspelt member such as "nmae" is an error and is not skipped. Some entries leave out the
    // file or the end of the text because the check below is a substring search.
    const Case cases[] = {
        {"unknown type", R"({"objects": [{"components": [{"type": "Nope"}]}]})",
         "scenes/test.json: /objects/0/components/0/type: unknown component type 'Nope'"},
        {"unknown field", R"({"objects": [{"components": [{"type": "Door", "wide": 1}]}]})",
         "scenes/test.json: /objects/0/components/0/wide: unknown field"},
        {"wrong value", R"({"objects": [{"components": [{"type": "Door", "open": 1}]}]})",
         "/objects/0/components/0/open: expected true or false"},
        {"missing reference", R"({"objects": [{"components": [{"type": "Keeper", "door": "X"}]}]})",
         "/objects/0/components/0/door: no object at 'X'"},
        {"reference of wrong kind",
         R"({"objects": [{"name": "X"}, {"components": [{"type": "Keeper", "door": "X"}]}]})",
         "/objects/1/components/0/door: the object 'X' has no component"},
        {"unknown member", R"({"objects": [{"nmae": "X"}]})", "/objects/0/nmae: unknown member"},
        {"missing prefab", R"({"objects": [{"prefab": "prefabs/none.json"}]})",
         "/objects/0/prefab: no prefab at"},
        {"bad override", R"({"objects": [{"prefab": "prefabs/door.json", "overrides":
            {"Nope": {"Door": {}}}}]})",
         "/objects/0/overrides/Nope: the prefab has no object"},
        {"bad asset", R"({"objects": [{"components": [{"type": "Keeper",
            "settings": "data/none.json"}]}]})",
         "scenes/test.json: /objects/0/components/0/settings: no data asset at 'data/none.json'"},
        {"pool prefab", R"({"pools": [{"name": "P", "prefab": "prefabs/none.json"}]})",
         "scenes/test.json: /pools/0/prefab: no prefab at 'prefabs/none.json'"},
        {"not json", "{", "scenes/test.json: /: not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto scene = Build(c.scene, error);
        // EXPECT rather than ASSERT, so one failing case does not hide the ones after it. The
        // trace above adds the case's name to the failure.
        EXPECT_FALSE(scene);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(LoaderTest, LiveOnlyAfterTheWholeTreeExists) {
    std::string error;
    // Guard comes before the Gate it refers to, so Awake would see a null door if it ran while the
    // objects were still being created.
    auto scene = Build(R"({"objects": [
        {"name": "Guard", "components": [{"type": "Keeper", "door": "Gate"}]},
        {"name": "Gate", "components": [{"type": "Door"}]}]})",
                       error);
    ASSERT_TRUE(scene) << error;
    Engine engine;
    // Taken before the unique_ptr is moved away in the source below; afterwards scene is empty and
    // this pointer is the way to reach the scene.
    Scene* s = scene.get();
    // Moves the scene out, so this source can deliver it only once.
    engine.SetSceneSource([&](int, std::string&) { return std::move(scene); });
    ASSERT_TRUE(engine.LoadSceneNow(3));
    // The reference to an object later in the file was already set when Awake ran.
    EXPECT_EQ(s->Find("Guard")->GetComponent<Keeper>()->awakeDoorsSeen, 1);
}

TEST_F(LoaderTest, PoolsAreDeclaredFromPrefabs) {
    std::string error;
    auto scene =
        Build(R"({"pools": [{"name": "Doors", "prefab": "prefabs/door.json", "size": 3}]})", error);
    ASSERT_TRUE(scene) << error;
    // The pool is filled when the scene is built, with no engine and no live scene: size 3 gives
    // three inactive objects at once.
    EXPECT_EQ(scene->pools().CountInactive("Doors"), 3);
}

// Enumerations and layers read by name; numbers written before names still load.
TEST_F(LoaderTest, EnumerationsAndLayersByNameOrByNumber) {
    // A layer's number is its place in this list, counted from 0: Default is 0 and Units is 1.
    Write("data/physics/layers.json",
          R"({"type": "PhysicsLayers", "names": ["Default", "Units"]})");
    std::string error;
    // The two objects say the same thing in two ways: "Units" and 1 for the layer, "South" and 4
    // for the side. The loop below expects equal results from both.
    auto scene = Build(R"({"objects": [
        {"name": "ByName", "layer": "Units",
         "components": [{"type": "Flag", "side": "South", "sides": ["South", "North"]}]},
        {"name": "ByNumber", "layer": 1, "components": [{"type": "Flag", "side": 4, "plain": 1}]}
    ]})",
                       error);
    ASSERT_TRUE(scene) << error;
    for (const char* name : {"ByName", "ByNumber"}) {
        SCOPED_TRACE(name);
        GameObject* o = scene->Find(name);
        EXPECT_EQ(o->layer, 1);
        EXPECT_EQ(o->GetComponent<Flag>()->side, Side::South);
    }
    EXPECT_EQ(scene->Find("ByName")->GetComponent<Flag>()->sides,
              (std::vector<Side>{Side::South, Side::North}));
    EXPECT_EQ(scene->Find("ByNumber")->GetComponent<Flag>()->plain, Plain::B);
}

TEST_F(LoaderTest, BadEnumerationOrLayerNameFailsListingTheNames) {
    struct Case {
        const char* name;
        const char* object;
        const char* message;
    };
    // The number 1 falls in the gap between North (0) and South (4), so it is refused although it
    // lies between two valid numbers. "B" fails for the reason that Plain has no names, and its
    // message asks for an integer instead of listing choices.
    const Case cases[] = {
        {"unknown name", R"({"components": [{"type": "Flag", "side": "Sout"}]})",
         "scenes/test.json: /objects/0/components/0/side: 'Sout' is not one of \"North\", "
         "\"South\""},
        {"names are case-sensitive", R"({"components": [{"type": "Flag", "side": "south"}]})",
         "/objects/0/components/0/side: 'south' is not one of"},
        {"number of no value", R"({"components": [{"type": "Flag", "side": 1}]})",
         "/objects/0/components/0/side: no value has the number 1; expected one of \"North\""},
        {"in a list", R"({"components": [{"type": "Flag", "sides": ["North", "West"]}]})",
         "/objects/0/components/0/sides/1: 'West' is not one of"},
        {"not a name", R"({"components": [{"type": "Flag", "side": true}]})",
         "/objects/0/components/0/side: expected one of \"North\", \"South\""},
        {"unnamed enumeration", R"({"components": [{"type": "Flag", "plain": "B"}]})",
         "/objects/0/components/0/plain: expected an integer"},
        {"unknown layer", R"({"layer": "Unit"})",
         "scenes/test.json: /objects/0/layer: 'Unit' is not one of the layers of "
         "data/physics/layers.json: \"Default\", \"Units\""},
    };
    Write("data/physics/layers.json",
          R"({"type": "PhysicsLayers", "names": ["Default", "Units"]})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // Each entry holds a single object, which is wrapped here into a whole scene; that is why
        // the pointers start with /objects/0.
        auto scene = Build(std::string(R"({"objects": [)") + c.object + "]}", error);
        EXPECT_FALSE(scene);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }

    // Without the layers file a name cannot be resolved and must fail, while a plain number still
    // loads, even 3. Build makes a new database, so the removal is noticed.
    std::filesystem::remove(root / "data/physics/layers.json");
    std::string error;
    EXPECT_FALSE(Build(R"({"objects": [{"layer": "Units"}]})", error));
    EXPECT_NE(error.find("/objects/0/layer: layer names come from data/physics/layers.json"),
              std::string::npos)
        << error;
    EXPECT_TRUE(Build(R"({"objects": [{"layer": 3}]})", error)) << error;
}

// An instance moves one object of its prefab to another layer by name or number; a name that
// is no layer fails naming the override.
TEST_F(LoaderTest, AnOverrideMovesOneObjectToAnotherLayer) {
    // Makes Sensors layer 2, the number the second instance below uses.
    Write("data/physics/layers.json",
          R"({"type": "PhysicsLayers", "names": ["Default", "Units", "Sensors"]})");
    // Lens gives no layer, so it has 0 even though its parent Eyes is on Units.
    Write("prefabs/guard.json", R"({"name": "Guard", "layer": "Units",
        "children": [{"name": "Eyes", "layer": "Units", "children": [{"name": "Lens"}]}]})");
    std::string error;
    // In an override, "layer" sits in the same object where component types such as "Door" would
    // be keys, and it acts on the object named by the path, here Eyes.
    auto scene = Build(R"({"objects": [
        {"prefab": "prefabs/guard.json", "name": "ByName",
         "overrides": {"Eyes": {"layer": "Sensors"}}},
        {"prefab": "prefabs/guard.json", "name": "ByNumber", "overrides": {"Eyes": {"layer": 2}}}
    ]})",
                       error);
    ASSERT_TRUE(scene) << error;
    for (const char* name : {"ByName", "ByNumber"}) {
        SCOPED_TRACE(name);
        GameObject* o = scene->Find(name);
        EXPECT_EQ(o->layer, 1);
        EXPECT_EQ(o->Find("Eyes")->layer, 2);
        EXPECT_EQ(o->Find("Eyes/Lens")->layer, 0);  // one object, not its subtree
    }
    EXPECT_FALSE(Build(R"({"objects": [{"prefab": "prefabs/guard.json",
        "overrides": {"Eyes": {"layer": "Sensor"}}}]})",
                       error));
    EXPECT_NE(error.find("/objects/0/overrides/Eyes/layer: 'Sensor' is not one of the layers"),
              std::string::npos)
        << error;
}

// A prefab variant names its base prefab and changes fields; the base's own references keep
// pointing inside the copy, and the variant's point by the variant's root name.
TEST_F(LoaderTest, PrefabVariantsOverrideTheirBase) {
    // The override keys are paths from the root, so "Handle" carries no root name, but the
    // reference "RedDoor/Handle" starts with the variant's own root name.
    Write("prefabs/red_door.json", R"({"prefab": "prefabs/door.json", "name": "RedDoor",
        "overrides": {"": {"Door": {"open": true, "codes": [7]}},
                      "Handle": {"Keeper": {"target": "RedDoor/Handle"}}}})");
    // A variant of a variant. Speed is set to 2 by the base, left alone by red_door.json and set
    // to 5 here, so the outermost file wins. The "scale" beside "name" applies to the root.
    Write("prefabs/big_red_door.json", R"({"prefab": "prefabs/red_door.json", "name": "BigRedDoor",
        "scale": [2, 2, 2], "overrides": {"": {"Door": {"speed": 5}}}})");
    std::string error;
    // Neither entry has a name, so the objects take their root names, BigRedDoor and Door. Loading
    // the base next to its variants shows whether a variant has changed the shared prefab.
    auto scene = Build(R"({"objects": [{"prefab": "prefabs/big_red_door.json"},
                                      {"prefab": "prefabs/door.json"}]})",
                       error);
    ASSERT_TRUE(scene) << error;
    GameObject* big = scene->Find("BigRedDoor");
    ASSERT_TRUE(big);
    auto* door = big->GetComponent<Door>();
    EXPECT_TRUE(door->open);                        // from the variant
    EXPECT_EQ(door->codes, (std::vector<int>{7}));  // from the variant
    EXPECT_EQ(door->speed, 5.0f);                   // from the variant's variant
    EXPECT_EQ(big->transform().localScale().x, 2.0f);
    auto* keeper = scene->Find("BigRedDoor/Handle")->GetComponent<Keeper>();
    EXPECT_EQ(keeper->door, door);
    // Written as "RedDoor/Handle" in the middle file, this must still find the handle after the
    // outer variant renamed the root.
    EXPECT_EQ(keeper->target, scene->Find("BigRedDoor/Handle"));
    // The base is untouched by its variants.
    auto* plain = scene->Find("Door")->GetComponent<Door>();
    EXPECT_FALSE(plain->open);
    EXPECT_EQ(plain->speed, 2.0f);
    EXPECT_TRUE(plain->codes.empty());
}

TEST_F(LoaderTest, BadVariantFailsNamingTheVariantFile) {
    struct Case {
        const char* name;
        const char* variant;
        const char* message;
    };
    // The scene is correct in these cases, so the error has to name variant.json, with a pointer
    // into that file. The empty root key gives the double slash in /overrides//Door/wide. For a
    // prefab that is its own base, the load must end with a failure, and only the file's name is
    // checked.
    const Case cases[] = {
        {"no base", R"({"prefab": "prefabs/none.json"})",
         "prefabs/variant.json: /prefab: no prefab at 'prefabs/none.json'"},
        {"no such child", R"({"prefab": "prefabs/door.json", "overrides": {"Knob": {"Door": {}}}})",
         "prefabs/variant.json: /overrides/Knob: the prefab has no object at 'Knob'"},
        {"no such component",
         R"({"prefab": "prefabs/door.json", "overrides": {"Handle": {"Door": {}}}})",
         "prefabs/variant.json: /overrides/Handle/Door: the object has no Door to change"},
        {"no such field",
         R"({"prefab": "prefabs/door.json", "overrides": {"": {"Door": {"wide": 1}}}})",
         "prefabs/variant.json: /overrides//Door/wide: unknown field"},
        {"bad reference",
         R"({"prefab": "prefabs/door.json", "overrides": {"Handle": {"Keeper": {"door": "Door/X"}}}})",
         "prefabs/variant.json: /overrides/Handle/Keeper/door: no object at 'Door/X'"},
        {"itself as base", R"({"prefab": "prefabs/variant.json"})", "prefabs/variant.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Overwrites the previous case's file; the new database made by Build reads it again.
        Write("prefabs/variant.json", c.variant);
        std::string error;
        auto scene = Build(R"({"objects": [{"prefab": "prefabs/variant.json"}]})", error);
        EXPECT_FALSE(scene);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Scenes share their pools through pool sets; a scene may add pools and replace a set's pool.
TEST_F(LoaderTest, PoolSetsDeclareSharedPoolsAndTheSceneMayAddOrReplace) {
    Write("prefabs/bolt.json", R"({"name": "Bolt"})");
    Write("data/pools/yard.json", R"({"type": "PoolSet", "pools": [
        {"name": "Doors", "prefab": "prefabs/door.json", "size": 2},
        {"name": "Bolts", "prefab": "prefabs/bolt.json", "size": 4}]})");
    Write("data/pools/extra.json", R"({"type": "PoolSet", "pools": [
        {"name": "Spare Doors", "prefab": "prefabs/door.json", "size": 1}]})");
    std::string error;
    // Combines two sets with the scene's own list. Bolts is in both, and the scene's size of 1
    // replaces the set's 4; Own is added.
    auto scene = Build(R"({"poolSets": ["data/pools/yard.json", "data/pools/extra.json"],
        "pools": [{"name": "Bolts", "prefab": "prefabs/bolt.json", "size": 1},
                  {"name": "Own", "prefab": "prefabs/bolt.json", "size": 2}]})",
                       error);
    ASSERT_TRUE(scene) << error;
    EXPECT_EQ(scene->pools().CountInactive("Doors"), 2);
    EXPECT_EQ(scene->pools().CountInactive("Spare Doors"), 1);
    EXPECT_EQ(scene->pools().CountAll("Bolts"), 1);  // the scene's own, not the set's four
    EXPECT_EQ(scene->pools().CountInactive("Own"), 2);
    GameObject* door = scene->pools().Take("Doors", {0, 0, 0});
    ASSERT_TRUE(door);
    EXPECT_TRUE(door->GetComponent<Door>());

    // A second scene shares the loaded set.
    auto again = loader->BuildSceneFile("scenes/test.json", 4, error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->pools().CountInactive("Doors"), 2);
}

TEST_F(LoaderTest, BadPoolSetFailsTheSceneNamingTheSetFile) {
    Write("data/pools/nameless.json",
          R"({"type": "PoolSet", "pools": [{"prefab": "prefabs/door.json"}]})");
    Write(
        "data/pools/negative.json",
        R"({"type": "PoolSet", "pools": [{"name": "D", "prefab": "prefabs/door.json", "size": -1}]})");
    Write(
        "data/pools/typo.json",
        R"({"type": "PoolSet", "pools": [{"name": "D", "prefab": "prefabs/door.json", "sise": 1}]})");
    Write("data/pools/missing.json",
          R"({"type": "PoolSet", "pools": [{"name": "D", "prefab": "prefabs/none.json"}]})");
    Write("data/pools/one.json",
          R"({"type": "PoolSet", "pools": [{"name": "D", "prefab": "prefabs/door.json"}]})");
    Write("data/pools/two.json", R"({"type": "PoolSet", "pools": [
        {"name": "E", "prefab": "prefabs/door.json"}, {"name": "D", "prefab": "prefabs/door.json"}]})");
    struct Case {
        const char* name;
        const char* sets;
        const char* message;
    };
    // Faults in the poolSets member itself are reported against the scene, and faults inside a set
    // against the set's file. A scene may replace a set's pool, but two sets may not declare the
    // same name: the later file is blamed, at /pools/1 because D is its second entry, and the
    // message names the earlier one.
    const Case cases[] = {
        {"not a list", R"("data/pools/one.json")",
         "scenes/test.json: /poolSets: expected an array of pool set paths"},
        {"not a path", "[3]", "scenes/test.json: /poolSets/0: expected a pool set path"},
        {"no such set", R"(["data/pools/none.json"])", "data/pools/none.json"},
        {"another asset type", R"(["data/settings.json"])",
         "scenes/test.json: /poolSets/0: the asset is not a PoolSet"},
        {"pool without a name", R"(["data/pools/nameless.json"])",
         "data/pools/nameless.json: /pools/0: a pool has a name and a prefab"},
        {"negative size", R"(["data/pools/negative.json"])",
         "data/pools/negative.json: /pools/0: a pool holds 0 to 1024 objects"},
        {"misspelt member", R"(["data/pools/typo.json"])",
         "data/pools/typo.json: /pools/0/sise: unknown field"},
        {"missing prefab", R"(["data/pools/missing.json"])",
         "data/pools/missing.json: /pools/0/prefab: no prefab at 'prefabs/none.json'"},
        {"two sets, one name", R"(["data/pools/one.json", "data/pools/two.json"])",
         "data/pools/two.json: /pools/1: the pool 'D' is already declared by data/pools/one.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // The value is pasted in unquoted, so each entry must be complete JSON; this lets a case
        // pass a bare string instead of an array.
        auto scene = Build(std::string(R"({"poolSets": )") + c.sets + "}", error);
        EXPECT_FALSE(scene);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

namespace {
// Has no base class and is not registered: RecordToJson and RecordFromJson need only Reflect.
struct Stats {
    float speedPoint = 0;
    int healthPoint = 0;
    int damagePoint = 0;
    template <class F>
    static void Reflect(F& f) {
        f.Field("speedPoint", &Stats::speedPoint);
        f.Field("healthPoint", &Stats::healthPoint);
        f.Field("damagePoint", &Stats::damagePoint);
    }
};
}  // namespace

TEST(RecordJson, RoundTripsInFieldOrderAndToleratesMissingMembers) {
    Stats s{7.5f, 110, 0};
    std::string text = RecordToJson(s);
    // Compares the whole text, so the order of the Reflect calls, the four-space indent and the
    // writing of a zero value are all fixed by this test.
    EXPECT_EQ(text,
              "{\n    \"speedPoint\": 7.5,\n    \"healthPoint\": 110,\n    \"damagePoint\": 0\n}");
    Stats back;
    ASSERT_TRUE(RecordFromJson(text, back));
    EXPECT_EQ(back.speedPoint, 7.5f);
    EXPECT_EQ(back.healthPoint, 110);

    Stats partial;
    // Unlike scene files, where an unknown field fails the load, a record ignores the extra
    // member, and a missing one leaves its field at the default.
    ASSERT_TRUE(RecordFromJson(R"({"healthPoint": 5, "extra": true})", partial));
    EXPECT_EQ(partial.healthPoint, 5);
    EXPECT_EQ(partial.speedPoint, 0.0f);

    // Floats are saved as their shortest text, not the noise of their double.
    Stats tenth{0.1f, 1, 0};
    // The comma in the searched text matters: without it, 0.10000000149011612 would match too.
    EXPECT_NE(RecordToJson(tenth).find("\"speedPoint\": 0.1,"), std::string::npos)
        << RecordToJson(tenth);
    Stats tenthBack;
    ASSERT_TRUE(RecordFromJson(RecordToJson(tenth), tenthBack));
    EXPECT_EQ(tenthBack.speedPoint, 0.1f);
    // A save written before, with the noise, still loads as the same value.
    ASSERT_TRUE(RecordFromJson(R"({"speedPoint": 0.10000000149011612})", tenthBack));
    EXPECT_EQ(tenthBack.speedPoint, 0.1f);

    // The first text is an array instead of an object and the second is cut off. Both must return
    // false, and healthPoint still being 2 shows that neither attempt overwrote it.
    Stats kept{1, 2, 3};
    EXPECT_FALSE(RecordFromJson("[1, 2]", kept));
    EXPECT_FALSE(RecordFromJson("{\"healthPoint\": ", kept));
    EXPECT_EQ(kept.healthPoint, 2);
}

TEST_F(LoaderTest, AValueOutsideItsFieldsRangeFailsAtItsPointer) {
    struct Case {
        const char* name;
        const char* crane;    // the Crane's members besides its hook
        const char* message;  // empty: the scene loads
    };
    const Case cases[] = {
        {"both ends of the range", R"("cooldown": 0, "levels": [1, 5])", ""},
        {"the top end", R"("cooldown": 10)", ""},
        {"just above", R"("cooldown": 10.5)",
         "scenes/test.json: /objects/0/components/1/cooldown: 10.5 is out of range: 0 to 10 s"},
        {"below", R"("cooldown": -1)", "/components/1/cooldown: -1 is out of range: 0 to 10 s"},
        {"one entry of a list", R"("levels": [2, 6, 3])",
         "/objects/0/components/1/levels/1: 6 is out of range: 1 to 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // The hook "." is the object itself, whose Door is component 0; this meets the required
        // reference, so only the range can fail. It also puts the Crane at index 1, as the
        // pointers in the messages expect.
        auto scene = Build(std::string(R"({"objects": [{"name": "Arm", "components": [
            {"type": "Door"}, {"type": "Crane", "hook": ".", )") +
                               c.crane + "}]}]}",
                           error);
        if (*c.message == 0) {
            EXPECT_TRUE(scene) << error;
        } else {
            EXPECT_FALSE(scene);
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        }
    }

    // In a prefab instance's changes, and in a data asset, the same.
    Write("prefabs/crane.json", R"({"name": "Crane", "components": [{"type": "Door"},
        {"type": "Crane", "hook": "Crane"}]})");
    std::string error;
    EXPECT_FALSE(Build(R"({"objects": [{"prefab": "prefabs/crane.json",
        "overrides": {"": {"Crane": {"cooldown": 11}}}}]})",
                       error));
    EXPECT_NE(error.find("/objects/0/overrides//Crane/cooldown: 11 is out of range"),
              std::string::npos)
        << error;
    // The price is one above the limit and the required settings are given, so only the range is
    // at fault.
    Write("data/tariff.json",
          R"({"type": "Tariff", "price": 1000001, "settings": "data/settings.json"})");
    // Called for the new database it leaves in db; the scene is not needed, as the asset is loaded
    // directly.
    Build("{}", error);
    EXPECT_FALSE(db->Load<Tariff>("data/tariff.json", &error));
    EXPECT_EQ(error, "data/tariff.json: /price: 1000001 is out of range: 0 to 1000000 coins");
}

TEST_F(LoaderTest, ARequiredReferenceLeftUnsetFailsTheLoadNamingTheObject) {
    // Leaves the hook unset on a child, so a scene has to supply it through an override.
    Write("prefabs/bare_crane.json",
          R"({"name": "Crane", "children": [{"name": "Jib", "components": [{"type": "Crane"}]}]})");
    struct Case {
        const char* name;
        const char* objects;
        const char* message;  // empty: the scene loads
    };
    // The check runs on the finished objects, after overrides, so a prefab with an unset hook is
    // accepted when the scene fills it. The object is named by its path in the scene, as in
    // 'Yard/Arm' or 'Tall/Jib', and the pointer is just "/".
    const Case cases[] = {
        {"set",
         R"({"name": "Arm", "components": [{"type": "Door"}, {"type": "Crane", "hook": "."}]})",
         ""},
        {"absent",
         R"({"name": "Yard", "children": [{"name": "Arm", "components": [{"type": "Crane"}]}]})",
         "scenes/test.json: /: the object 'Yard/Arm' leaves Crane.hook unset, which it requires"},
        {"null", R"({"name": "Arm", "components": [{"type": "Crane", "hook": null}]})",
         "the object 'Arm' leaves Crane.hook unset"},
        {"a prefab's, filled by the scene", R"({"name": "Gate", "components": [{"type": "Door"}]},
            {"prefab": "prefabs/bare_crane.json", "overrides": {"Jib": {"Crane": {"hook": "Gate"}}}})",
         ""},
        {"a prefab's, left unset", R"({"prefab": "prefabs/bare_crane.json", "name": "Tall"})",
         "the object 'Tall/Jib' leaves Crane.hook unset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto scene = Build(std::string(R"({"objects": [)") + c.objects + "]}", error);
        if (*c.message == 0) {
            EXPECT_TRUE(scene) << error;
        } else {
            EXPECT_FALSE(scene);
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        }
    }

    // Built on its own (as a pool does), the prefab fails naming its own file.
    std::string error;
    // Uses the loader left by the last Build. With no scene around it, the path starts with the
    // prefab's own root name, Crane.
    EXPECT_FALSE(loader->InstantiatePrefab("prefabs/bare_crane.json", &error));
    EXPECT_NE(error.find("prefabs/bare_crane.json: /: the object 'Crane/Jib' leaves Crane.hook"),
              std::string::npos)
        << error;
    // A data asset names the member it lacks.
    Write("data/tariff.json", R"({"type": "Tariff", "price": 5})");
    EXPECT_FALSE(db->Load<Tariff>("data/tariff.json", &error));
    EXPECT_EQ(error, "data/tariff.json: /settings: a required reference is missing");
}
