/*
 * Plays a level headless from a script of timed clicks and key presses, and checks that switching
 * the sound off mutes the game and is remembered. Start builds an app on the fixture's data
 * directory, Run steps it frame by frame, and Saved reads back the settings it wrote. Both starts
 * share that directory, so the second one behaves like a restart.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/GameApp.h"
#include "game/flow/Game_UI.h"
#include "game/flow/PauseManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/storage/TempDir.h"

using namespace game;

namespace {

// A level played headless as the executable plays it, its input from a script file.
class SettingsScenario : public ::testing::Test {
protected:
    // The old app is destroyed before the script is rewritten and the next app is built, so two
    // never exist at once. The data directory is not cleared, which is what carries the settings
    // over.
    void Start(const std::string& script) {
        app.reset();
        std::ofstream(dir / "script.json") << script;
        app::Options o;
        o.headless = true;
        o.dataDir = dir.string();
        o.scene = 2;
        o.inputFile = (dir / "script.json").string();
        app = std::make_unique<app::GameApp>(o);
        std::string error;
        ASSERT_TRUE(app->Init(error)) << error;
    }
    void Run(float seconds) {
        // Counted from the current engine time, so calls add up. The tiny margin keeps rounding in
        // the summed frame times from costing an extra frame.
        const double end = app->engine().time() + seconds - 1e-6;
        while (app->engine().time() < end) {
            app->Frame();
            ASSERT_FALSE(app->Failure()) << *app->Failure();
        }
    }
    // A missing file gives an empty string, so the searches below fail as ordinary expectations.
    std::string Saved() {
        std::ifstream in(dir / "SETTINGS");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void TearDown() override { app.reset(); }

    platform::testing::TempDir tmp;
    // Initialised from tmp, so it has to stay declared after it.
    const std::filesystem::path dir = tmp.Path();
    std::unique_ptr<app::GameApp> app;
};

}  // namespace

TEST_F(SettingsScenario, SoundSwitchedOffStaysOffAfterARestart) {
    Start(R"({"events": [
        {"t": 0.5, "click": "Level/Canvas/Windows/GameWindow/SettingsButton"},
        {"t": 1.0, "click": "Level/Canvas/Windows/SettingsWindow/SoundButton"},
        {"t": 1.5, "click": "Level/Canvas/Windows/SettingsWindow/ExitButton"},
        {"t": 2.0, "key": "Escape"},
        {"t": 2.5, "key": "Escape"}
    ]})");
    // Each stop falls between two scripted events: 0.75 lies after the click at 0.5 and before the
    // one at 1.0, and the next stop, 1.75, lies after the window was closed at 1.5.
    Run(0.75f);
    EXPECT_EQ(Game_UI::Instance()->windowType, WindowType::Settings);
    EXPECT_TRUE(PauseManager::Instance()->IsPaused());
    Run(1.0f);
    EXPECT_EQ(Game_UI::Instance()->windowType, WindowType::Game);
    EXPECT_FLOAT_EQ(app->audio().MasterVolume(), 0);
    Run(0.5f);  // Escape opened it
    EXPECT_EQ(Game_UI::Instance()->windowType, WindowType::Settings);
    EXPECT_TRUE(PauseManager::Instance()->IsPaused());
    Run(0.5f);  // and closed it
    EXPECT_EQ(Game_UI::Instance()->windowType, WindowType::Game);
    EXPECT_FALSE(PauseManager::Instance()->IsPaused());
    EXPECT_NE(Saved().find("\"sound\": false"), std::string::npos) << Saved();

    Start(R"({"events": []})");
    // With no events in this script, the silence can come only from the saved settings.
    Run(0.5f);
    EXPECT_FLOAT_EQ(app->audio().MasterVolume(), 0);
    EXPECT_NE(Saved().find("\"sound\": false"), std::string::npos);
}
