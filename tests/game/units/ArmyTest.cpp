#include <gtest/gtest.h>

#include "game/units/StartBattleArea.h"
#include "game/units/SupportDispay.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/BaseRig.h"

using namespace game;
using platform::Vector3;
using testing_support::BaseRig;

namespace {

// The battle pad at the origin with its slider and the survivor label; allied riflemen are put
// down by hand and handed to the army as a factory would.
class Army : public ::testing::Test, public BaseRig {
protected:
    // The pad gets its slider and canvas group while its tree is still outside the scene, so they
    // are in place before its first frame. The raw pad pointer stays valid after the move because
    // the scene takes over the same object.
    void SetUp() override {
        platform::GameObject* hud = w.LoadPrefab("prefabs/base/battle_hud.json");
        auto padTree = w.loader.InstantiatePrefab("prefabs/base/battle_pad.json");
        pad = padTree->GetComponent<StartBattleArea>();
        pad->slider =
            hud->transform().Find("BattleSlider")->gameObject()->GetComponent<platform::Slider>();
        pad->sliderGroup = pad->slider->GetComponent<platform::CanvasGroup>();
        w.scene().AddRoot(std::move(padTree));
        label = hud->transform().Find("AliveCount")->gameObject()->GetComponent<platform::Text>();
        w.Frames(2);
    }
    // Places a bot and registers it with the command, which makes it count as waiting on the base.
    // The tank is moved by Park, a different helper.
    BaseBotAI* Parked(const Vector3& at) {
        BaseBotAI* bot =
            w.LoadPrefab("prefabs/units/rifleman_friend.json")->GetComponent<BaseBotAI>();
        bot->transform()->SetPosition(at);
        Command()->AddBotToList(bot);
        return bot;
    }
    BotStateProvider* Command() { return BotStateProvider::Instance(); }
    // The root starts inactive so that the soldiers are already its children when the group wakes.
    // They stand 3 apart along x from the root: three soldiers would be at 0, 3 and 6.
    EnemyGroup* Group(const Vector3& at, int soldiers) {
        platform::GameObject* root = w.Make("Group", nullptr, false);
        root->transform().SetPosition(at);
        auto* g = root->AddComponent<EnemyGroup>();
        for (int i = 0; i < soldiers; ++i) {
            auto bot = w.loader.InstantiatePrefab("prefabs/units/soldier_enemy.json");
            bot->transform().SetLocalPosition({3.0f * i, 0, 0});
            root->AddChild(std::move(bot));
        }
        root->SetActive(true);
        return g;
    }
    GameState State() { return GameStateHandler::Instance()->gameState(); }
    // Puts the tank on the pad and keeps it there for `seconds`.
    void OnPad(float seconds) {
        Park({0, 0.8f, 0});
        w.Seconds(seconds);
    }
    void OffPad() {
        Park({60, 0.8f, 60});
        // A few frames let the pad notice that the tank has left, since the next entry counts only
        // after an exit.
        w.Frames(3);
    }

    StartBattleArea* pad = nullptr;
    platform::Text* label = nullptr;
    int emptied = 0;
};

}  // namespace

TEST_F(Army, ThePadIgnoresTheTankWithNoParkedBotUntilItComesBack) {
    OnPad(2);
    EXPECT_FALSE(pad->PlayerInArea());
    EXPECT_EQ(State(), GameState::Game);
    Parked({20, 0, -20});
    w.Seconds(2);  // already on the pad: nothing until it enters again
    EXPECT_EQ(State(), GameState::Game);
    OffPad();
    OnPad(2);
    EXPECT_EQ(State(), GameState::Attack);
    EXPECT_TRUE(pad->BotsInAttack());
    EXPECT_TRUE(pad->attackState->activeSelf());
    EXPECT_FALSE(pad->waitState->activeSelf());
    EXPECT_EQ(label->text, "1 ALIVE");
}

