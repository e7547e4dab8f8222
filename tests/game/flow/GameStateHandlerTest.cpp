#include "game/flow/GameStateHandler.h"

#include <gtest/gtest.h>

#include "game/flow/Analytics.h"
#include "game/flow/BonusLifeDisplay.h"
#include "game/flow/Game_UI.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "support/FlowWorld.h"

using namespace game;
using platform::HapticType;
using testing_support::FlowWorld;

namespace {

// A level's flow services and windows from the real prefab, started.
class LevelFlow : public ::testing::Test {
protected:
    void SetUp() override {
        level = w.LoadPrefab("prefabs/level_flow.json");
        // One frame lets the prefab's components start; the level_start event is already sent when
        // a test body begins.
        w.Frames(1);
        handler = GameStateHandler::Instance();
        ui = Game_UI::Instance();
        ASSERT_TRUE(handler && ui);
    }
    // A window counts as shown only when it is visible and also takes input, so one that is faded
    // in but dead to taps fails. The enum value is the index into windows, which ties the order of
    // that list to WindowType.
    bool Shown(WindowType t) const {
        auto* g = ui->windows.at(static_cast<size_t>(t));
        return g->alpha == 1 && g->interactable && g->blocksRaycasts;
    }
    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& e : w.analytics.Sent()) n += e.name == event;
        return n;
    }
    // Turns the value into text whatever its type, so numbers, strings and flags compare alike. An
    // absent key gives a placeholder text, but e must not be null, so the tests assert first that
    // the event was sent.
    std::string Param(const platform::SentEvent* e, const std::string& key) const {
        for (const auto& [k, v] : e->params)
            if (k == key) {
                if (auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
                if (auto* s = std::get_if<std::string>(&v)) return *s;
                return std::get<bool>(v) ? "true" : "false";
            }
        return "<none>";
    }

    FlowWorld w;
    platform::GameObject* level = nullptr;
    GameStateHandler* handler = nullptr;
    Game_UI* ui = nullptr;
};

}  // namespace

TEST_F(LevelFlow, StartsInGameAndReportsTheLevelStart) {
    EXPECT_EQ(handler->gameState(), GameState::Game);
    EXPECT_TRUE(Shown(WindowType::Game));
    ASSERT_EQ(w.EventNames(), std::vector<std::string>{"level_start"});
    const auto& params = w.analytics.Sent()[0].params;
    std::vector<std::string> keys;
    for (const auto& [k, v] : params) keys.push_back(k);
    // Compares the sequence as well as the names, so reordering the parameters fails too.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"level_number", "level_name", "level_count", "level_diff",
                                        "level_loop", "level_random", "level_type", "game_mode"}));
    EXPECT_EQ(Param(&w.analytics.Sent()[0], "level_name"), "01_Desert");
}

TEST_F(LevelFlow, FirstDefeatOffersTheBonusLifeAndTheSecondIsFinal) {
    int losed = 0;
    handler->OnLosed.Subscribe([&] { ++losed; });

    handler->ChangeState(GameState::Lose);
    EXPECT_TRUE(Shown(WindowType::BonusLife));
    EXPECT_EQ(losed, 0);
    EXPECT_EQ(Count("level_finish"), 0);
    EXPECT_EQ(handler->CurrentTry(), 2);
    EXPECT_EQ(w.haptics.Played(), std::vector<HapticType>{HapticType::Failure});

    handler->ChangeState(GameState::Game);
    handler->ChangeState(GameState::Lose);
    EXPECT_EQ(losed, 1);
    EXPECT_TRUE(Shown(WindowType::RateUs));  // the rate-us question is not answered yet
    ASSERT_EQ(Count("level_finish"), 1);
    EXPECT_EQ(Param(w.LastEvent("level_finish"), "result"), "lose");
    EXPECT_EQ(w.haptics.Played().size(), 2u);
}

// The offer and the lose window say why the level was lost; the lose window adds the tip that
// fits. Refusing the bonus life ends the level for the reason it was offered; a second defeat
// of another kind, after the bonus life, tells the new reason.
TEST(DefeatWindows, TellTheReasonAndATip) {
    struct Case {
        LoseReason first, second;  // None: the bonus life refused
        const char* offered;
        const char* lost;
        const char* tip;  // the start of it
    };
    const Case cases[] = {
        {LoseReason::TimeUp, LoseReason::None, "TIME IS UP", "TIME IS UP", "Tip: build a barrack"},
        {LoseReason::TankDestroyed, LoseReason::None, "YOUR TANK WAS DESTROYED",
         "YOUR TANK WAS DESTROYED", "Tip: upgrade"},
        {LoseReason::TimeUp, LoseReason::TankDestroyed, "TIME IS UP", "YOUR TANK WAS DESTROYED",
         "Tip: upgrade"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered);
        FlowWorld w;
        platform::GameObject* level = w.LoadPrefab("prefabs/level_flow.json");
        w.Frames(1);
        auto text = [&](const char* path) {
            return level->Find(std::string("Canvas/Windows/") + path)
                ->GetComponent<platform::Text>()
                ->text;
        };
        GameStateHandler* handler = GameStateHandler::Instance();
        handler->Lose(c.first);
        ASSERT_EQ(Game_UI::Instance()->windowType, WindowType::BonusLife);
        EXPECT_EQ(text("BonusLifeWindow/Reason"), c.offered);
        if (c.second == LoseReason::None) {
            handler->Lose(LoseReason::TankDestroyed);  // no second defeat while the offer stands
            handler->GiveUp();                         // the offer refused
        } else {
            handler->ChangeState(GameState::Game);  // the bonus life taken
            handler->Lose(c.second);
        }
        EXPECT_EQ(text("LoseWindow/Reason"), c.lost);
        EXPECT_EQ(text("LoseWindow/Tip").rfind(c.tip, 0), 0u) << text("LoseWindow/Tip");
    }
}

