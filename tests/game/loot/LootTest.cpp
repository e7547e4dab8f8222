#include <gtest/gtest.h>

#include "game/flow/CoinWallet.h"
#include "game/flow/GameStateHandler.h"
#include "game/loot/CheatCoinArea.h"
#include "game/loot/Loot.h"
#include "game/loot/LootCollectionArea.h"
#include "game/loot/RegisterLootTypes.h"
#include "game/player/PlayerController.h"
#include "game/player/TouchInput.h"
#include "game/units/BaseBotAI.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Joystick.h"
#include "support/CombatWorld.h"

using namespace game;
using namespace platform;
using testing_support::CombatWorld;

namespace {

// A level's flow, a ground, the coin pool from the real prefab, and the tank at the origin
// carrying its collection area.
class Coins : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterLootTypes(TypeRegistry::Global());
        w.LoadPrefab("prefabs/level_flow.json");
        w.Ground(100);
        w.scene().pools().Declare(
            Loot::POOL_NAME,
            [this] { return w.loader.InstantiatePrefab("prefabs/loot/loot.json"); }, 0);
        tank = w.LoadPrefab("prefabs/tank.json");
        ASSERT_TRUE(tank);
        // The tank prefab carries its collection area.
        area = tank->Find("LootCollectionArea");
        ASSERT_NE(area, nullptr);
        w.Frames(1);
        ASSERT_EQ(LootCollectionArea::Instance(), area->GetComponent<LootCollectionArea>());
    }

    Loot* Drop(const Vector3& at) { return w.engine.TakeFromPool<Loot>(Loot::POOL_NAME, at); }
    GameObject* Marker(const Vector3& at) {
        GameObject* o = w.Make("Container");
        o->transform().SetPosition(at);
        return o;
    }
    int Balance() { return CoinWallet::Instance()->Coins(); }
    // Steps frames until `done` holds, at most `limit`; the frames it took.
    template <class F>
    int FramesUntil(F done, int limit = 600) {
        int n = 0;
        while (!done() && n < limit) {
            w.Frames(1);
            ++n;
        }
        return n;
    }
    int InPool() { return w.scene().pools().CountInactive(Loot::POOL_NAME); }

    CombatWorld w;
    GameObject* tank = nullptr;
    GameObject* area = nullptr;
};

}  // namespace

TEST_F(Coins, ACoinRestsThenTheFirstContactPullsItInAndItPaysOnArrival) {
    Loot* loot = Drop({3, 0.5f, 0});
    w.Seconds(Loot::kRestTime - 0.1f);  // lying inside the area all along
    EXPECT_FALSE(loot->IsPikedUp());
    EXPECT_FALSE(loot->CooldownIsEnded());

    FramesUntil([&] { return loot->IsPikedUp(); }, 30);
    ASSERT_TRUE(loot->IsPikedUp());
    EXPECT_EQ(Balance(), 0);  // credited at arrival, not at pick-up

    FramesUntil([&] { return !loot->gameObject()->activeSelf(); });
    EXPECT_EQ(Balance(), 1);
    EXPECT_EQ(w.prefs.GetInt("Coins", -1), 1);
    EXPECT_EQ(InPool(), 1);
    EXPECT_NEAR(glm::length(loot->transform()->position() - area->transform().position()), 0, 1e-4);
    EXPECT_FALSE(loot->IsPikedUp());
    EXPECT_FALSE(loot->CooldownIsEnded());
    EXPECT_EQ(loot->Progress(), 0);
}

TEST_F(Coins, ARestingOrFlyingCoinIgnoresFurtherCallsAndFlightsFollowTheContainer) {
    Loot* loot = Drop({0, 0.5f, 30});  // out of the tank's reach
    GameObject* first = Marker({10, 1, 30});
    GameObject* second = Marker({-10, 1, 30});
    loot->MoveToContainer(first);  // still resting
    EXPECT_FALSE(loot->IsPikedUp());

    w.Seconds(Loot::kRestTime + 0.1f);
    loot->MoveToContainer(first);
    Vector3 start = loot->StartPosition();
    w.Frames(2);
    loot->MoveToContainer(second);
    first->transform().SetPosition({10, 1, 40});  // the start point stays, the end moves along
    FramesUntil([&] { return !loot->gameObject()->activeSelf(); });
    EXPECT_EQ(loot->StartPosition(), start);
    EXPECT_NEAR(glm::length(loot->transform()->position() - Vector3(10, 1, 40)), 0, 1e-4);
    EXPECT_EQ(Balance(), 1);
}

