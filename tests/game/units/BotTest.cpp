#include <gtest/gtest.h>

#include "game/flow/GameStatistic.h"
#include "game/flow/PauseManager.h"
#include "game/player/PlayerController.h"
#include "game/units/BaseBotAI.h"
#include "game/units/Tower.h"
#include "game/units/TriggerArea.h"
#include "platform/navigation/NavMeshAgent.h"
#include "support/CombatWorld.h"

using namespace game;
using namespace platform;
using testing_support::CombatWorld;

namespace {

class Bots : public ::testing::Test {
protected:
    // The level flow brings the singletons that the tests read, such as the pause manager and the
    // statistics. The Loot pool is declared with no objects in it, so the loot test counts from
    // zero.
    void SetUp() override {
        w.LoadPrefab("prefabs/level_flow.json");
        w.Ground(200);
        w.scene().pools().Declare(
            "Loot",
            [] {
                auto o = std::make_unique<GameObject>("Loot");
                o->layer = CombatWorld::kLoot;
                o->AddComponent<SphereCollider>()->radius = 0.3f;
                o->AddComponent<Rigidbody>();
                return o;
            },
            0);
    }
    // The name is replaced only when one is given. The prefab must load and carry a BaseRangeAI on
    // its root, since neither is checked here.
    BaseRangeAI* Bot(const char* prefab, const Vector3& at, const char* name = nullptr) {
        GameObject* o = w.LoadPrefab(prefab);
        if (name) o->name = name;
        o->transform().SetPosition(at);
        return o->GetComponent<BaseRangeAI>();
    }
    BaseRangeAI* Enemy(const Vector3& at) {
        return Bot("prefabs/units/soldier_enemy.json", at, "Enemy");
    }
    BaseRangeAI* Friend(const Vector3& at) {
        return Bot("prefabs/units/soldier_friend.json", at, "Friend");
    }

    CombatWorld w;
};

}  // namespace

TEST_F(Bots, SphereListsOnlyOpposingEntitiesAndDropsTheDeadAtOnce) {
    BaseRangeAI* enemy = Enemy({0, 0, 0});
    BaseRangeAI* near = Friend({0, 0, 5});
    BaseRangeAI* far = Friend({0, 0, 10});
    Enemy({3, 0, 0});  // same side: never listed
    GameObject* tank = w.LoadPrefab("prefabs/tank.json");
    tank->transform().SetPosition({0, 0.8f, -12});
    w.Frames(3);
    TriggerArea* area = enemy->Area();
    ASSERT_TRUE(area);
    // The two friends at 5 and 10 and the tank at 12 make three. The other enemy at 3 is the
    // nearest of all, so listing it would also spoil the position check below.
    EXPECT_EQ(area->targets.size(), 3u);
    for (BaseEntity* e : area->targets) EXPECT_NE(e->entityType(), EntityType::Enemy);
    EXPECT_EQ(area->NearestEnemyPos(), near->Target()->transform().position());

    // No frame is run between the hit and the checks, so the removal has to happen inside the
    // damage call and not at the next physics step.
    near->GetDamage(1000);  // dies inside the sphere: gone from the list at once
    EXPECT_EQ(area->targets.size(), 2u);
    EXPECT_EQ(area->NearestEnemyPos(), far->Target()->transform().position());
    EXPECT_EQ(near->States(), CharacterStates::Die);
}

TEST_F(Bots, EqualDistancesGoToTheEarlierEntryAndAnEmptySphereHasNoTarget) {
    BaseRangeAI* enemy = Enemy({0, 0, 0});
    w.Frames(3);
    EXPECT_FALSE(enemy->Area()->IsHasTarget());
    // An empty sphere answers with the origin, which could also be a real position, so callers
    // need IsHasTarget to tell the two apart.
    EXPECT_EQ(enemy->Area()->NearestEnemyPos(), Vector3(0));
    BaseRangeAI* first = Friend({6, 0, 0});
    // These frames let the first friend enter the sphere before the second exists, which fixes the
    // order of the list. Both stand 6 away, so only that order can decide.
    w.Frames(3);
    Friend({-6, 0, 0});
    w.Frames(3);
    ASSERT_EQ(enemy->Area()->targets.size(), 2u);
    EXPECT_EQ(enemy->Area()->NearestEnemyPos(), first->Target()->transform().position());
}

TEST_F(Bots, IdleAttackIdleAndTurningToTheNearest) {
    BaseRangeAI* enemy = Enemy({0, 0, 0});
    w.Frames(3);
    EXPECT_EQ(enemy->States(), CharacterStates::Idle);
    BaseRangeAI* target = Friend({10, 0, 0});
    w.Frames(3);
    EXPECT_EQ(enemy->States(), CharacterStates::Attack);
    w.Seconds(1);
    EXPECT_NEAR(enemy->transform()->eulerAngles().y, 90, 1.0f);  // faces +x
    target->transform()->SetPosition({40, 0, 0});                // out of the sphere
    // The agent is warped as well, so that it and the transform agree on the new place.
    target->GetComponent<NavMeshAgent>()->Warp({40, 0, 0});
    w.Frames(4);
    EXPECT_EQ(enemy->States(), CharacterStates::Idle);
    EXPECT_EQ(enemy->transform()->position(), Vector3(0));  // an enemy stays where it is
}

