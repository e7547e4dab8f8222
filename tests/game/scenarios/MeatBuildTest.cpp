#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameApp.h"
#include "game/camera/CameraTarget.h"
#include "game/flow/GameStateHandler.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/storage/TempDir.h"
#include "platform/ui/Text.h"
#include "support/TextFiles.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Count;
using testsupport::ReadAll;

// The special build is the game's data with the boot's `meatBuild` switched on, as the editor
// would ship it: a copy of the assets whose boot scene differs in that one field.
class MeatBuild : public ::testing::Test {
protected:
    void SetUp() override {
        assets = tmp.Path() / "assets";
        fs::copy(app::GameApp::DefaultAssetsDir(), assets, fs::copy_options::recursive);
        const fs::path boot = assets / "scenes" / "boot.json";
        nlohmann::json scene = nlohmann::json::parse(ReadAll(boot));
        int starters = 0;
        for (auto& object : scene["objects"]) {
            if (!object.contains("components")) continue;
            for (auto& component : object["components"])
                if (component.value("type", "") == "GameStarter") {
                    ASSERT_FALSE(component.value("meatBuild", false)) << "the shipped boot";
                    component["meatBuild"] = true;
                    ++starters;
                }
        }
        ASSERT_EQ(starters, 1) << boot;
        std::ofstream(boot) << scene.dump(2);
        data = tmp.Path() / "data";
        fs::create_directories(data);
    }
    app::GameApp& Start() {
        app::Options o;
        o.headless = true;
        o.dataDir = data.string();
        o.assetsDir = assets.string();
        o.seed = 1;
        o.autoplay = true;
        game = std::make_unique<app::GameApp>(o);
        std::string error;
        EXPECT_TRUE(game->Init(error)) << error;
        return *game;
    }
    void Run(double seconds, const std::function<bool()>& done) {
        while (game->engine().time() < seconds && !game->Failure()) {
            game->Frame();
            Watch();
            if (done()) break;
        }
        ASSERT_FALSE(game->Failure()) << *game->Failure();
    }
    // Where the camera anchor is sent, in order, each place once.
    void Watch() {
        auto* anchor = game::CameraTarget::Instance();
        const platform::GameObject* aim = anchor ? anchor->target.Get() : nullptr;
        if (!aim || !anchor->showTarget || aim == anchor->player.Get()) return;
        if (toured.empty() || toured.back() != aim->name) toured.push_back(aim->name);
    }
    std::string LevelLabel() const {
        platform::GameObject* label =
            game->engine().FindObject("Level/Canvas/Windows/GameWindow/LevelLabel");
        auto* text = label ? label->GetComponent<platform::Text>() : nullptr;
        return text ? text->text : "(no label)";
    }

    platform::testing::TempDir tmp;
    fs::path assets, data;
    std::unique_ptr<app::GameApp> game;
    std::vector<std::string> toured;
};

}  // namespace

// A first run of the special build: past the consent panel the boot goes straight to scene 6,
// tutorial or not, and the view tours the base once. The pilot wins it; the win counts the level on
// (the finish event carries the next number) and the win window's button plays scene 6 again, the
// build's only level, as level 2 on the label and in the start event alike.
TEST_F(MeatBuild, BootsItsSceneTheTankWinsItAndItPlaysAgainAsTheNextLevel) {
    platform::LogCapture log;
    Start();
    Run(400, [&] { return log.Count("Scene 6 loaded") >= 2; });
    ASSERT_EQ(log.Count("Scene 6 loaded"), 2) << game->pilot()->Doing();
    Run(game->engine().time() + 1, [] { return false; });  // the level starts
    EXPECT_TRUE(log.Contains("Autopilot: taps AcceptButton"));
    for (const char* other :
         {"Scene 1 loaded", "Scene 2 loaded", "Scene 4 loaded", "Scene 7 loaded"})
        EXPECT_FALSE(log.Contains(other)) << other;

    const std::string events = ReadAll(data / "analytics.jsonl");
    EXPECT_EQ(Count(events, R"("result":"win")"), 1) << events;
    EXPECT_EQ(Count(events, R"("result":"lose")"), 0) << events;
    EXPECT_EQ(Count(events, R"({"event":"level_start","params":{"level_number":1,)"), 1);
    EXPECT_EQ(Count(events, R"({"event":"level_finish","params":{"level_number":2,)"), 1);
    EXPECT_EQ(Count(events, R"({"event":"level_start","params":{"level_number":2,)"), 1);
    EXPECT_EQ(LevelLabel(), "LV. 2");
    EXPECT_EQ(game->prefs().GetInt("Tutorial", 0), 0);
    EXPECT_EQ(toured,
              (std::vector<std::string>{"Rifleman", "Rocketeers", "BattlePad", "UpgradeArea"}));
    EXPECT_EQ(game->prefs().GetInt("ShowBuildings", 0), 1);
    game.reset();

    // The next start of the build skips the consent panel and loads scene 6 again, without the
    // tour.
    platform::LogCapture again;
    toured.clear();
    Start();
    Run(3, [&] { return again.Contains("Scene 6 loaded"); });
    EXPECT_TRUE(again.Contains("Scene 6 loaded: Special"));
    EXPECT_FALSE(again.Contains("Scene 1 loaded"));
    Run(game->engine().time() + 3, [] { return false; });
    EXPECT_TRUE(toured.empty());
}
