#include "platform/data/SceneLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/data/TypeRegistry.h"
#include "platform/storage/TempDir.h"

using namespace platform;

namespace {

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

class Keeper : public Behaviour {
public:
    Door* door = nullptr;
    GameObject* target = nullptr;
    std::vector<Door*> doors;
    const Settings* settings = nullptr;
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

// A temporary assets folder with the files a test writes.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        types.RegisterComponent<Door>("Door");
        types.RegisterComponent<Keeper>("Keeper");
        types.RegisterAsset<Settings>("Settings");
        Write("data/settings.json", R"({"type": "Settings", "title": "Hill", "lives": 2})");
        Write("prefabs/door.json", R"({"name": "Door", "components": [{"type": "Door", "speed": 2}],
            "children": [{"name": "Handle", "components": [{"type": "Keeper", "door": "Door"}]}]})");
    }
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }
    std::unique_ptr<Scene> Build(const std::string& sceneJson, std::string& error) {
        Write("scenes/test.json", sceneJson);
        db = std::make_unique<AssetDatabase>(root, types);
        loader = std::make_unique<SceneLoader>(*db);
        return loader->BuildSceneFile("scenes/test.json", 3, error);
    }

    platform::testing::TempDir tmp;
    const std::filesystem::path root = tmp.Path();
    TypeRegistry types;
    std::unique_ptr<AssetDatabase> db;
    std::unique_ptr<SceneLoader> loader;
};

}  // namespace

TEST_F(LoaderTest, BuildsObjectsFieldsReferencesAndAssets) {
    std::string error;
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
    EXPECT_NEAR(gate->transform().forward().x, 1.0f, 1e-5f);

    auto* keeper = scene->Find("Guard")->GetComponent<Keeper>();
    EXPECT_EQ(keeper->door, door);
    EXPECT_EQ(keeper->target, scene->Find("Gate/Bolt"));
    ASSERT_EQ(keeper->doors.size(), 2u);
    EXPECT_EQ(keeper->doors[1], scene->Find("Shed")->GetComponent<Door>());
    ASSERT_TRUE(keeper->settings);
    EXPECT_EQ(keeper->settings->title, "Hill");
    EXPECT_FALSE(scene->Find("Guard")->activeSelf());

    // The prefab instance: its own references resolve inside it, overrides apply on top.
    GameObject* shed = scene->Find("Shed");
    EXPECT_TRUE(shed->GetComponent<Door>()->open);
    EXPECT_EQ(shed->GetComponent<Door>()->speed, 2.0f);
    EXPECT_EQ(scene->Find("Shed/Handle")->GetComponent<Keeper>()->door, shed->GetComponent<Door>());
}

TEST_F(LoaderTest, RelativeReferences) {
    std::string error;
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
        EXPECT_FALSE(scene);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(LoaderTest, LiveOnlyAfterTheWholeTreeExists) {
    std::string error;
    auto scene = Build(R"({"objects": [
        {"name": "Guard", "components": [{"type": "Keeper", "door": "Gate"}]},
        {"name": "Gate", "components": [{"type": "Door"}]}]})",
                       error);
    ASSERT_TRUE(scene) << error;
    Engine engine;
    Scene* s = scene.get();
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
    EXPECT_EQ(scene->pools().CountInactive("Doors"), 3);
}

namespace {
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
    EXPECT_EQ(text,
              "{\n    \"speedPoint\": 7.5,\n    \"healthPoint\": 110,\n    \"damagePoint\": 0\n}");
    Stats back;
    ASSERT_TRUE(RecordFromJson(text, back));
    EXPECT_EQ(back.speedPoint, 7.5f);
    EXPECT_EQ(back.healthPoint, 110);

    Stats partial;
    ASSERT_TRUE(RecordFromJson(R"({"healthPoint": 5, "extra": true})", partial));
    EXPECT_EQ(partial.healthPoint, 5);
    EXPECT_EQ(partial.speedPoint, 0.0f);

    Stats kept{1, 2, 3};
    EXPECT_FALSE(RecordFromJson("[1, 2]", kept));
    EXPECT_FALSE(RecordFromJson("{\"healthPoint\": ", kept));
    EXPECT_EQ(kept.healthPoint, 2);
}
