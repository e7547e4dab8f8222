#include <gtest/gtest.h>

#include <fstream>

#include "app/GameApp.h"
#include "game/camera/CameraShake.h"
#include "game/hud/DamageNumbers.h"
#include "game/units/EnemiesLeftCounter.h"
#include "platform/storage/TempDir.h"
#include "platform/ui/Text.h"

namespace {

// The combat ground played headless, the tank driving into the first soldiers as a player
// would, with the settings' save as `settings` says (empty: a fresh install).
struct Fight {
    explicit Fight(const char* settings) {
        if (*settings) std::ofstream(tmp.Path() / "SETTINGS") << settings;
        std::ofstream(tmp.Path() / "script.json")
            << R"({"events": [{"t": 0.3, "joystick": [0.0, 1.0]}, {"t": 4.0, "joystick": null}]})";
        app::Options o;
        o.headless = true;
        o.dataDir = tmp.Path().string();
        o.scene = 7;
        o.inputFile = (tmp.Path() / "script.json").string();
        game = std::make_unique<app::GameApp>(o);
        std::string error;
        EXPECT_TRUE(game->Init(error)) << error;
    }
    std::string Counter() {
        return game->engine()
            .FindObject("Level/Canvas/Windows/GameWindow/EnemiesLeft")
            ->GetComponent<platform::Text>()
            ->text;
    }
    platform::testing::TempDir tmp;
    std::unique_ptr<app::GameApp> game;
};

}  // namespace

// Hits show their numbers and the main gun shakes the camera; the HUD counts the enemies left
// as they fall. With the switches off in the settings none of it shows.
TEST(FeedbackScenario, AFightShowsNumbersShakesAndCountsUnlessSwitchedOff) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "a fresh install" : "switched off");
        Fight f(on ? ""
                   : R"({"damageNumbers": false, "cameraShake": false, "enemyCounter": false})");
        int mostNumbers = 0;
        float mostShake = 0;
        std::string firstCount;
        for (int frame = 0; frame < 7 * 60; ++frame) {
            f.game->Frame();
            if (frame == 60) firstCount = f.Counter();
            if (auto* n = game::DamageNumbers::Instance())
                mostNumbers = std::max(mostNumbers, n->Showing());
            if (auto* s = game::CameraShake::Instance())
                mostShake = std::max(mostShake, s->Amplitude());
        }
        if (!on) {
            EXPECT_EQ(mostNumbers, 0);
            EXPECT_EQ(mostShake, 0);
            EXPECT_EQ(f.Counter(), "");
            continue;
        }
        EXPECT_GT(mostNumbers, 0);
        EXPECT_GT(mostShake, 0);
        const int left = game::EnemiesLeftCounter::Count();
        EXPECT_EQ(f.Counter(), "ENEMIES " + std::to_string(left));
        EXPECT_NE(firstCount, f.Counter()) << "the count falls as the first soldiers die";
    }
}