// Each attempt ends once. While the bonus-life offer stands only the player's answer moves on (a
// death or a timeout meanwhile is no second defeat), and after the final defeat no request, a
// late win by the army included, changes the state, the counters or the analytics.
TEST_F(LevelFlow, EachAttemptEndsOnce) {
    w.prefs.SetInt("levelNumber", 3);
    int winned = 0, losed = 0;
    handler->OnWinned.Subscribe([&] { ++winned; });
    handler->OnLosed.Subscribe([&] { ++losed; });
    handler->ChangeState(GameState::Lose);
    handler->ChangeState(GameState::Lose);  // the tank dies while the offer stands
    EXPECT_TRUE(Shown(WindowType::BonusLife));
    EXPECT_EQ(Count("level_finish"), 0);
    handler->GiveUp();
    for (GameState s : {GameState::Win, GameState::Game, GameState::Attack, GameState::Lose}) {
        handler->ChangeState(s);
        EXPECT_EQ(handler->gameState(), GameState::Lose);
    }
    handler->GiveUp();
    EXPECT_EQ(losed, 1);
    EXPECT_EQ(winned, 0);
    EXPECT_EQ(Count("level_finish"), 1);
    EXPECT_EQ(Param(w.LastEvent("level_finish"), "result"), "lose");
    EXPECT_EQ(w.prefs.GetInt("levelNumber", 0), 3);
}

TEST_F(LevelFlow, WinIsFinalAndAdvancesTheCounters) {
    // Index 4 is the last of the cycle, so the win takes level from 4 back to 0 while levelNumber
    // runs on from 5 to 6. The reported name joins both: 06 from levelNumber and Desert from index
    // 0.
    w.prefs.SetInt("levelNumber", 5);
    w.prefs.SetInt("level", 4);
    // Marks the rate-us question as answered; otherwise its window would stand where the win
    // window is expected.
    w.prefs.SetInt("rate_us", 1);
    int winned = 0;
    handler->OnWinned.Subscribe([&] { ++winned; });
    handler->ChangeState(GameState::Lose);  // a win after a defeat is accepted
    handler->ChangeState(GameState::Win);
    EXPECT_EQ(winned, 1);
    EXPECT_TRUE(Shown(WindowType::Win));
    EXPECT_EQ(w.prefs.GetInt("levelNumber", 0), 6);
    EXPECT_EQ(w.prefs.GetInt("level", -1), 0);
    const auto* finish = w.LastEvent("level_finish");
    ASSERT_TRUE(finish);
    // The finish of a win carries the advanced counters and the next level's data.
    EXPECT_EQ(Param(finish, "level_number"), "6");
    EXPECT_EQ(Param(finish, "level_name"), "06_Desert");
    EXPECT_EQ(Param(finish, "result"), "win");
    EXPECT_EQ(w.haptics.Played().back(), HapticType::Success);

    // Once won, a request for another state is ignored, and a repeated Win neither calls the
    // subscribers nor sends level_finish again.
    for (GameState s : {GameState::Lose, GameState::Game, GameState::Attack, GameState::Win}) {
        handler->ChangeState(s);
        EXPECT_EQ(handler->gameState(), GameState::Win);
    }
    EXPECT_EQ(winned, 1);
    EXPECT_EQ(Count("level_finish"), 1);
}

// The revive ad plays on while the army wins the level: its reward then finds the level over
// and must leave the win window up (it was the only way on, and the game stayed in Win).
TEST_F(LevelFlow, ABonusLifeAdEndingAfterAWinLeavesTheWinUp) {
    w.prefs.SetInt("rate_us", 1);
    auto* display = BonusLifeDisplay::Instance();
    ASSERT_TRUE(display);
    int revived = 0;
    display->GetLifeBonus.Subscribe([&] { ++revived; });
    handler->ChangeState(GameState::Lose);
    ASSERT_TRUE(Shown(WindowType::BonusLife));
    handler->ChangeState(GameState::Win);
    display->GetBonusLife(true);
    EXPECT_EQ(revived, 0);
    EXPECT_EQ(handler->gameState(), GameState::Win);
    EXPECT_TRUE(Shown(WindowType::Win));
    EXPECT_FALSE(Shown(WindowType::Game));
}

