#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameApp.h"
#include "app/RegisterTypes.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/SceneLoader.h"
#include "platform/data/TypeRegistry.h"

namespace {

// Every scene of the build list and every prefab file, each built on its own as a pool or a
// spawn builds it: a reference a behaviour requires, left unset by an edit of the data, fails
// here even where no scenario plays that file.
TEST(ShippedData, EveryListedSceneAndEveryPrefabBuilds) {
    platform::TypeRegistry types;
    app::RegisterTypes(types);
    const std::filesystem::path root = app::GameApp::DefaultAssetsDir();
    platform::AssetDatabase db(root, types);
    platform::SceneLoader loader(db);
    std::string error;
    ASSERT_TRUE(loader.LoadSceneList(&error)) << error;
    for (const auto& path : loader.ScenePaths()) {
        error.clear();
        EXPECT_TRUE(loader.BuildSceneFile(path, 1, error)) << error;
    }
    int prefabs = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root / "prefabs")) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        const std::string path = std::filesystem::relative(e.path(), root).generic_string();
        error.clear();
        EXPECT_TRUE(loader.InstantiatePrefab(path, &error)) << error;
        ++prefabs;
    }
    EXPECT_GT(prefabs, 0);
}

}  // namespace
