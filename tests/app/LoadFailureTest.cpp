#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/GameApp.h"
#include "platform/storage/TempDir.h"

namespace app {

namespace fs = std::filesystem;

// A level whose file is damaged cannot be loaded: a headless run says which and why and ends
// with its own exit code at once, instead of idling on the boot scene and ending well.
TEST(LoadFailure, ALevelThatFailsToLoadEndsAHeadlessRunWithItsReason) {
    platform::testing::TempDir dir;
    fs::copy(TANK_ASSETS_DIR, dir.Path() / "assets", fs::copy_options::recursive);
    std::ofstream(dir.Path() / "assets/scenes/tutorial.json", std::ios::trunc) << "{\"name\": ";
    fs::create_directories(dir.Path() / "data");
    std::ofstream(dir.Path() / "data/prefs.json") << R"({"GDPR Accept": 1})";

    Options o;
    o.headless = true;
    o.assetsDir = (dir.Path() / "assets").string();
    o.dataDir = (dir.Path() / "data").string();
    o.seconds = 60;
    GameApp game(o);
    std::string error;
    ASSERT_TRUE(game.Init(error)) << error;  // the boot scene itself is sound
    EXPECT_EQ(game.RunHeadless(), GameApp::kLoadFailedExit);
    ASSERT_TRUE(game.Failure());
    EXPECT_NE(game.Failure()->find("Scene 1 was not loaded: scenes/tutorial.json"),
              std::string::npos)
        << *game.Failure();
    EXPECT_LT(game.engine().time(), 5);  // at the boot's load, not at the end of the minute
}

}  // namespace app