TEST_F(LevelFlow, ABonusLifeAdRevivesATankStillWaiting) {
    auto* display = BonusLifeDisplay::Instance();
    ASSERT_TRUE(display);
    int revived = 0;
    display->GetLifeBonus.Subscribe([&] { ++revived; });
    handler->ChangeState(GameState::Lose);
    display->GetBonusLife(true);
    EXPECT_EQ(revived, 1);
    EXPECT_TRUE(Shown(WindowType::Game));
}

// The level count comes from prefs.json: a count no game reaches counts as the first level's,
// so a win adds one to it instead of overflowing.
TEST_F(LevelFlow, ALevelCountOutOfRangeCountsFromTheStart) {
    for (int stored : {0, -2147483647 - 1, 2147483647}) {
        w.prefs.SetInt("levelNumber", stored);
        EXPECT_EQ(Analytics::levelNumber(), 1) << stored;
    }
    handler->ChangeState(GameState::Win);
    EXPECT_EQ(w.prefs.GetInt("levelNumber", 0), 2);
}

TEST_F(LevelFlow, LossReportsThePlayedLevelAndCountersCycle) {
    w.prefs.SetInt("levelNumber", 3);
    w.prefs.SetInt("level", 2);
    handler->ChangeState(GameState::Lose);
    handler->GiveUp();
    const auto* finish = w.LastEvent("level_finish");
    ASSERT_TRUE(finish);
    EXPECT_EQ(Param(finish, "level_name"), "03_Snow");
    EXPECT_EQ(w.prefs.GetInt("levelNumber", 0), 3);
}

TEST_F(LevelFlow, RateUsTakesThePlaceOfTheEndWindowUntilAnswered) {
    handler->ChangeState(GameState::Win);
    EXPECT_TRUE(Shown(WindowType::RateUs));
    handler->RateUsSave();
    EXPECT_EQ(w.prefs.GetInt("rate_us", 0), 1);
}

TEST_F(LevelFlow, AttackInvokesItsListOnly) {
    int attacks = 0;
    handler->OnAttackStarted.Subscribe([&] { ++attacks; });
    handler->ChangeState(GameState::Attack);
    handler->ChangeState(GameState::OnUpgrade);
    EXPECT_EQ(attacks, 1);
    EXPECT_EQ(handler->gameState(), GameState::OnUpgrade);
    EXPECT_TRUE(Shown(WindowType::Game));
}

TEST_F(LevelFlow, WindowsShowOneAtATime) {
    ui->OpenWindow(WindowType::Settings);
    // Opening the open window again leaves it open; it is not a toggle.
    ui->OpenWindow(WindowType::Settings);
    for (int t = 0; t < 9; ++t)
        EXPECT_EQ(Shown(static_cast<WindowType>(t)), t == static_cast<int>(WindowType::Settings))
            << t;
    EXPECT_EQ(ui->windowType, WindowType::Settings);
}

TEST(GameWindows, LevelButtonsLoadTheNextOrTheSameScene) {
    struct Case {
        int active;
        int next;
    };
    // Levels run 2, 3, 4, 5 and then alternate between 4 and 5; the tutorial goes on with 2.
    // The promotional build (6) and the combat test ground (7), the last scene of the list,
    // play again.
    const Case cases[] = {{1, 2}, {2, 3}, {4, 5}, {5, 4}, {6, 6}, {7, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.active);
        FlowWorld w;
        w.engine.CreateScene("Level", c.active);
        w.LoadPrefab("prefabs/level_flow.json");
        w.Frames(1);
        // A hidden window takes no taps.
        auto* next = w.scene()
                         .Find("Level/Canvas/Windows/WinWindow/NextLevelButton")
                         ->GetComponent<platform::Button>();
        EXPECT_FALSE(next->Click());
        Game_UI::Instance()->OpenWindow(WindowType::Win);
        w.scene()
            .Find("Level/Canvas/Windows/WinWindow/NextLevelButton")
            ->GetComponent<platform::Button>()
            ->Click();
        // No frame runs after the click, so the request stays pending and the world is still there
        // for the restart button, whose request then replaces it.
        EXPECT_EQ(w.engine.pendingSceneLoad(), c.next);
        Game_UI::Instance()->OpenWindow(WindowType::Lose);
        w.scene()
            .Find("Level/Canvas/Windows/LoseWindow/RestartButton")
            ->GetComponent<platform::Button>()
            ->Click();
        EXPECT_EQ(w.engine.pendingSceneLoad(), c.active);
    }
}
