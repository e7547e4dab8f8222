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
    BonusLifeDisplay* bonus = BonusLifeDisplay::Instance();
    bonus->GetLifeBonus.Subscribe(
        [handler] { handler->ChangeState(GameState::Game); });  // the heal
    bonus->GetBonusLife(true);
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

// Switched off and on mid-level, by its own flag or with its object, the timer stands still while
// off, then counts on from where it stood and still hears the level: a bonus life restarts it.
TEST_F(LevelTimer, SwitchedOffAndOnCountsOnAndABonusLifeStillRestartsIt) {
    struct Case {
        const char* name;
        void (*set)(Timer*, bool);
    };
    const Case cases[] = {
        {"the timer", [](Timer* t, bool on) { t->SetEnabled(on); }},
        {"its object", [](Timer* t, bool on) { t->gameObject()->SetActive(on); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FlowWorld world;
        auto* lvl = world.LoadPrefab("prefabs/level_flow.json");
        auto* t = lvl->Find("Services")->GetComponent<Timer>();
        t->time = 30;
        world.Frames(1);
        world.Seconds(5.0f);
        ASSERT_EQ(t->currentTime, 25);

        c.set(t, false);
        world.Seconds(3.0f);
        EXPECT_EQ(t->currentTime, 25);
        c.set(t, true);
        world.Seconds(2.0f);
        EXPECT_EQ(t->currentTime, 23);

        // Off and on once more, then the bonus life: the full time again, and counting.
        c.set(t, false);
        c.set(t, true);
        BonusLifeDisplay::Instance()->GetLifeBonus.Invoke();
        EXPECT_EQ(t->currentTime, 30);
        world.Seconds(1.0f);
        EXPECT_EQ(t->currentTime, 29);
        // The win still stops it.
        GameStateHandler::Instance()->ChangeState(GameState::Win);
        world.Seconds(3.0f);
        EXPECT_EQ(t->currentTime, 29);
    }
}

// Switched off while the bonus life is on offer, then on again: its buttons still answer.
TEST_F(LevelTimer, TheBonusLifeWindowSwitchedOffAndOnStillDeclinesAndAsks) {
    Load(30);
    auto* display = BonusLifeDisplay::Instance();
    ASSERT_TRUE(display);
    platform::GameObject* window = display->gameObject();
    window->SetActive(false);
    window->SetActive(true);
    w.Frames(1);
    GameStateHandler::Instance()->ChangeState(GameState::Lose);  // the first defeat: the offer
    ASSERT_EQ(Game_UI::Instance()->windowType, WindowType::BonusLife);
    ASSERT_TRUE(display->gameObject()->activeInHierarchy());

    // With no ad to show nothing is granted: the offer stays open.
    ASSERT_TRUE(display->adButton->Click());
    EXPECT_EQ(Game_UI::Instance()->windowType, WindowType::BonusLife);

    w.Seconds(2.5f);  // the close button shows after 2 s
    ASSERT_TRUE(display->closeButton->Click());
    EXPECT_EQ(GameStateHandler::Instance()->CurrentTry(), 2);
    EXPECT_NE(Game_UI::Instance()->windowType, WindowType::BonusLife);
}
