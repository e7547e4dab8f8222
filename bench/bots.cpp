// Bot behaviour with navigation: N soldier bots on a 240 x 240 field with obstacles, half of
// them allied and walking at the other half, which stands and fights when they come into
// range: rifles fire pooled shots, the dead fall as ragdolls and drop coins. Measures the cost
// of one frame (physics, sensing, bot logic, the crowd, shots in flight) and the heap
// allocations per frame once the fight is on.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/RegisterTypes.h"
#include "game/base/BarracksBuilder.h"
#include "game/base/UnitFactory.h"
#include "game/flow/GameStateHandler.h"
#include "game/units/BaseBotAI.h"
#include "game/units/BotData.h"
#include "game/units/BotStateProvider.h"
#include "game/units/EnemyGroup.h"
#include "game/units/EnemyHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/SceneLoader.h"
#include "platform/data/TypeRegistry.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileStore.h"
#include "support/AllocationCounter.h"
#include "support/BenchMain.h"
#include "support/BenchWorld.h"

using namespace platform;

namespace {

// Coins an enemy soldier drops, as its data says.
int EnemyLootCount() {
    static AssetDatabase assets(TANK_ASSETS_DIR);
    std::string error;
    const auto* data = assets.Load<game::BotData>("data/units/soldier_enemy.json", &error);
    return data ? std::max(data->lootCount, 1) : 1;
}

struct Field : bench::BenchWorld {
    explicit Field(int bots) : BenchWorld(7, "Bots") {
        // The pools a fight takes from: shots, hits, coins and effects, as the levels declare them
        // (with no tank to fly to, coins lie where they fell: room for every coin the enemy
        // half can drop).
        Pool("Loot", "prefabs/loot/loot.json", bots / 2 * EnemyLootCount());
        Pool("Automat Projectile", "prefabs/projectiles/automat_bullet.json", bots / 2);
        Pool("Bullet Hit", "prefabs/projectiles/bullet_hit.json", bots / 2);
        Pool("Death Poof", "prefabs/effects/death_poof.json", bots / 2);
        Pool("Blood Splatter", "prefabs/effects/blood_splatter.json", bots / 2);
        Ground(240);
        ObstacleRow();
        const int half = bots / 2;
        const int cols = 20;
        for (int i = 0; i < bots; ++i) {
            bool ally = i < half;
            int k = ally ? i : i - half;
            auto o = loader.InstantiatePrefab(ally ? "prefabs/units/soldier_friend.json"
                                                   : "prefabs/units/soldier_enemy.json");
            float x = -100.0f + 10.0f * (k % cols);
            float z = (ally ? -110.0f : 40.0f) + 2.0f * (k / cols);
            o->transform().SetPosition({x, 0, z});
            GameObject* bot = scene->AddRoot(std::move(o));
            everyone.push_back(bot->GetComponent<game::BaseBotAI>());
            if (ally) allies.push_back(everyone.back());
        }
        engine.Tick(1.0f / 60);  // starts, builds the mesh
        for (size_t i = 0; i < allies.size(); ++i) {
            Vector3 p = allies[i]->transform()->position();
            allies[i]->ChangeDestinationTarget({p.x, 0, 80});
            allies[i]->ChangeState(game::CharacterStates::Move);
        }
        // The crowd gets going and the fronts meet (about 45 s of walking at 3.5 units/s).
        for (int i = 0; i < 60 * 40; ++i) engine.Tick(1.0f / 60);
    }

    // How the fight went, so a faster frame can be shown to play the same fight.
    int Dead() const {
        int dead = 0;
        for (const game::BaseBotAI* b : everyone) dead += b->HealthPoints() <= 0;
        return dead;
    }
    double HealthLeft() const {
        double sum = 0;
        for (const game::BaseBotAI* b : everyone) sum += std::max(0.0f, b->HealthPoints());
        return sum;
    }