TEST_F(Coins, AFlightThatStartsAtItsContainerEndsAtItsFirstStep) {
    Loot* loot = Drop({0, 0.5f, 30});
    w.Seconds(Loot::kRestTime + 0.1f);
    loot->MoveToContainer(Marker(loot->transform()->position()));
    EXPECT_TRUE(loot->gameObject()->activeSelf());
    w.Frames(1);
    EXPECT_FALSE(loot->gameObject()->activeSelf());
    EXPECT_EQ(Balance(), 1);
}

TEST_F(Coins, TheArcIsAngleHighAtMidFlightAndFlatAtBothEnds) {
    Loot* loot = Drop({0, 0.5f, 30});
    w.Seconds(Loot::kRestTime + 0.1f);
    // Frames of 1/16 s and a step of 8 per second over 10 units: half way at the first step,
    // there at the second.
    loot->angle = 3;
    loot->speed = 80;
    loot->transform()->SetPosition({0, 1, 30});
    loot->MoveToContainer(Marker({10, 1, 30}));
    w.engine.Tick(0.0625f);
    EXPECT_FLOAT_EQ(loot->Progress(), 0.5f);
    EXPECT_EQ(loot->transform()->position(), Vector3(5, 4, 30));
    w.engine.Tick(0.0625f);
    EXPECT_FALSE(loot->gameObject()->activeSelf());
    EXPECT_EQ(loot->transform()->position(), Vector3(10, 1, 30));
    EXPECT_FLOAT_EQ(loot->speed, 5);  // home, it is as it was made for its next use
}

// A coin taken again from its pool flies as a new one, however often it was used: the same
// flight takes the same frames the sixtieth time as the first.
TEST_F(Coins, AReusedCoinStartsAsNew) {
    Loot* loot = nullptr;
    GameObject* tank = Marker({0, 1, 38});
    std::vector<int> frames;
    for (int use = 0; use < 60; ++use) {
        Loot* again = Drop({0, 0.5f, 30});
        if (!loot) loot = again;
        ASSERT_EQ(again, loot);  // the pool hands back the last released
        EXPECT_FLOAT_EQ(again->speed, 5);
        EXPECT_FALSE(again->CooldownIsEnded());
        w.Seconds(Loot::kRestTime + 0.1f);
        loot->MoveToContainer(tank);
        frames.push_back(FramesUntil([&] { return !loot->gameObject()->activeSelf(); }));
    }
    EXPECT_GT(frames.front(), 10);  // 8 units from 5 units a second, speeding up
    EXPECT_EQ(frames.back(), frames.front());
}

TEST_F(Coins, EveryTakeThrowsTheCoinUpTheFirstOneToo) {
    for (int use = 0; use < 2; ++use) {
        SCOPED_TRACE(use);
        Loot* loot = Drop({0, 0.5f, 30});
        float highest = 0;
        for (int i = 0; i < 30; ++i) {
            w.Frames(1);
            highest = std::max(highest, loot->transform()->position().y);
        }
        // 5 units per second up: about 1.27 units above the start.
        EXPECT_GT(highest, 1.5f);
        w.Seconds(Loot::kRestTime);
        loot->MoveToContainer(Marker(loot->transform()->position()));
        w.Frames(1);
    }
    EXPECT_EQ(Balance(), 2);
}

TEST_F(Coins, AKilledEnemysLootFliesToTheTankAndPaysItsLootCount) {
    GameObject* enemy = w.LoadPrefab("prefabs/units/soldier_enemy.json");
    enemy->transform().SetPosition({0, 0, 20});
    auto* bot = enemy->GetComponent<BaseBotAI>();
    const_cast<BotData&>(bot->Data()).lootCount = 4;
    w.Frames(2);
    bot->GetDamage(1000);
    w.Seconds(2);
    // The coins are thrown about; the tank drives to where they lie.
    std::vector<Loot*> coins;
    Vector3 middle(0);
    for (const auto& root : w.scene().Roots())
        if (auto* loot = root->GetComponent<Loot>(); loot && root->activeSelf()) {
            coins.push_back(loot);
            middle += loot->transform()->position() / 4.0f;
        }
    ASSERT_EQ(coins.size(), 4u);
    EXPECT_EQ(Balance(), 0);
    tank->transform().SetPosition({middle.x, 0.8f, middle.z});
    w.Seconds(2);
    EXPECT_EQ(InPool(), w.scene().pools().CountAll(Loot::POOL_NAME));  // every coin back
    EXPECT_EQ(Balance(), 4);
    EXPECT_EQ(w.prefs.GetInt("Coins", -1), 4);
}

TEST_F(Coins, ACoinAsleepOnTheGroundIsCollectedWhenTheTankComes) {
    Loot* loot = Drop({0, 0.5f, 30});
    w.Seconds(5);
    ASSERT_TRUE(loot->Rb()->IsSleeping());
    tank->transform().SetPosition({0, 0.8f, 27});
    FramesUntil([&] { return !loot->gameObject()->activeSelf(); });
    EXPECT_EQ(Balance(), 1);
}

