#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/GameApp.h"
#include "game/flow/GameStateHandler.h"
#include "platform/storage/TempDir.h"

using namespace game;

namespace {

struct LevelRun {
    int scene;
    const char* input;  // under tests/scenarios/
    float seconds;      // enough for the script, which ends in the won level
};

// Each level scene played headless on a fresh data folder from a scripted input file alone,
// as `tankgame --headless --input` plays it: coins from Space, two barracks built and upgraded,
// units parked, the army pad at the back of the base filled, the army sent, the tank following
// it from group to group. The scripts are sessions of the built-in pilot recorded with --record
// (seed 1, --cheats, three Space presses at the start), cut after the first rate-us answer; a
// change to a level's base or enemies calls for recording its script again.
class Levels : public ::testing::TestWithParam<LevelRun> {
protected:
    std::unique_ptr<app::GameApp> Start(const std::string& input) {
        app::Options o;
        o.headless = true;
        o.dataDir = dir.string();
        o.scene = GetParam().scene;
        o.inputFile = input;
        o.cheats = true;  // the scripts pay with Space's coins
        auto game = std::make_unique<app::GameApp>(o);
        std::string error;
        EXPECT_TRUE(game->Init(error)) << error;
        return game;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(dir / name);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static std::string Script(const char* name) {
        return (std::filesystem::path(app::GameApp::DefaultAssetsDir()).parent_path() / "tests" /
                "scenarios" / name)
            .string();
    }

    platform::testing::TempDir tmp;
    const std::filesystem::path dir = tmp.Path();
};

}  // namespace

TEST_P(Levels, TheScriptedPlayerBuildsAnArmyAndWinsWithIt) {
    {
        auto game = Start(Script(GetParam().input));
        const int frames = static_cast<int>(GetParam().seconds * 60);
        for (int i = 0; i < frames; ++i) {
            game->Frame();
            GameStateHandler* h = GameStateHandler::Instance();
            if (h && h->gameState() == GameState::Win) break;
        }
        ASSERT_EQ(GameStateHandler::Instance()->gameState(), GameState::Win);
        for (int i = 0; i < 60; ++i) game->Frame();
    }
    const std::string analytics = Read("analytics.jsonl");
    EXPECT_NE(analytics.find("\"level_finish\""), std::string::npos);
    EXPECT_NE(analytics.find("\"result\":\"win\""), std::string::npos);
    EXPECT_EQ(analytics.find("\"result\":\"lose\""), std::string::npos);
    EXPECT_NE(Read("Rifleman_BarrackPrise.json").find("\"isBuilded\": true"), std::string::npos);
    EXPECT_NE(Read("Rocketeers_BarrackPrise.json").find("\"isBuilded\": true"), std::string::npos);

    // The next start of the level shows the barracks built.
    auto again = Start("");
    for (int i = 0; i < 3; ++i) again->Frame();
    for (const char* barrack : {"Rifleman", "Rocketeers"}) {
        SCOPED_TRACE(barrack);
        platform::GameObject* root = again->engine().FindObject(barrack);
        ASSERT_TRUE(root);
        EXPECT_TRUE(root->transform().Find("Building")->gameObject()->activeSelf());
        EXPECT_FALSE(root->transform().Find("BuildPlace")->gameObject()->activeSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, Levels,
    ::testing::Values(LevelRun{2, "level_2.json", 150}, LevelRun{3, "level_3.json", 200},
                      LevelRun{4, "level_4.json", 320}, LevelRun{5, "level_5.json", 420},
                      // the special build's one scene
                      LevelRun{6, "level_6.json", 120}),
    [](const auto& info) { return "Scene" + std::to_string(info.param.scene); });
