#include "app/NavMeshBake.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/GameApp.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/storage/TempDir.h"

namespace app {

// A level started after the bake reads the mesh the bake kept instead of building it, and a
// second bake finds every mesh kept already.
TEST(NavMeshBake, KeepsEveryLevelsMeshForItsFirstLoad) {
    platform::testing::TempDir dir;
    Options o;
    o.navmeshDir = (dir.Path() / "navmesh").string();
    std::string error;
    const int kept = BakeNavMeshes(o, error);
    ASSERT_GT(kept, 0) << error;
    EXPECT_EQ(BakeNavMeshes(o, error), kept) << error;

    Options play = o;
    play.headless = true;
    play.scene = 5;
    play.dataDir = (dir.Path() / "data").string();
    GameApp game(play);
    ASSERT_TRUE(game.Init(error)) << error;
    game.Frame();
    ASSERT_TRUE(game.navigation().world().IsBuilt());
    EXPECT_TRUE(game.navigation().world().LastBuildStats().fromCache);
}

// A folder the meshes cannot be written to fails the bake, naming the scene, instead of
// reporting meshes that are not there.
TEST(NavMeshBake, AMeshThatCannotBeKeptFailsTheBake) {
    platform::testing::TempDir dir;
    std::ofstream(dir.Path() / "file") << "not a folder";
    Options o;
    o.navmeshDir = (dir.Path() / "file" / "navmesh").string();
    std::string error;
    EXPECT_EQ(BakeNavMeshes(o, error), -1);
    EXPECT_EQ(error, "scene 1: its navigation mesh could not be kept");
}

}  // namespace app
