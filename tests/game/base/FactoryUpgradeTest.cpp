#include <gtest/gtest.h>

#include "game/base/BarrackUpgrader.h"
#include "game/base/SupportMeshSwapper.h"
#include "game/base/UnitPosition.h"
#include "game/effects/StickmanMatSwapper.h"
#include "game/units/StatsHandler.h"
#include "game/units/StickmanUnit.h"
#include "game/units/TriggerArea.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "support/BaseRig.h"

using namespace game;
using platform::Vector3;
using testing_support::BaseRig;

namespace {

constexpr const char* kBuilt =
    R"({"_prise": 0, "_barrackName": "Rifleman_BarrackPrise.json", "isBuilded": true})";

// A rifleman barrack built earlier, standing at the origin, its upgrader started.
class Barracks : public ::testing::Test, public BaseRig {
protected:
    void SetUp() override {
        // Written before the barrack is created, because its builder reads the file while loading;
        // otherwise it would stand unbuilt and produce nothing.
        Write("Rifleman_BarrackPrise.json", kBuilt);
        barrack = Barrack();
        w.Frames(2);
        factory = Factory(barrack);
        parking = Parking(barrack);
        // An unchecked cast: the barrack created above must carry this upgrader type, or later
        // calls through the pointer are undefined.
        upgrader = static_cast<RiflemanBarrackUpgrader*>(Upgrader(barrack));
    }
    // Runs until `n` units have come out, or `seconds` have passed.
    void UntilProduced(int n, float seconds) {
        // Frames are counted at 60 a second. Running out of time isn't an error here, so callers
        // check Produced themselves.
        for (int i = 0; i < int(seconds * 60) && factory->Produced() < n; ++i) w.Frames(1);
    }
    void StartAttack() { GameStateHandler::Instance()->ChangeState(GameState::Attack); }
    Vector3 Place(int i) { return parking->Positions()[i]->transform()->position(); }
    // Stands the tank in the upgrade area until an upgrade completes (or 20 s pass), then
    // drives it away.
    void UpgradeOnce() {
        // The level is remembered to spot the change. Driving away afterwards matters, since one
        // visit buys one upgrade and the next call needs a new entry.
        int level = upgrader->BarrackStats().level;
        Park(upgrader->transform()->position() + Vector3{0, 0.8f, 0});
        for (int i = 0; i < 60 * 20 && upgrader->BarrackStats().level == level; ++i) w.Frames(1);
        Park({60, 0.8f, 60});
        w.Frames(3);
    }

    // Two units parked and killed by `kill`: their places are free at once and two more come
    // out; units sent into battle hold no place, so their deaths free nothing twice.
    void KillParkedAndProduceAgain(void (*kill)(BaseBotAI*)) {
        parking->SetMaxPos(2);
        UntilProduced(2, 10);
        ASSERT_EQ(Army()->BotsOnBase().size(), 2u);
        EXPECT_EQ(parking->PositionsCount(), 0);
        for (BaseBotAI* b : std::vector<BaseBotAI*>(Army()->BotsOnBase())) kill(b);
        EXPECT_TRUE(Army()->BotsOnBase().empty());
        EXPECT_EQ(parking->PositionsCount(), 2);
        UntilProduced(4, 10);
        EXPECT_EQ(factory->Produced(), 4);
        ASSERT_EQ(Army()->BotsOnBase().size(), 2u);
        EXPECT_NE(Army()->BotsOnBase()[0]->Destination(), Army()->BotsOnBase()[1]->Destination());
        StartAttack();
        for (BaseBotAI* b : std::vector<BaseBotAI*>(Army()->BotsInAttack())) kill(b);
        EXPECT_EQ(parking->PositionsCount(), 2);
    }

    platform::GameObject* barrack = nullptr;
    UnitFactory* factory = nullptr;
    UnitPositionHandler* parking = nullptr;
    RiflemanBarrackUpgrader* upgrader = nullptr;
};

}  // namespace

