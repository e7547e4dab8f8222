#include <gtest/gtest.h>

#include "game/flow/GameStateHandler.h"
#include "game/player/PlayerController.h"
#include "game/units/BaseBotAI.h"
#include "game/units/EnemyGroup.h"
#include "game/units/EnemyHandler.h"
#include "game/units/RegisterUnitsTypes.h"
#include "game/units/TutorEnemyGroup.h"
#include "platform/core/Log.h"
#include "support/CombatWorld.h"

using namespace game;
using namespace platform;
using testing_support::CombatWorld;

namespace {

// A level's flow, an enemy handler, a ground and the tank standing at the origin.
class Groups : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterUnitsTypes(TypeRegistry::Global());
        w.LoadPrefab("prefabs/level_flow.json");
        w.Make("Enemies")->AddComponent<EnemyHandler>();
        w.Ground(100);
        tank = w.LoadPrefab("prefabs/tank.json");
        ASSERT_TRUE(tank);
    }

    // A group at `at` with `bots` enemy soldiers in a row under it; `held` names members made
    // inactive before the group is created.
    template <class G = EnemyGroup>
    G* Group(const Vector3& at, int bots, std::initializer_list<int> held = {},
             bool active = true) {
        GameObject* root = w.Make("Group", nullptr, false);
        root->transform().SetPosition(at);
        G* group = root->AddComponent<G>();
        for (int i = 0; i < bots; ++i) {
            auto bot = w.loader.InstantiatePrefab("prefabs/units/soldier_enemy.json");
            bot->name = "Bot" + std::to_string(i);
            bot->transform().SetLocalPosition({2.0f * i - bots + 1.0f, 0, 0});
            for (int h : held)
                if (h == i) bot->SetActive(false);
            root->AddChild(std::move(bot));
        }
        root->SetActive(active);
        return group;
    }
    static BaseBotAI* Member(EnemyGroup* g, int i) {
        return g->gameObject()->transform().GetChild(i)->gameObject()->GetComponent<BaseBotAI>();
    }
    static void KillAll(EnemyGroup* g) {
        for (BaseBotAI* bot : g->enemies) bot->GetDamage(1000);
    }
    // Members whose model is shown.
    static int Shown(EnemyGroup* g) {
        int n = 0;
        for (BaseBotAI* bot : g->enemies) n += bot->mesh->activeSelf() ? 1 : 0;
        return n;
    }
    // The number of shown models after each of `frames` frames.
    std::vector<int> ShownPerFrame(EnemyGroup* g, int frames) {
        std::vector<int> out;
        for (int i = 0; i < frames; ++i) {
            w.Frames(1);
            out.push_back(Shown(g));
        }
        return out;
    }
    // A friendly combatant standing exactly at `at`, with no body to move it.
    BaseEntity* Friendly(const Vector3& at) {
        GameObject* o = w.Make("Friendly");
        o->transform().SetPosition(at);
        auto* e = o->AddComponent<BaseEntity>();
        e->type = EntityType::Friend;
        return e;
    }
    EnemyHandler* Handler() { return EnemyHandler::Instance(); }

    CombatWorld w;
    GameObject* tank = nullptr;
};

using Counts = std::vector<int>;

}  // namespace

TEST_F(Groups, MembersAreTheActiveBotsBelowInHierarchyOrderAndOnlyTheLivingCount) {
    EnemyGroup* g = Group({0, 0, 10}, 3, {1});
    ASSERT_EQ(g->enemies.size(), 2u);
    EXPECT_EQ(g->enemies[0], Member(g, 0));
    EXPECT_EQ(g->enemies[1], Member(g, 2));
    w.Frames(1);
    EXPECT_EQ(g->EnemyCount(), 2);
    g->enemies[1]->GetDamage(1000);
    EXPECT_EQ(g->EnemyCount(), 1);
}

TEST_F(Groups, TheLastLivingMembersDeathReportsTheGroupOnce) {
    EnemyGroup* g = Group({0, 0, 10}, 3);
    w.Frames(1);
    std::vector<EnemyGroup*> reports;
    g->AllEnemyDead.Subscribe([&](EnemyGroup* r) { reports.push_back(r); });
    g->enemies[0]->GetDamage(1000);
    g->enemies[2]->GetDamage(1000);
    EXPECT_TRUE(reports.empty());
    g->enemies[1]->GetDamage(1000);
    g->enemies[1]->GetDamage(1000);  // dead already
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], g);
    EXPECT_EQ(g->EnemyCount(), 0);
}