// The pad's sign says what the pad does and how many units wait; while the army fights, that
// it is out.
TEST_F(Army, ThePadsSignCountsTheParkedUnits) {
    auto sign = [&] {
        return pad->transform()->Find("Label")->gameObject()->GetComponent<platform::Text>()->text;
    };
    EXPECT_EQ(sign(), "ARMY PAD: BUILD A BARRACK");
    Parked({20, 0, -20});
    Parked({22, 0, -20});
    w.Seconds(0.6f);
    EXPECT_EQ(sign(), "SEND ARMY: 2 READY");
    OnPad(2);
    ASSERT_EQ(State(), GameState::Attack);
    w.Seconds(0.6f);
    EXPECT_EQ(sign(), "ARMY IN BATTLE");
}

TEST_F(Army, LeavingBeforeTheSliderIsFullHidesItAndTheNextEntryStartsFromNothing) {
    Parked({20, 0, -20});
    Park({0, 0.8f, 0});
    // Long enough to show some fill, too short to start the battle.
    w.Frames(10);
    EXPECT_EQ(pad->sliderGroup->alpha, 1);
    EXPECT_GT(pad->slider->value(), 0);
    // The pad's own fill on the ground keeps up with the slider, and empties with it.
    ASSERT_TRUE(pad->padFill);
    EXPECT_FLOAT_EQ(pad->padFill->Share(), pad->slider->value() / StartBattleArea::kFull);
    OffPad();
    EXPECT_EQ(pad->sliderGroup->alpha, 0);
    EXPECT_EQ(pad->padFill->Share(), 0);
    EXPECT_EQ(State(), GameState::Game);
    Park({0, 0.8f, 0});
    w.Frames(3);
    // Three frames after coming back the value is still near zero, so the earlier progress was
    // dropped and not resumed.
    EXPECT_LT(pad->slider->value(), 0.05f);
    w.Seconds(1);
    EXPECT_EQ(State(), GameState::Attack);
}

TEST_F(Army, TheWholeArmyGoesToTheGroupNearestItsFirstBot) {
    EnemyGroup* nearFirst = Group({-40, 0, 40}, 1);
    EnemyGroup* nearSecond = Group({40, 0, 40}, 1);
    w.Frames(2);
    // The first bot is about 41 from the left group and 81 from the right one. The second bot has
    // the mirrored distances, so it would go right if each bot chose for itself.
    BaseBotAI* first = Parked({-30, 0, 0});
    BaseBotAI* second = Parked({30, 0, 0});
    OnPad(1.5f);
    ASSERT_EQ(State(), GameState::Attack);
    const Vector3 goal = nearFirst->transform()->position();
    EXPECT_EQ(first->Destination(), goal);
    EXPECT_EQ(second->Destination(), goal);
    EXPECT_NE(second->Destination(), nearSecond->transform()->position());
    EXPECT_EQ(Command()->Units().size(), 3u);  // the tank and both bots
}

TEST_F(Army, EveryPeriodTheArmyIsSentOnAndIdleMembersWakeUp) {
    EnemyGroup* g = Group({0, 0, 80}, 1);
    w.Frames(2);
    BaseBotAI* bot = Parked({10, 0, 0});
    OnPad(1.5f);
    ASSERT_EQ(State(), GameState::Attack);
    bot->ChangeState(CharacterStates::Idle);  // as after a pause
    // Long enough for the army to be sent on at least once. The group is 80 away, so the bot is
    // still walking when its state is read.
    w.Seconds(1.6f);
    EXPECT_EQ(bot->States(), CharacterStates::Move);
    EXPECT_EQ(bot->Destination(), g->transform()->position());
}