TEST_F(Coins, CoinsNeverBlockTheTank) {
    area->SetActive(false);
    std::vector<Loot*> pile;
    for (float z : {3.0f, 4.0f, 5.0f}) pile.push_back(Drop({0, 0.5f, z}));
    Loot* onTop = Drop({0, 2.5f, 0});
    w.Seconds(2);
    EXPECT_LT(onTop->transform()->position().y, 0.5f);  // fell through the tank to the ground
    std::vector<Vector3> lying;
    for (Loot* l : pile) lying.push_back(l->transform()->position());

    TouchInput::Instance()->Joystick()->Drag({0, 1});
    w.Seconds(2);
    EXPECT_GT(tank->transform().position().z, 6);
    for (size_t i = 0; i < pile.size(); ++i)
        EXPECT_NEAR(glm::length(pile[i]->transform()->position() - lying[i]), 0, 0.05f);
}

TEST_F(Coins, TheCheatPadPaysAThousandAtEveryEntryOfTheTankOnly) {
    GameObject* pad = w.LoadPrefab("prefabs/loot/cheat_coin_area.json");
    pad->transform().SetPosition({20, 0, 0});
    GameObject* ally = w.LoadPrefab("prefabs/units/soldier_friend.json");
    ally->transform().SetPosition({20, 0, 0});
    w.Frames(3);
    EXPECT_EQ(Balance(), 0);  // an ally standing on the pad
    ally->SetActive(false);
    for (int entry = 1; entry <= 2; ++entry) {
        tank->transform().SetPosition({20, 0.8f, 0});
        w.Seconds(0.5f);  // staying pays nothing more
        EXPECT_EQ(Balance(), 1000 * entry);
        tank->transform().SetPosition({0, 0.8f, 0});
        w.Frames(3);
    }
    EXPECT_EQ(w.prefs.GetInt("Coins", -1), 2000);
}

namespace {
// Names what entered its object's trigger.
struct EntryLog : Behaviour {
    std::vector<std::string> entered;
    void OnTriggerEnter(Collider& other) override { entered.push_back(other.gameObject()->name); }
};
}  // namespace

// The collection area hears coins and nothing else (not the tank it rides on, nor the soldiers
// round it), and a bot's sensing sphere hears no coins: the layer matrix keeps both off the
// trigger pass, as they could do nothing with them.
TEST_F(Coins, TheAreaHearsOnlyCoinsAndSensingSpheresNoCoins) {
    auto* areaLog = area->AddComponent<EntryLog>();
    GameObject* sensor = w.Trigger({0, 1, 6}, 4);
    auto* sensorLog = sensor->AddComponent<EntryLog>();
    GameObject* ally = w.LoadPrefab("prefabs/units/soldier_friend.json");
    ally->transform().SetPosition({-4, 0, 0});
    Loot* loot = Drop({0, 0.5f, 6});
    w.Frames(3);
    EXPECT_EQ(areaLog->entered, std::vector<std::string>{loot->gameObject()->name});
    EXPECT_TRUE(sensorLog->entered.empty());
}

// The level's end pays every coin still out, resting on the ground or on its way, and a coin
// that went home pays no more: a win, and the final defeat after the bonus-life offer.
class CoinsAtTheEnd : public Coins, public ::testing::WithParamInterface<bool> {};

TEST_P(CoinsAtTheEnd, TheLevelsEndPaysEveryCoinStillOut) {
    const bool win = GetParam();
    GameStateHandler* level = GameStateHandler::Instance();
    Drop({0, 0.5f, 30});  // resting, out of the tank's reach
    Loot* flying = Drop({0, 0.5f, 40});
    w.Seconds(Loot::kRestTime + 0.1f);
    flying->MoveToContainer(Marker({0, 1, 80}));
    w.Frames(2);
    ASSERT_TRUE(flying->IsPikedUp());
    const int before = Balance();
    if (!win) {  // the offer holds the flight where it is until the player declines
        level->ChangeState(GameState::Lose);
        w.Seconds(3);
        EXPECT_TRUE(flying->IsPikedUp());
    }
    if (win)
        level->ChangeState(GameState::Win);
    else
        level->GiveUp();
    EXPECT_EQ(Balance(), before + 2);
    EXPECT_EQ(InPool(), w.scene().pools().CountAll(Loot::POOL_NAME));
    w.Seconds(3);
    EXPECT_EQ(Balance(), before + 2);
}

INSTANTIATE_TEST_SUITE_P(Ends, CoinsAtTheEnd, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Win" : "FinalDefeat"; });
