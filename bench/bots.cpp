// Bot behaviour with navigation: N soldier bots on a 240 x 240 field with obstacles, half of
// them allied and walking at the other half, which stands and fights when they come into
// range: rifles fire pooled shots, the dead fall as ragdolls and drop coins. Measures the cost
// of one frame (physics, sensing, bot logic, the crowd, shots in flight) and the heap
// allocations per frame once the fight is on.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/RegisterTypes.h"
#include "game/flow/Analytics.h"
#include "game/units/BaseBotAI.h"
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
#include "support/AllocationCounter.h"
#include "support/BenchWorld.h"

using namespace platform;

namespace {

struct Field : bench::BenchWorld {
    explicit Field(int bots) : BenchWorld(7, "Bots") {
        // The pools a fight takes from: shots, hits, coins and effects, as the levels declare them.
        Pool("Loot", "prefabs/loot/loot.json", bots / 2);
        Pool("Automat Projectile", "prefabs/projectiles/automat_bullet.json", bots / 2);
        Pool("Bullet Hit", "prefabs/projectiles/bullet_hit.json", bots / 2);
        Pool("Death Poof", "prefabs/effects/death_poof.json", bots / 2);
        Pool("Blood Splatter", "prefabs/effects/blood_splatter.json", bots / 2);
        Ground(240);
        for (int i = 0; i < 12; ++i) {
            auto block = loader.InstantiatePrefab("prefabs/obstacle_block.json");
            block->transform().SetPosition({-90.0f + 16.0f * i, 0, (i % 2 ? 20.0f : -20.0f)});
            scene->AddRoot(std::move(block));
        }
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
    game::Analytics::Reset();
    Field field(static_cast<int>(state.range(0)));
    uint64_t frames = 0;
    uint64_t allocStart = bench::AllocationCount();
    for (auto _ : state) {
        field.engine.Tick(1.0f / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(bench::AllocationCount() - allocStart) / double(frames));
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

}  // namespace

BENCHMARK_MAIN();
