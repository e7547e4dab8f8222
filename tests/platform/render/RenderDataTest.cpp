/*
 * Checks render data from file to draw list. The RenderData fixture writes JSON into a temporary
 * assets folder, from which an AssetDatabase and a SceneLoader read materials and whole scenes.
 * The gathering tests use a TestWorld's engine instead and let RenderList collect the renderers
 * that should be drawn. The list holds pointers to the live components, so colours are read from
 * them when asked for, not when gathered.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/RegisterTypes.h"
#include "platform/core/Log.h"
#include "platform/data/SceneLoader.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderList.h"
#include "platform/render/TrailRenderer.h"
#include "platform/storage/TempDir.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// An assets folder with two materials, read with the game's own type list.
class RenderData : public ::testing::Test {
protected:
    void SetUp() override {
        // The type list is filled before the database is built on it, and the loader is built on
        // the database.
        app::RegisterTypes(types);
        Write("data/materials/hull.json",
              R"({"type": "Material", "color": [0.2, 0.5, 0.2, 1], "emission": [0, 0, 0]})");
        Write("data/materials/flash.json",
              R"({"type": "Material", "color": [1, 1, 1, 1], "emission": [1, 0.3, 0.1],
                  "unlit": true})");
        db = std::make_unique<AssetDatabase>(dir.Path(), types);
        loader = std::make_unique<SceneLoader>(*db);
    }
    void Write(const std::string& path, const std::string& text) {
        // An output stream does not create folders, so without this the write would fail silently.
        std::filesystem::create_directories((dir.Path() / path).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on file before
        // anything loads it.
        std::ofstream(dir.Path() / path) << text;
    }
    // Each call overwrites the same scene file. On failure the result is null and `error` tells
    // why.
    std::unique_ptr<Scene> Build(const std::string& json, std::string& error) {
        Write("scenes/s.json", json);
        return loader->BuildSceneFile("scenes/s.json", 0, error);
    }

    // Members are destroyed in reverse order, so the loader goes before the database, and both
    // before the type list and the folder they were built on.
    platform::testing::TempDir dir;
    TypeRegistry types;
    std::unique_ptr<AssetDatabase> db;
    std::unique_ptr<SceneLoader> loader;
};

}  // namespace

TEST_F(RenderData, EveryRenderComponentLoadsFromScenes) {
    std::string error;
    auto scene = Build(R"({"name": "Yard", "objects": [
        {"name": "Tank", "components": [
            {"type": "MeshRenderer", "mesh": "Capsule", "material": "data/materials/hull.json",
             "castShadows": false},
            {"type": "TrailRenderer", "time": 0.3, "width": 0.5, "startColor": [1, 0, 0, 1]},
            {"type": "ParticleSystem", "looping": true, "emissionRate": 4, "burstCount": 2}]},
        {"name": "Aim", "components": [{"type": "LineRenderer",
            "positions": [[0, 0, 0], [0, 0, 5]], "width": 0.05, "color": [1, 1, 0, 1]}]},
        {"name": "Eye", "components": [{"type": "Camera", "fieldOfView": 40,
            "mainCamera": true, "backgroundColor": [0, 0, 0, 1]}]},
        {"name": "Sun", "rotation": [50, 30, 0],
         "components": [{"type": "Light", "color": [1, 1, 1], "intensity": 0.8}]}
    ]})",
                       error);
    ASSERT_TRUE(scene) << error;
    auto* mesh = scene->Find("Tank")->GetComponent<MeshRenderer>();
    EXPECT_EQ(mesh->mesh, PrimitiveMesh::Capsule);
    ASSERT_NE(mesh->material, nullptr);
    // The colour comes from the material file, which shows that the path in the scene was resolved
    // to a loaded asset.
    EXPECT_EQ(mesh->BaseColor(), Vector4(0.2f, 0.5f, 0.2f, 1));
    EXPECT_FALSE(mesh->castShadows);
    EXPECT_FLOAT_EQ(scene->Find("Tank")->GetComponent<TrailRenderer>()->width, 0.5f);
    EXPECT_EQ(scene->Find("Tank")->GetComponent<ParticleSystem>()->burstCount, 2);
    EXPECT_EQ(scene->Find("Aim")->GetComponent<LineRenderer>()->positions.size(), 2u);
    EXPECT_TRUE(scene->Find("Eye")->GetComponent<Camera>()->mainCamera);
    EXPECT_FLOAT_EQ(scene->Find("Sun")->GetComponent<Light>()->intensity, 0.8f);
}

TEST_F(RenderData, AnUnknownMeshNameFailsTheLoadWithItsPath) {
    std::string error;
    // Mesh names are case-sensitive: "Cube" is a mesh, "cube" is not.
    auto scene = Build(R"({"name": "Yard", "objects": [
        {"name": "Rock", "components": [{"type": "MeshRenderer", "mesh": "cube"}]}]})",
                       error);
    EXPECT_FALSE(scene);
    EXPECT_NE(error.find("scenes/s.json"), std::string::npos) << error;
    // The path counts from zero: first object, first component, its mesh field.
    EXPECT_NE(error.find("/objects/0/components/0/mesh"), std::string::npos) << error;
}

// Hit flashes swap a renderer's material for a frame; what is drawn follows at once, and
// clearing it falls back to the renderer's own colour.
TEST_F(RenderData, SwappedMaterialsShowInTheNextGatheredFrame) {
    TestWorld w;
    auto* hull = db->Load<Material>("data/materials/hull.json");
    auto* flash = db->Load<Material>("data/materials/flash.json");
    ASSERT_TRUE(hull && flash);
    auto* mesh = w.Make("Tank")->AddComponent<MeshRenderer>();
    mesh->material = hull;
    // Blue, unlike either material, so a later check can tell the renderer's own colour from
    // theirs.
    mesh->color = {0, 0, 1, 1};

    RenderList list;
    list.Gather(w.engine);
    ASSERT_EQ(list.meshes.size(), 1u);
    EXPECT_EQ(list.meshes[0]->BaseColor(), hull->color);
    EXPECT_FALSE(list.meshes[0]->Unlit());

    mesh->material = flash;
    w.Frames(1);
    list.Gather(w.engine);
    EXPECT_EQ(list.meshes[0]->BaseColor(), Vector4(1, 1, 1, 1));
    EXPECT_EQ(list.meshes[0]->Emission(), Vector3(1, 0.3f, 0.1f));
    EXPECT_TRUE(list.meshes[0]->Unlit());

    mesh->material = nullptr;
    // Gathered without running a frame: the change needs no engine tick to show.
    list.Gather(w.engine);
    EXPECT_EQ(list.meshes[0]->BaseColor(), Vector4(0, 0, 1, 1));
    // Emission belongs to the material, so none is left of the flash's glow.
    EXPECT_EQ(list.meshes[0]->Emission(), Vector3(0, 0, 0));
}

TEST(RenderList, GathersRunningRenderersInHierarchyOrder) {
    TestWorld w;
    GameObject* a = w.Make("A");
    auto* first = a->AddComponent<MeshRenderer>();
    // Placed ahead of Child under the same parent, so it would come between `first` and `second`
    // if inactive objects were gathered.
    GameObject* hidden = w.Make("Hidden", a, false);
    hidden->AddComponent<MeshRenderer>();
    auto* second = w.Make("Child", a)->AddComponent<MeshRenderer>();
    auto* disabled = w.Make("B")->AddComponent<MeshRenderer>();
    disabled->SetEnabled(false);
    auto* line = w.Make("C")->AddComponent<LineRenderer>();
    // Objects in the persistent scene are gathered too, after those of the loaded scene.
    GameObject* kept = w.engine.persistentScene().AddRoot(std::make_unique<GameObject>("Kept"));
    auto* third = kept->AddComponent<MeshRenderer>();

    RenderList list;
    list.Gather(w.engine);
    // A parent comes before its child. Hidden is inactive and B's renderer is disabled, so both
    // are left out.
    EXPECT_EQ(list.meshes, (std::vector<const MeshRenderer*>{first, second, third}));
    EXPECT_EQ(list.lines, (std::vector<const LineRenderer*>{line}));
    EXPECT_TRUE(list.trails.empty());

    hidden->SetActive(true);
    disabled->SetEnabled(true);
    list.Gather(w.engine);
    // The three from before plus the two just switched on. Gather starts its list afresh;
    // appending would give eight.
    EXPECT_EQ(list.meshes.size(), 5u);
}