TEST_F(Barracks, ProductionFillsTheUnlockedPlacesThenWaitsForTheArmyToLeave) {
    parking->SetMaxPos(3);
    UntilProduced(3, 30);
    EXPECT_EQ(factory->Produced(), 3);
    w.Seconds(20);
    EXPECT_EQ(factory->Produced(), 3);  // every place taken
    EXPECT_EQ(Army()->BotsOnBase().size(), 3u);
    for (BaseBotAI* bot : Army()->BotsOnBase()) {
        EXPECT_EQ(bot->type, EntityType::Friend);
        EXPECT_EQ(bot->HealthPoints(), upgrader->BarrackStats().health);
    }
    StartAttack();
    EXPECT_TRUE(Army()->BotsOnBase().empty());
    // PositionsCount is the number of free places, so it returns to the full three when the army
    // leaves.
    EXPECT_EQ(parking->PositionsCount(), 3);
    UntilProduced(6, 30);
    EXPECT_EQ(factory->Produced(), 6);
    w.Seconds(10);
    EXPECT_EQ(factory->Produced(), 6);
}

// The first unit comes out one cooldown (3 s) after the barrack starts, the next one a cooldown
// later.
TEST_F(Barracks, TheFirstUnitComesOneCooldownAfterTheStart) {
    parking->SetMaxPos(3);
    w.Seconds(factory->cooldown - 0.1f);
    EXPECT_EQ(factory->Produced(), 0);
    w.Seconds(0.2f);
    EXPECT_EQ(factory->Produced(), 1);
    w.Seconds(factory->cooldown);
    EXPECT_EQ(factory->Produced(), 2);
}

TEST_F(Barracks, PlacesAreHandedOutNewestFirstAndAllFreedWhenTheArmyLeaves) {
    parking->SetMaxPos(3);
    UntilProduced(1, 10);
    ASSERT_EQ(Army()->BotsOnBase().size(), 1u);
    // Places are taken from the end of the list: with three unlocked, the first unit goes to index
    // 2.
    EXPECT_EQ(Army()->BotsOnBase()[0]->Destination(), Place(2));
    StartAttack();
    // The target is 4 because one unit was already produced and sent away; three more fill the
    // places again.
    UntilProduced(4, 30);
    const auto& parked = Army()->BotsOnBase();
    ASSERT_EQ(parked.size(), 3u);
    EXPECT_EQ(parked[0]->Destination(), Place(2));
    EXPECT_EQ(parked[1]->Destination(), Place(1));
    EXPECT_EQ(parked[2]->Destination(), Place(0));
}

TEST_F(Barracks, APlaceUnlockedWhileAllAreTakenLetsTheNextCycleProduceOneMore) {
    UntilProduced(1, 10);
    w.Seconds(8);
    ASSERT_EQ(factory->Produced(), 1);
    parking->AddPosition();
    UntilProduced(2, 10);
    EXPECT_EQ(factory->Produced(), 2);
    // Place 0 is still taken by the first unit, so the second gets the place just unlocked.
    EXPECT_EQ(Army()->BotsOnBase().back()->Destination(), Place(1));
}

TEST_F(Barracks, TakingAPlaceWithNoneFreeGivesTheOriginAndChangesNothing) {
    parking->SetMaxPos(1);
    parking->TakePosition();
    EXPECT_EQ(parking->PositionsCount(), 0);
    // The origin is a fallback value, not a place. The free count stays at 0 and must not become
    // negative, or places freed later would be miscounted.
    EXPECT_EQ(parking->TakePosition(), Vector3(0, 0, 0));
    EXPECT_EQ(parking->PositionsCount(), 0);
    EXPECT_EQ(parking->MaxPosCount(), 1);
}