    std::vector<game::BaseBotAI*> allies;
    std::vector<game::BaseBotAI*> everyone;
};

void BM_BotsFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    Field field(static_cast<int>(state.range(0)));
    uint64_t frames = 0;
    const int grownStart = field.scene->pools().GrownInPlay();
    uint64_t allocStart = bench::AllocationCount();
    for (auto _ : state) {
        field.engine.Tick(1.0f / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(bench::AllocationCount() - allocStart) / double(frames));
    // Objects a pool had to build while measured: a pool sized too small for the fight.
    state.counters["pool_grown"] = double(field.scene->pools().GrownInPlay() - grownStart);
    state.counters["bots"] = double(state.range(0));
    state.counters["dead"] = double(field.Dead());
    state.counters["health_left"] = field.HealthLeft();
}
BENCHMARK(BM_BotsFrame)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

// A real army: a base of built rifleman barracks (five places each) produces units that park,
// the game enters Attack and the army command sends them all against enemy groups of soldiers;
// the factories go on producing into the battle as places free. Barracks are built through their
// save files, as a restart finds them.
struct Base : bench::BenchWorld {
    explicit Base(int allies)
        : BenchWorld(7, "Base"),
          folder(std::filesystem::temp_directory_path() /
                 ("tank-bench-army-" + std::to_string(::getpid()))),
          files(MakeStore(folder)) {
        engine.Install<FileStore>(files.get());
        Pool("Loot", "prefabs/loot/loot.json", allies * EnemyLootCount());
        Pool("Automat Projectile", "prefabs/projectiles/automat_bullet.json", allies);
        Pool("Bullet Hit", "prefabs/projectiles/bullet_hit.json", allies / 2);
        Pool("Death Poof", "prefabs/effects/death_poof.json", allies / 2);
        Pool("Blood Splatter", "prefabs/effects/blood_splatter.json", allies / 2);
        // The living army and as many fallen, who lie 3 s before they go home to the pool.
        Pool("Rifleman", "prefabs/units/rifleman_friend.json", 2 * allies);
        Ground(240);
        auto services = std::make_unique<GameObject>("Services");
        services->AddComponent<game::GameStateHandler>();
        services->AddComponent<game::EnemyHandler>();
        services->AddComponent<game::BotStateProvider>();
        scene->AddRoot(std::move(services));
        // Enemy groups of ten soldiers in a band across the far side.
        const int enemies = allies;
        for (int g = 0; g < enemies / 10; ++g) {
            auto root = std::make_unique<GameObject>("Group" + std::to_string(g));
            root->SetActive(false);
            root->transform().SetPosition({-90.0f + 20.0f * (g % 10), 0, 50.0f + 8.0f * (g / 10)});
            root->AddComponent<game::EnemyGroup>();
            for (int i = 0; i < 10; ++i) {
                auto bot = loader.InstantiatePrefab("prefabs/units/soldier_enemy.json");
                bot->transform().SetLocalPosition({2.0f * (i % 5) - 4, 0, 2.0f * (i / 5)});
                bot->transform().SetLocalEulerAngles({0, 180, 0});
                root->AddChild(std::move(bot));
            }
            GameObject* live = scene->AddRoot(std::move(root));
            live->SetActive(true);
        }
        // One barrack per five allies, along the near side; the kind's record (shared by its
        // barracks) is upgraded to five places.
        files->Write("RiflemanBarrack.json",
                     R"({"maxLevel": 10, "level": 5, "subLevel": 0, "unitPosCount": 5,
                         "barrackLevel": 2, "meshLevel": 2, "wastedMoney": 0, "prise": 400,
                         "health": 100, "speed": 4.5, "range": 16})");
        const int barracks = allies / 5;
        for (int b = 0; b < barracks; ++b) {
            const std::string name = "Barrack" + std::to_string(b);
            files->Write(name + game::BarracksBuilder::kFileSuffix,
                         R"({"_prise": 0, "_barrackName": ")" + name +
                             game::BarracksBuilder::kFileSuffix + R"(", "isBuilded": true})");
            auto tree = loader.InstantiatePrefab("prefabs/base/barrack_rifleman.json");
            tree->GetComponentInChildren<game::BarracksBuilder>(true)->barrackName = name;
            tree->transform().SetPosition(
                {-100.0f + 12.0f * (b % 17), 0, -100.0f + 12.0f * (b / 17)});
            factories.push_back(tree->GetComponent<game::UnitFactory>());
            scene->AddRoot(std::move(tree));
        }
        engine.Tick(1.0f / 60);
        // Fill the parking: five units a barrack, one every 3 s from the first free check.
        for (int i = 0; i < 60 * 20; ++i) engine.Tick(1.0f / 60);
        parked = static_cast<int>(game::BotStateProvider::Instance()->BotsOnBase().size());
        game::GameStateHandler::Instance()->ChangeState(game::GameState::Attack);
        // The army crosses the field and meets the enemy.
        for (int i = 0; i < 60 * 32; ++i) engine.Tick(1.0f / 60);
    }
    ~Base() {
        engine.UnloadAll();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    static std::unique_ptr<FileStore> MakeStore(const std::filesystem::path& dir) {
        std::filesystem::create_directories(dir);
        return std::make_unique<FileStore>(*DataFolder::Open(dir));
    }
    int Produced() const {
        int n = 0;
        for (const game::UnitFactory* f : factories) n += f->Produced();
        return n;
    }

    std::filesystem::path folder;
    std::unique_ptr<FileStore> files;
    std::vector<game::UnitFactory*> factories;
    int parked = 0;
};

void BM_ArmyFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    Base base(static_cast<int>(state.range(0)));
    game::BotStateProvider* army = game::BotStateProvider::Instance();
    uint64_t frames = 0;
    const int grownStart = base.scene->pools().GrownInPlay();
    uint64_t allocStart = bench::AllocationCount();
    for (auto _ : state) {
        base.engine.Tick(1.0f / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(bench::AllocationCount() - allocStart) / double(frames));
    state.counters["pool_grown"] = double(base.scene->pools().GrownInPlay() - grownStart);
    state.counters["allies"] = double(state.range(0));
    state.counters["parked_at_attack"] = double(base.parked);
    state.counters["produced"] = double(base.Produced());
    state.counters["attacking"] = double(army->BotsInAttack().size());
    int enemiesLeft = 0;
    for (const game::EnemyGroup* g : game::EnemyHandler::Instance()->Groups())
        enemiesLeft += g->EnemyCount();
    state.counters["enemies_left"] = double(enemiesLeft);
}
BENCHMARK(BM_ArmyFrame)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv);
}
