#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/GameApp.h"
#include "game/camera/CameraManager.h"
#include "game/flow/BonusLifeDisplay.h"
#include "game/flow/GameStateHandler.h"
#include "game/flow/Game_UI.h"
#include "game/flow/PauseManager.h"
#include "game/flow/Timer.h"
#include "game/flow/TimerDisplay.h"
#include "game/player/PlayerController.h"
#include "game/upgrades/UpgradePanel.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/TempDir.h"
#include "platform/ui/Text.h"
#include "support/TextFiles.h"

using namespace game;

namespace {

// A level played headless as the executable plays it, its input from a script file, on a
// fresh data folder that has answered the rate-us question.
class PauseScenario : public ::testing::Test {
protected:
    void Start(int scene, const std::string& script) {
        app.reset();
        std::ofstream(dir / "prefs.json") << R"({"rate_us": 1, "AdServiceConsent": 1})";
        std::ofstream(dir / "script.json") << script;
        app::Options o;
        o.headless = true;
        o.dataDir = dir.string();
        o.scene = scene;
        o.seed = 1;
        o.inputFile = (dir / "script.json").string();
        app = std::make_unique<app::GameApp>(o);
        std::string error;
        ASSERT_TRUE(app->Init(error)) << error;
    }
    // Runs to `t` seconds of game time since the run began.
    void RunTo(double t) {
        while (app->engine().time() < t - 1e-6) {
            app->Frame();
            ASSERT_FALSE(app->Failure()) << *app->Failure();
        }
    }
    // Puts the tank at `at` on the ground, as if it had driven there.
    static void PlaceTank(const platform::Vector3& at) {
        PlayerController* tank = PlayerController::Instance();
        tank->transform()->SetPosition(at);
        if (auto* rb = tank->GetComponent<platform::Rigidbody>()) rb->SyncPose();
    }
    static int Hp() { return PlayerController::Instance()->HealthPoints(); }
    static std::string Clock() { return TimerDisplay::Instance()->timerText->text; }
    static WindowType Shown() { return Game_UI::Instance()->windowType; }
    static bool Paused() { return PauseManager::Paused(); }
    std::string Analytics() const { return testsupport::ReadAll(dir / "analytics.jsonl"); }
    static int Count(const std::string& text, const std::string& what) {
        return testsupport::Count(text, what);
    }
    void TearDown() override { app.reset(); }

    platform::testing::TempDir tmp;
    const std::filesystem::path dir = tmp.Path();
    std::unique_ptr<app::GameApp> app;
};

}  // namespace

constexpr const char* kUpgradeClose = "Level/Canvas/Windows/UpgradeWindow/Panel/CloseButton";
constexpr const char* kBonusAd = "Level/Canvas/Windows/BonusLifeWindow/AdButton";
constexpr const char* kBonusNo = "Level/Canvas/Windows/BonusLifeWindow/CloseButton";

// Beside the combat ground's rocket launcher and sniper tank, twenty seconds paused with the
// back key: nothing fires, moves or hurts while paused, no pool grows, and afterwards the fight
// goes on exactly as the same fight unpaused, twenty seconds later.
TEST_F(PauseScenario, APauseBesideRocketsHoldsTheFightAndPlayGoesOnFromWhereItStood) {
    std::vector<int> plain, paused;
    for (bool pause : {false, true}) {
        Start(7, pause
                     ? R"({"events": [{"t": 5.0, "key": "Escape"}, {"t": 25.0, "key": "Escape"}]})"
                     : R"({"events": []})");
        RunTo(0.5);
        PlaceTank({0, 0.8f, 82});
        std::vector<int>& hp = pause ? paused : plain;
        int grown = 0;
        for (int step = 2; step <= 80; ++step) {  // every half second up to 40 s
            RunTo(step * 0.5);
            hp.push_back(Hp());
            if (pause && step == 11) grown = app->engine().GetActiveScene()->pools().GrownInPlay();
        }
        if (pause) {
            EXPECT_EQ(app->engine().GetActiveScene()->pools().GrownInPlay(), grown);
        }
    }
    // Before the pause both runs are one; while paused nothing changes; after it the paused run
    // is the plain one twenty seconds late.
    ASSERT_LT(plain.back(), plain.front());  // the launcher hurts
    for (size_t i = 0; i < paused.size(); ++i) {
        const double t = (i + 2) * 0.5;
        SCOPED_TRACE(t);
        if (t <= 5)
            EXPECT_EQ(paused[i], plain[i]);
        else if (t <= 25)
            EXPECT_EQ(paused[i], paused[7]);  // 5 s
        else
            EXPECT_EQ(paused[i], plain[i - 40]);
    }
}