// Turning is what moves an attacking bot that stands: once it faces a target that stands too,
// it leaves its transform alone (its pose is not counted as moved), and turns again as soon as
// the target walks on.
TEST_F(Bots, AFacingBotLeavesItsPoseAloneUntilItsTargetMoves) {
    BaseRangeAI* enemy = Enemy({0, 0, 0});
    enemy->Agent()->SetEnabled(false);  // nothing but the aim moves it
    BaseRangeAI* target = Friend({10, 0, 0});
    target->Agent()->SetEnabled(false);
    // Time enough to finish the turn, so that the version read below belongs to a bot already
    // facing its target.
    w.Seconds(3);
    ASSERT_EQ(enemy->States(), CharacterStates::Attack);
    const Transform& t = *enemy->transform();
    EXPECT_NEAR(t.eulerAngles().y, 90, 0.01f);
    const uint64_t still = t.poseVersion();
    w.Frames(10);
    EXPECT_EQ(t.poseVersion(), still);

    target->transform()->SetPosition({0, 0, 10});
    w.Frames(1);
    // One frame is enough for the turn to begin. The full turn back to 0 degrees is checked after
    // three more seconds.
    EXPECT_NE(t.poseVersion(), still);
    w.Seconds(3);
    EXPECT_NEAR(t.eulerAngles().y, 0, 0.01f);
}

TEST_F(Bots, DeathIsFinalAndExactlyZeroKills) {
    BaseRangeAI* bot = Enemy({0, 0, 0});
    w.Frames(2);
    int died = 0;
    bot->OnBotDied.Subscribe([&](BaseBotAI*) { ++died; });
    // Leaves exactly 1 point, on which the bot lives on as before. The next hit of 1 brings it to
    // zero, and that already kills.
    bot->GetDamage(static_cast<int>(bot->HealthPoints()) - 1);
    EXPECT_EQ(bot->States(), CharacterStates::Idle);
    bot->GetDamage(1);
    EXPECT_EQ(bot->States(), CharacterStates::Die);
    // None of these calls may bring the bot back, and the further hit must not raise OnBotDied a
    // second time.
    bot->ChangeState(CharacterStates::Move);
    bot->SetPause(true);
    bot->SetPause(false);
    bot->GetDamage(10);
    EXPECT_EQ(bot->States(), CharacterStates::Die);
    EXPECT_EQ(died, 1);
}

// A pause holds a walking unit where it stands, whatever is asked of it meanwhile, and when the
// pause ends it walks on to where it was going (a unit on its way to its parking place).
TEST_F(Bots, APauseHoldsAWalkerAndItWalksOnAfter) {
    BaseRangeAI* walker = Friend({0, 0, 0});
    w.Frames(2);
    walker->ChangeDestinationTarget({0, 0, 12});
    walker->ChangeState(CharacterStates::Move);
    w.Seconds(0.5f);
    PauseManager::Instance()->SetPause(true);
    PauseManager::Instance()->SetPause(true);  // the same flag twice keeps what the first kept
    EXPECT_EQ(walker->States(), CharacterStates::Pause);
    w.Seconds(1);  // it brakes to a stand
    const Vector3 held = walker->transform()->position();
    ASSERT_GT(held.z, 0.1f);
    walker->ChangeState(CharacterStates::Move);  // the army asks again while paused
    w.Seconds(3);
    EXPECT_EQ(walker->States(), CharacterStates::Pause);
    EXPECT_LT(Distance(walker->transform()->position(), held), 0.05f);
    PauseManager::Instance()->SetPause(false);
    EXPECT_EQ(walker->States(), CharacterStates::Move);
    w.Seconds(8);
    EXPECT_EQ(walker->States(), CharacterStates::Idle);
    EXPECT_LT(Distance(walker->transform()->position(), {0, 0, 12}), 1.0f);
}

TEST_F(Bots, AWalkerIdlesWithinItsStoppingDistance) {
    BaseRangeAI* walker = Friend({0, 0, 0});
    w.Frames(2);
    // The 0.6 to go is less than 0.65, so the walk ends on its first frame. The later walk to 12
    // may stop short by the same 0.65, hence the tolerance of 0.7.
    walker->ChangeDestinationTarget({0, 0, 0.6f});  // within 0.5 + 0.15
    walker->ChangeState(CharacterStates::Move);
    w.Frames(1);
    EXPECT_EQ(walker->States(), CharacterStates::Idle);
    walker->ChangeDestinationTarget({0, 0, 12});
    walker->ChangeState(CharacterStates::Move);
    w.Seconds(6);
    EXPECT_EQ(walker->States(), CharacterStates::Idle);
    EXPECT_NEAR(walker->transform()->position().z, 12, 0.7f);
}