TEST_F(Barracks, UpgradesUnlockPlacesUpToTheMostAndRaiseThePriceAndTheStats) {
    // rifleman_barrack.json: price 40, +25 % a time, health +20 %, five places at most.
    const BarrackStats first = upgrader->BarrackStats();
    EXPECT_EQ(first.prise, 40);
    EXPECT_EQ(first.unitPosCount, 1);
    int meshReports = 0;
    upgrader->OnMeshChanged.Subscribe([&](int) { ++meshReports; });
    struct Row {
        int prise, places, barrackLevel, meshLevel;
    };
    // Each row holds the values after one more upgrade. The price grows by a quarter with the
    // fraction dropped: 40 + 10 is 50, 50 + 12 is 62, 62 + 15 is 77. The places stop at 5 while
    // the price goes on rising.
    const Row rows[] = {{50, 2, 1, 1}, {62, 3, 2, 2},  {77, 4, 2, 2},
                        {96, 5, 2, 2}, {120, 5, 2, 2}, {150, 5, 2, 2}};
    float health = first.health;
    for (const Row& r : rows) {
        upgrader->Upgrade();
        // The raise compounds on the previous value and stays a float, so 70 becomes 84 and then
        // 100.8.
        health += health * 20 / 100;
        const BarrackStats s = upgrader->BarrackStats();
        SCOPED_TRACE(s.level);
        EXPECT_EQ(s.prise, r.prise);
        EXPECT_EQ(upgrader->Prise(), r.prise);
        EXPECT_EQ(s.unitPosCount, r.places);
        EXPECT_EQ(parking->MaxPosCount(), r.places);
        EXPECT_EQ(s.barrackLevel, r.barrackLevel);
        EXPECT_EQ(s.meshLevel, r.meshLevel);
        EXPECT_FLOAT_EQ(s.health, health);
        EXPECT_EQ(s.wastedMoney, 0);
    }
    // Six upgrades were made, but the mesh level moves only in the first two, so the later ones
    // must stay silent.
    EXPECT_EQ(meshReports, 2);
    EXPECT_TRUE(upgrader->barracks[2]->activeSelf());
    EXPECT_FALSE(upgrader->barracks[0]->activeSelf());
}

TEST_F(Barracks, AnUpgradeIsPaidInTheAreaOncePerVisitAndSurvivesARestart) {
    Coins(1000);
    Park(upgrader->transform()->position() + Vector3{0, 0.8f, 0});
    for (int i = 0; i < 60 * 20 && upgrader->BarrackStats().level == 1; ++i) w.Frames(1);
    EXPECT_EQ(upgrader->BarrackStats().level, 2);
    EXPECT_EQ(Wallet()->Coins(), 960);
    // Staying after the upgrade starts no second one.
    w.Seconds(5);
    EXPECT_EQ(upgrader->BarrackStats().level, 2);
    EXPECT_EQ(Wallet()->Coins(), 960);
    Park({60, 0.8f, 60});
    w.Frames(3);

    // Part of the next price (50) paid, then the level reloads.
    Coins(30);
    Park(upgrader->transform()->position() + Vector3{0, 0.8f, 0});
    w.Seconds(3);
    Park({60, 0.8f, 60});
    w.Frames(3);
    EXPECT_EQ(Wallet()->Coins(), 0);
    // What has been paid towards the next level is kept apart from its price: of 50, 30 is paid,
    // so Prise gives the 20 still due.
    EXPECT_EQ(upgrader->BarrackStats().wastedMoney, 30);
    EXPECT_EQ(upgrader->Prise(), 20);
    // Loading again must restore the part payment too; forgetting it would ask for the full 50.
    upgrader->Load();
    EXPECT_EQ(upgrader->Prise(), 20);
    EXPECT_EQ(upgrader->priseText->text, "20");
    Coins(20);
    UpgradeOnce();
    EXPECT_EQ(upgrader->BarrackStats().level, 3);
    EXPECT_EQ(Wallet()->Coins(), 0);
}

// A barrack's save is read from a file: values no game reaches (an edit, a damaged file) give
// the defaults instead of overflowing the price and level arithmetic, and a price near the top
// stops there.
TEST_F(Barracks, ASavedRecordOutOfRangeGivesTheDefaultsAndPricesStopAtTheirTop) {
    const std::string fields[] = {
        R"("level": 2147483647)", R"("prise": 2147483647)",
        R"("prise": -5)",         R"("wastedMoney": 90, "prise": 50)",
        R"("health": 1e30)",      R"("unitPosCount": -1)",
    };
    for (const std::string& f : fields) {
        SCOPED_TRACE(f);
        Write("RiflemanBarrack.json", "{\"level\": 3, \"prise\": 60, \"health\": 50, " + f + "}");
        platform::LogCapture log;
        upgrader->Load();
        EXPECT_EQ(upgrader->BarrackStats().level, 1);
        EXPECT_EQ(upgrader->BarrackStats().prise, 40);
        EXPECT_EQ(upgrader->Prise(), 40);
        bool said = false;
        for (const auto& l : log.Lines())
            said = said || l.find("out of range") != std::string::npos;
        EXPECT_TRUE(said);
    }
    Write("RiflemanBarrack.json", R"({"level": 3, "prise": 999999999, "health": 50})");
    upgrader->Load();
    upgrader->Upgrade();
    EXPECT_EQ(upgrader->BarrackStats().prise, BarrackStats::kMaxPrise);
    EXPECT_EQ(upgrader->BarrackStats().level, 4);
}