TEST_F(Groups, ModelsAreShownOrHiddenOneMemberPerFrame) {
    EnemyGroup* g = Group({0, 0, 10}, 3);
    ASSERT_EQ(Shown(g), 3);
    // No friendly combatant listed: the first cycle hides one member per frame, starting in the
    // frame the group starts, then rests a frame.
    EXPECT_EQ(ShownPerFrame(g, 4), (Counts{2, 1, 0, 0}));
    EXPECT_FLOAT_EQ(g->distance, 100);

    std::vector<BaseEntity*> units{Friendly({0, 0, 210}), Friendly({75, 0, 10})};
    g->SetUnits(&units);
    EXPECT_EQ(ShownPerFrame(g, 4), (Counts{1, 2, 3, 3}));
    EXPECT_FLOAT_EQ(g->distance, 75);  // the nearer of the two, exactly at the limit

    // Just beyond the limit the living hide again. The dead member is left shown and costs no
    // frame, so a cycle is two living members plus one: the next one starts three frames on.
    units[1]->transform()->SetPosition({75.01f, 0, 10});
    g->enemies[1]->GetDamage(1000);
    EXPECT_EQ(ShownPerFrame(g, 3), (Counts{2, 1, 1}));
    EXPECT_NEAR(g->distance, 75.01f, 1e-4);
    units[1]->transform()->SetPosition({75, 0, 10});
    EXPECT_EQ(ShownPerFrame(g, 3), (Counts{2, 3, 3}));
}

TEST_F(Groups, TutorialGroupsRegisterButNeverHide) {
    EnemyGroup* g = Group<TutorEnemyGroup>({0, 0, 10}, 2);
    w.Frames(10);
    EXPECT_EQ(Shown(g), 2);
    ASSERT_EQ(Handler()->Groups().size(), 1u);
    EXPECT_EQ(Handler()->Groups()[0], g);
}

TEST_F(Groups, ThePointerGoesToTheNearestGroupWithALivingMember) {
    EnemyGroup* a = Group({-20, 0, 0}, 1);
    EnemyGroup* b = Group({20, 0, 0}, 1);
    w.Frames(1);
    ASSERT_EQ(Handler()->Groups(), (std::vector<EnemyGroup*>{a, b}));
    EXPECT_EQ(Handler()->NearestEnemyPos(), a->gameObject());  // a tie: the first registered

    b->transform()->SetPosition({19.5f, 0, 0});
    EXPECT_EQ(Handler()->NearestEnemyPos(), b->gameObject());
    KillAll(b);  // the nearest, but cleared
    EXPECT_EQ(Handler()->NearestEnemyPos(), a->gameObject());
    KillAll(a);
    EXPECT_EQ(Handler()->NearestEnemyPos(), nullptr);
}

TEST_F(Groups, ClearingEveryGroupWinsTheLevelOnce) {
    LogCapture log;
    EnemyGroup* a = Group({-20, 0, 0}, 2);
    EnemyGroup* b = Group({20, 0, 0}, 1);
    w.Frames(1);
    int wins = 0;
    GameStateHandler::Instance()->OnWinned.Subscribe([&] { ++wins; });
    EXPECT_EQ(Handler()->BotsCount(), 2);

    KillAll(a);
    EXPECT_EQ(Handler()->BotsCount(), 1);
    EXPECT_EQ(GameStateHandler::Instance()->gameState(), GameState::Game);
    KillAll(b);
    EXPECT_EQ(GameStateHandler::Instance()->gameState(), GameState::Win);
    w.Frames(2);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(log.Count("All Enemy Dead !"), 1);
    EXPECT_EQ(Handler()->Groups().size(), 2u);  // cleared groups stay listed
}

TEST_F(Groups, AHeldBackGroupKeepsTheLevelGoingAndAnUnstartedOneCountsForNothing) {
    EnemyGroup* a = Group({-20, 0, 0}, 1);
    EnemyGroup* held = Group({20, 0, 0}, 1);
    Group({0, 0, 20}, 1, {}, false);  // inactive before its start: never registers
    w.Frames(1);
    held->gameObject()->SetActive(false);
    w.Frames(1);
    EXPECT_EQ(Handler()->Groups().size(), 2u);

    KillAll(a);
    EXPECT_EQ(GameStateHandler::Instance()->gameState(), GameState::Game);
    EXPECT_EQ(held->EnemyCount(), 1);
    held->gameObject()->SetActive(true);
    KillAll(held);
    EXPECT_EQ(GameStateHandler::Instance()->gameState(), GameState::Win);
}

TEST_F(Groups, AGroupWithoutBotsRegistersButNeverClears) {
    LogCapture log;
    EnemyGroup* a = Group({-20, 0, 0}, 1);
    EnemyGroup* empty = Group({20, 0, 0}, 0);
    w.Frames(1);
    EXPECT_TRUE(empty->enemies.empty());
    KillAll(a);
    EXPECT_EQ(Handler()->BotsCount(), 1);
    EXPECT_EQ(GameStateHandler::Instance()->gameState(), GameState::Game);
    EXPECT_EQ(log.Count("All Enemy Dead !"), 0);
}