TEST_F(Bots, DeadBotsDropTheirLootOneEveryTenthOfASecond) {
    BaseRangeAI* bot = Enemy({0, 0, 0});
    w.Frames(2);
    const_cast<BotData*>(&bot->Data())->lootCount = 3;
    bot->GetDamage(1000);
    // Coins out of the pool (it holds the bot's loot from its start on).
    auto out = [this] {
        return w.scene().pools().CountAll("Loot") - w.scene().pools().CountInactive("Loot");
    };
    EXPECT_EQ(out(), 1);
    w.Seconds(0.1f);
    EXPECT_EQ(out(), 2);
    w.Seconds(0.1f);
    EXPECT_EQ(out(), 3);
    w.Seconds(0.5f);
    EXPECT_EQ(out(), 3);
    const_cast<BotData*>(&bot->Data())->lootCount = 1;
}

namespace {
// A tower with two loose pieces and a bot on top.
Tower* BuildTower(CombatWorld& w, BaseBotAI* bot, int health, float x = 0) {
    auto* data = new TowerData();  // owned by the test's leak-free lifetime below
    data->healthPoints = health;
    // Owns the data of each tower built, because the tower holds just a raw pointer. Being static,
    // the list outlasts the towers and the tests.
    static std::vector<std::unique_ptr<TowerData>> keep;
    keep.emplace_back(data);
    // Stays inactive until its data, bot and pieces are set, so the tower never starts half built.
    GameObject* t = w.Make("Tower", nullptr, false);
    t->transform().SetPosition({x, 0, 0});
    t->AddComponent<BoxCollider>()->size = {3, 6, 3};
    auto* tower = t->AddComponent<Tower>();
    tower->towerData = data;
    tower->bot = bot;
    for (int i = 0; i < 2; ++i) {
        GameObject* piece = w.Make("Piece", t);
        piece->layer = 6;
        piece->transform().SetLocalPosition(
            {0, 4.0f + 3.5f * i, 0});  // held in the air while intact
        auto* mesh = piece->AddComponent<MeshCollider>();
        mesh->size = {3, 3, 3};
        // Both lists are filled in the same order, so one index means the same piece in each.
        tower->meshes.push_back(mesh);
        tower->rbs.push_back(piece->AddComponent<Rigidbody>());
    }
    t->SetActive(true);
    return tower;
}
}  // namespace

TEST_F(Bots, TowersBreakApartStrikeTheirBotAndCount) {
    struct Case {
        const char* name;
        int damage;
        bool smash;
        bool breaks;
    };
    // The towers have 300 health: a hit of 300 leaves zero and breaks one, a hit of 299 leaves 1
    // and does not. A smash breaks the tower without any damage figure.
    const Case cases[] = {{"exactly zero", 300, false, true},
                          {"one left", 299, false, false},
                          {"smash", 0, true, true}};
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        x += 40;  // each tower on its own patch of ground
        BaseRangeAI* bot = Enemy({x, 6, 0});
        Tower* tower = BuildTower(w, bot, 300, x);
        w.Frames(2);
        // Read after the tower has settled for two frames but before the blow, so a later drop of
        // more than 0.5 means that the piece was let go.
        Vector3 pieceStart = tower->rbs[0]->transform()->position();
        if (c.smash)
            tower->GetSmash();
        else
            tower->GetDamage(c.damage);
        w.Seconds(1);
        EXPECT_EQ(tower->IsBroken(), c.breaks);
        EXPECT_EQ(bot->States() == CharacterStates::Die, c.breaks);
        bool fell = tower->rbs[0]->transform()->position().y < pieceStart.y - 0.5f;
        EXPECT_EQ(fell, c.breaks);
        EXPECT_EQ(tower->GetComponent<BoxCollider>()->enabled(), !c.breaks);
    }
    // Two of the three cases break their tower, and the one left standing is not counted.
    EXPECT_EQ(GameStatistic::Instance()->towerDied, 2);
}

TEST_F(Bots, ABotWithMoreThanAThousandHealthSurvivesItsTower) {
    BaseRangeAI* bot = Enemy({0, 6, 0});
    w.Frames(2);
    // Negative damage adds health. The bot is still idle after the smash, so a falling tower hurts
    // its bot by a limited amount and does not simply set it to Die.
    bot->GetDamage(-2000);  // a very tough bot
    Tower* tower = BuildTower(w, bot, 10);
    w.Frames(2);
    tower->GetSmash();
    EXPECT_EQ(bot->States(), CharacterStates::Idle);
    EXPECT_FALSE(bot->Area()->IsHasTarget());  // towers are never listed, nor aimed at
}