TEST_F(Army, TheLastAttackersDeathFreesThePadForANewBattle) {
    Group({0, 0, 80}, 1);
    w.Frames(2);
    BaseBotAI* a = Parked({10, 0, 0});
    BaseBotAI* b = Parked({12, 0, 0});
    // Counted by the fixture: the army outlives this body, and the last attacker leaves it
    // again when the scene unloads.
    Command()->OnAllSupportsDead.Subscribe([this] { ++emptied; });
    OnPad(1.5f);
    OffPad();
    ASSERT_TRUE(pad->BotsInAttack());
    EXPECT_EQ(label->text, "2 ALIVE");
    BaseBotAI* waiting = Parked({14, 0, 0});  // produced while the army is out
    OnPad(1.5f);
    EXPECT_TRUE(pad->BotsInAttack());  // the army is out: no second battle
    EXPECT_EQ(Command()->BotsOnBase().size(), 1u);
    OffPad();
    a->GetDamage(1000);
    EXPECT_EQ(label->text, "1 ALIVE");
    b->GetDamage(1000);
    EXPECT_EQ(label->text, "0 ALIVE");
    EXPECT_EQ(emptied, 1);
    EXPECT_FALSE(pad->BotsInAttack());
    EXPECT_TRUE(pad->waitState->activeSelf());
    GameStateHandler::Instance()->ChangeState(GameState::Game);
    OnPad(1.5f);
    EXPECT_TRUE(pad->BotsInAttack());
    ASSERT_EQ(Command()->BotsInAttack().size(), 1u);
    EXPECT_EQ(Command()->BotsInAttack()[0], waiting);
}

TEST_F(Army, ABotKilledWhileParkedIsNeverSentAndCannotHoldThePad) {
    Group({0, 0, 80}, 1);
    w.Frames(2);
    BaseBotAI* doomed = Parked({10, 0, 0});
    BaseBotAI* other = Parked({12, 0, 0});
    // Killed before the tank enters, so the command has to drop it from the parked list for the
    // battle to start with one bot.
    doomed->GetDamage(1000);
    EXPECT_EQ(Command()->BotsOnBase().size(), 1u);
    OnPad(1.5f);
    ASSERT_EQ(Command()->BotsInAttack().size(), 1u);
    other->GetDamage(1000);
    EXPECT_FALSE(pad->BotsInAttack());
    // A bot leaving the field without dying (back to its pool, a scene change) leaves too.
    OffPad();
    GameStateHandler::Instance()->ChangeState(GameState::Game);
    BaseBotAI* gone = Parked({14, 0, 0});
    OnPad(1.5f);
    ASSERT_TRUE(pad->BotsInAttack());
    // No damage is dealt here: deactivating the last attacker must empty the attack list and free
    // the pad just as a death does.
    gone->gameObject()->SetActive(false);
    EXPECT_TRUE(Command()->BotsInAttack().empty());
    EXPECT_FALSE(pad->BotsInAttack());
    EXPECT_EQ(Command()->Units().size(), 1u);  // the tank
}

TEST_F(Army, TheClosestGroupWithNoArmyIsMeasuredFromTheAskingBot) {
    EnemyGroup* left = Group({-30, 0, 0}, 1);
    EnemyGroup* right = Group({30, 0, 0}, 1);
    w.Frames(2);
    // Without an army and without an asking bot there is no place to measure from, so the result
    // is null.
    EXPECT_EQ(Command()->GetClosestEnemyGroup(), nullptr);
    // At x = 25 the right group is 5 away and the left one 55. Once the right group's soldiers are
    // dead, the far left group is the answer.
    BaseBotAI* bot = Parked({25, 0, 0});
    EXPECT_EQ(Command()->GetClosestEnemyGroup(bot->gameObject()), right->gameObject());
    for (BaseBotAI* e : right->enemies) e->GetDamage(1000);
    EXPECT_EQ(Command()->GetClosestEnemyGroup(bot->gameObject()), left->gameObject());
}

TEST(ArmyWin, ALevelWithoutAnyGroupIsWonAtTheFirstCheck) {
    testing_support::CombatWorld w;
    w.LoadPrefab("prefabs/level_flow.json");
    w.Make("Army")->AddComponent<BotStateProvider>();
    w.Seconds(1.4f);
    EXPECT_EQ(GameStateHandler::Instance()->gameState(), GameState::Game);
    w.Seconds(0.2f);
    EXPECT_EQ(GameStateHandler::Instance()->gameState(), GameState::Win);
}