// With the settings open the stick drives nothing: the tank waits where it stands. Closed, the
// stick drives it onto the upgrade pad; the upgrade window holds the clock through a focus loss,
// and its close button lets play go on, the camera back where it was.
TEST_F(PauseScenario, WindowsThatCoverTheGameHoldItAndEveryWayOutLetsItGoOn) {
    Start(2, R"({"events": [
        {"t": 0.5, "key": "Escape"},
        {"t": 1.0, "joystick": [0.0, -1.0]},
        {"t": 4.0, "key": "Escape"},
        {"t": 6.3, "joystick": null},
        {"t": 10.0, "focus": false},
        {"t": 12.0, "focus": true},
        {"t": 40.0, "click": "Level/Canvas/Windows/UpgradeWindow/Panel/CloseButton"}
    ]})");
    RunTo(0.9);
    const platform::Vector3 parked = PlayerController::Instance()->transform()->position();
    RunTo(3.9);
    EXPECT_EQ(Shown(), WindowType::Settings);
    EXPECT_LT(platform::Distance(PlayerController::Instance()->transform()->position(), parked),
              0.01f);
    RunTo(8);
    ASSERT_EQ(Shown(), WindowType::Upgrade);
    EXPECT_TRUE(Paused());
    EXPECT_EQ(CameraManager::Instance()->CurrentCamera(), CameraManager::CameraTypes::UPGRADE);
    const std::string clock = Clock();
    RunTo(39);
    EXPECT_EQ(Shown(), WindowType::Upgrade);  // the focus loss kept it, paused
    EXPECT_TRUE(Paused());
    EXPECT_EQ(Clock(), clock);
    RunTo(42.5);
    EXPECT_EQ(Shown(), WindowType::Game);
    EXPECT_FALSE(Paused());
    EXPECT_FALSE(UpgradePanel::Instance()->IsOpened());
    EXPECT_NE(CameraManager::Instance()->CurrentCamera(), CameraManager::CameraTypes::UPGRADE);
    EXPECT_NE(Clock(), clock);
}

// A level's end with the upgrade window open (here the time running out, as an ad that ended
// late may end a level) closes the window, gives the camera back and frees the panel: after the
// bonus life the pad opens the window again.
TEST_F(PauseScenario, AnEndWithTheUpgradeWindowOpenClosesItAndThePadOpensItAgain) {
    Start(2, R"({"events": [
        {"t": 0.5, "joystick": [0.0, -1.0]},
        {"t": 2.8, "joystick": null},
        {"t": 8.0, "click": "Level/Canvas/Windows/BonusLifeWindow/AdButton"},
        {"t": 13.0, "joystick": [0.0, 1.0]},
        {"t": 14.0, "joystick": [0.0, -1.0]},
        {"t": 15.2, "joystick": null}
    ]})");
    RunTo(6);
    ASSERT_EQ(Shown(), WindowType::Upgrade);
    GameStateHandler::Instance()->ChangeState(GameState::Lose);
    EXPECT_EQ(Shown(), WindowType::BonusLife);
    EXPECT_FALSE(UpgradePanel::Instance()->IsOpened());
    EXPECT_NE(CameraManager::Instance()->CurrentCamera(), CameraManager::CameraTypes::UPGRADE);
    RunTo(12.5);  // the ad played, the life is given
    EXPECT_EQ(Shown(), WindowType::Game);
    EXPECT_EQ(GameStateHandler::Instance()->gameState(), GameState::Game);
    RunTo(20);
    EXPECT_EQ(Shown(), WindowType::Upgrade);
    EXPECT_TRUE(UpgradePanel::Instance()->IsOpened());
}

// The time runs out beside the rocket launcher: the bonus-life offer holds the game still, so
// the tank is not shot while the player thinks, and no death turns the offer into the end. The
// answer "No, thanks", given while the ad plays, is the one end of the attempt: the ad that
// finishes after it grants nothing, and a win asked for later is refused.
TEST_F(PauseScenario, TheBonusLifeOfferStandsUntilTheAnswerAndTheAttemptEndsOnce) {
    Start(7, R"({"events": [
        {"t": 40.0, "click": "Level/Canvas/Windows/BonusLifeWindow/AdButton"},
        {"t": 41.0, "click": "Level/Canvas/Windows/BonusLifeWindow/CloseButton"}
    ]})");
    RunTo(0.5);
    PlaceTank({0, 0.8f, 82});
    Timer* timer = app->engine().FindObject("Level/Services")->GetComponent<Timer>();
    timer->time = 3;
    timer->StartTimer();
    RunTo(4);
    ASSERT_EQ(Shown(), WindowType::BonusLife);
    EXPECT_TRUE(Paused());
    const int hp = Hp();
    ASSERT_GT(hp, 0);
    RunTo(39.5);
    EXPECT_EQ(Hp(), hp);
    EXPECT_EQ(Shown(), WindowType::BonusLife);
    EXPECT_EQ(Count(Analytics(), R"("event":"level_finish")"), 0);
    RunTo(40.5);
    EXPECT_TRUE(PauseManager::Instance()->IsHeldBy(PauseSource::Ad));
    RunTo(41.5);  // declined while the ad plays
    EXPECT_EQ(Shown(), WindowType::Lose);
    RunTo(50);  // the ad ended at 43
    EXPECT_FALSE(Paused());
    EXPECT_EQ(Shown(), WindowType::Lose);
    EXPECT_LE(Hp(), hp);  // no life was given: a life heals the tank in full
    EXPECT_EQ(GameStateHandler::Instance()->gameState(), GameState::Lose);
    GameStateHandler::Instance()->ChangeState(GameState::Win);  // the army's last kill
    EXPECT_EQ(GameStateHandler::Instance()->gameState(), GameState::Lose);
    RunTo(60);
    const std::string events = Analytics();
    EXPECT_EQ(Count(events, R"("event":"level_finish")"), 1) << events;
    EXPECT_EQ(Count(events, R"("result":"lose")"), 1) << events;
}
