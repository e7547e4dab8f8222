#include "game/flow/Timer.h"

#include <gtest/gtest.h>

#include "game/flow/BonusLifeDisplay.h"
#include "game/flow/GameStateHandler.h"
#include "game/flow/Game_UI.h"
#include "game/flow/PauseManager.h"
#include "game/flow/TimerDisplay.h"
#include "platform/core/Log.h"
#include "support/FlowWorld.h"

using namespace game;
using testing_support::FlowWorld;

namespace {

class LevelTimer : public ::testing::Test {
protected:
    void Load(int seconds) {
        level = w.LoadPrefab("prefabs/level_flow.json");
        level->Find("Services")->GetComponent<Timer>()->time = seconds;
        w.Frames(1);
        timer = level->Find("Services")->GetComponent<Timer>();
        clock = TimerDisplay::Instance()->timerText;
    }
    FlowWorld w;
    platform::GameObject* level = nullptr;
    Timer* timer = nullptr;
    platform::Text* clock = nullptr;
};

}  // namespace

TEST(TimerDisplay, ShowsMinutesAndSecondsWithoutLeadingZeros) {
    FlowWorld w;
    auto* o = w.Make("Clock");
    auto* text = o->AddComponent<platform::Text>();
    auto* d = o->AddComponent<TimerDisplay>();
    d->timerText = text;
    const std::pair<float, const char*> cases[] = {{90, "1:30"}, {65, "1:05"},   {0, "0:00"},
                                                   {59, "0:59"}, {3600, "0:00"}, {3725, "2:05"}};
    for (auto [seconds, shown] : cases) {
        d->SetTime(seconds);
        EXPECT_EQ(text->text, shown) << seconds;
    }
}

TEST_F(LevelTimer, CountsDownAndLosesAtZero) {
    Load(90);
    EXPECT_EQ(clock->text, "1:30");
    w.Seconds(1.0f);
    EXPECT_EQ(clock->text, "1:29");
    w.Seconds(89.0f);
    EXPECT_EQ(clock->text, "0:00");
    EXPECT_EQ(GameStateHandler::Instance()->gameState(), GameState::Lose);
    EXPECT_EQ(Game_UI::Instance()->windowType, WindowType::BonusLife);
}

TEST_F(LevelTimer, PausedSecondsDoNotCount) {
    Load(90);
    w.Seconds(2.0f);
    PauseManager::Instance()->SetPause(true);
    w.Seconds(5.0f);
    EXPECT_EQ(clock->text, "1:28");
    PauseManager::Instance()->SetPause(false);
    w.Seconds(1.0f);
    EXPECT_EQ(clock->text, "1:27");
}

TEST_F(LevelTimer, StopsOnWinAndRestartsWithABonusLife) {
    Load(50);
    w.Seconds(10.0f);
    GameStateHandler::Instance()->ChangeState(GameState::Win);
    w.Seconds(5.0f);
    EXPECT_EQ(timer->currentTime, 40);

    FlowWorld w2;
    auto* lvl = w2.LoadPrefab("prefabs/level_flow.json");
    lvl->Find("Services")->GetComponent<Timer>()->time = 3;
    w2.Frames(1);
    w2.Seconds(3.0f);
    auto* handler = GameStateHandler::Instance();
    ASSERT_EQ(handler->gameState(), GameState::Lose);
    // The bonus life: back to the game (the tank's heal asks for it), then the timer restarts.
    handler->ChangeState(GameState::Game);
    BonusLifeDisplay::Instance()->GetLifeBonus.Invoke();
    EXPECT_EQ(TimerDisplay::Instance()->timerText->text, "0:03");
    w2.Seconds(1.0f);
    EXPECT_EQ(TimerDisplay::Instance()->timerText->text, "0:02");
    w2.Seconds(2.0f);
    EXPECT_EQ(handler->gameState(), GameState::Lose);
    EXPECT_EQ(handler->CurrentTry(), 2);
}

TEST(PauseManager, BroadcastsInOrderAndLogs) {
    FlowWorld w;
    auto* pm = w.Make("Pause")->AddComponent<PauseManager>();
    struct Handler : IPauseHandler {
        std::vector<bool>* seen;
        void SetPause(bool p) override { seen->push_back(p); }
    };
    std::vector<bool> seen;
    Handler a, b;
    a.seen = b.seen = &seen;
    {
        platform::LogCapture log;
        pm->SetPause(true);  // nothing registered: still logs and sets the flag
        EXPECT_TRUE(pm->IsPaused());
        EXPECT_TRUE(log.Contains("Pause is True"));
    }
    pm->Register(&a);
    pm->Register(&b);
    pm->Register(&a);
    pm->SetPause(false);
    EXPECT_EQ(seen, (std::vector<bool>{false, false, false}));
    pm->UnRegister(&a);
    seen.clear();
    pm->SetPause(true);
    EXPECT_EQ(seen.size(), 2u);
}