TEST_F(Barracks, AnUpgradeReloadsTheUnitsInTheFieldAndChangesTheirLook) {
    UntilProduced(1, 10);
    ASSERT_EQ(Army()->BotsOnBase().size(), 1u);
    BaseBotAI* unit = Army()->BotsOnBase()[0];
    auto* look = unit->GetComponent<SupportMeshSwapper>();
    ASSERT_TRUE(look);
    w.Frames(2);
    EXPECT_TRUE(look->meshes[0]->activeSelf());
    unit->GetDamage(30);
    EXPECT_FLOAT_EQ(unit->HealthPoints(), 40);
    ASSERT_TRUE(unit->Area() && unit->Area()->Sphere());
    const float range = unit->Area()->Sphere()->radius;
    EXPECT_FLOAT_EQ(range, upgrader->BarrackStats().range);
    Coins(1000);
    UpgradeOnce();
    ASSERT_EQ(upgrader->BarrackStats().level, 2);
    EXPECT_FLOAT_EQ(unit->HealthPoints(), 84);  // 70 + 20 %, and healed
    EXPECT_FLOAT_EQ(unit->Agent()->speed, 4.2f);
    // The rifleman barrack's range grows with its health: its units sense and shoot farther.
    EXPECT_FLOAT_EQ(unit->Area()->Sphere()->radius, range * 1.2f);
    EXPECT_TRUE(look->meshes[1]->activeSelf());
    EXPECT_FALSE(look->meshes[0]->activeSelf());
    // A unit produced later starts with the new values.
    parking->AddPosition();
    UntilProduced(2, 10);
    EXPECT_FLOAT_EQ(Army()->BotsOnBase().back()->HealthPoints(), 84);
}

// Units killed while parked (shot, or run over) free their places: the barrack goes on
// producing without waiting for an attack that has nobody to send.
TEST_F(Barracks, UnitsShotAtTheBaseFreeTheirPlacesAndProductionGoesOn) {
    KillParkedAndProduceAgain([](BaseBotAI* b) { b->GetDamage(1000); });
}

TEST_F(Barracks, UnitsRunOverAtTheBaseFreeTheirPlacesAndProductionGoesOn) {
    KillParkedAndProduceAgain([](BaseBotAI* b) { dynamic_cast<StickmanUnit*>(b)->GetSmash(); });
}

TEST_F(Barracks, AKilledUnitGoesBackToItsPoolAndComesOutWhole) {
    UntilProduced(1, 10);
    BaseBotAI* unit = Army()->BotsOnBase()[0];
    unit->GetDamage(1000);
    EXPECT_TRUE(Army()->BotsOnBase().empty());  // a dead bot is never sent
    w.Seconds(4);                               // it falls, then goes home
    EXPECT_FALSE(unit->gameObject()->activeSelf());
    // Its place was free at once: a new unit took it while it fell.
    ASSERT_EQ(factory->Produced(), 2);
    StartAttack();  // the place is free again
    UntilProduced(3, 10);
    ASSERT_EQ(Army()->BotsOnBase().size(), 1u);
    BaseBotAI* again = Army()->BotsOnBase()[0];
    EXPECT_EQ(again, unit);  // the same object, reused
    EXPECT_EQ(again->States(), CharacterStates::Move);
    EXPECT_FLOAT_EQ(again->HealthPoints(), 70);
    // It wears its side's colours again, not the dead look it fell in.
    auto* look = again->GetComponent<StickmanMatSwapper>();
    ASSERT_TRUE(look && look->standardMaterial);
    for (platform::MeshRenderer* r : look->meshRenderers) {
        ASSERT_TRUE(r);
        EXPECT_EQ(r->material, look->standardMaterial) << r->gameObject()->name;
    }
}
