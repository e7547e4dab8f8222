// Steady fire: the tank prefab in a ring of N armed enemy soldiers, both sides unkillable, so
// the turret, the gun cycle, the bots' rifles and every projectile run without end. Measures
// the cost of one frame and the heap allocations per frame once the pools have grown to what
// the fight needs (target: none).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/RegisterTypes.h"
#include "game/combat/Projectile.h"
#include "game/flow/PauseManager.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerData.h"
#include "game/units/BaseBotAI.h"
#include "game/units/BotData.h"
#include "game/units/RocketLauncher.h"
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
#include "platform/render/ParticleSystem.h"
#include "support/AllocationCounter.h"
#include "support/BenchMain.h"
#include "support/BenchWorld.h"

using namespace platform;

namespace {

// Builds a small battle on top of the bench world and steps it at 60 frames a second, timing
// single frames and counting the heap allocations they make. The constructor declares the pools,
// adds the units with their raised health and plays 20 seconds, so pool growth falls outside the
// measurement. Each benchmark then reads the allocation count just before and just after its timed
// loop. Projectile collisions feed a shared counter, from which the rate of fire is worked out.
struct Fight : bench::BenchWorld {
    explicit Fight(int enemies) : BenchWorld(3, "Fight") {
        Ground(120);
        auto services = std::make_unique<GameObject>("Services");
        services->AddComponent<game::PauseManager>();
        scene->AddRoot(std::move(services));

        // Subscribes while the object is being built, so a pooled projectile gets the handler once
        // rather than at every shot. The prefab must carry a Projectile, as the pointer is used
        // unchecked.
        auto prefab = [this](const char* path) {
            return [this, path] {
                auto o = loader.InstantiatePrefab(path);
                o->GetComponent<game::Projectile>()->OnProjectileCollided.Subscribe(
                    [this](game::Projectile*) { ++explosions; });
                return o;
            };
        };
        scene->pools().Declare("Tank Shell", prefab("prefabs/projectiles/tank_shell.json"), 8);
        scene->pools().Declare("Automat Projectile",
                               prefab("prefabs/projectiles/automat_bullet.json"), 32);
        scene->pools().Declare("Rocket", prefab("prefabs/projectiles/rocket.json"), 4);
        // Hit effects go home by themselves (their ParticleHandler) when their particles stop.
        Pool("Shell Hit", "prefabs/projectiles/shell_hit.json", 16);
        // Effects have no collision to count, so they take the plain pool helper.
        Pool("Bullet Hit", "prefabs/projectiles/bullet_hit.json", 16);
        Pool("Rocket Hit", "prefabs/projectiles/rocket_hit.json", 16);

        std::string error;
        // Copied by value, so the raised health stays in this fight and leaves the loaded asset as
        // it was.
        tankData = *assets.Load<game::PlayerData>("data/player/tank.json", &error);
        tankData.healthPoint = 1 << 30;
        soldierData = *assets.Load<game::BotData>("data/units/soldier_enemy.json", &error);
        soldierData.healthPoints = 1e9f;

        auto tank = loader.InstantiatePrefab("prefabs/tank.json");
        // The tank keeps a pointer to the member, not a copy, and gets it before it joins the
        // scene.
        tank->GetComponent<game::PlayerController>()->playerData = &tankData;
        scene->AddRoot(std::move(tank));
        for (int i = 0; i < enemies; ++i) {
            auto o =
                loader.InstantiatePrefab("prefabs/units/soldier_enemy.json");  // rifle included
            o->GetComponent<game::BaseRangeAI>()->botData = &soldierData;
            // With 40 enemies, number 10 stands a quarter turn round at radius 10 + 1.2 * 2 =
            // 12.4, so at about (12.4, 0, 0). With none the loop is skipped and nothing is divided
            // by zero.
            float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(enemies);
            float r = 10.0f + 1.2f * static_cast<float>(i % 4);  // all within their sensing
            o->transform().SetPosition({r * std::sin(a), 0, r * std::cos(a)});
            scene->AddRoot(std::move(o));
        }
        // Long enough for every pool to reach the size the fight needs.
        for (int i = 0; i < 60 * 20; ++i) engine.Tick(1.0f / 60);
    }

    game::PlayerData tankData;
    game::BotData soldierData;
    uint64_t explosions = 0;
};

void BM_SteadyFireFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    Fight fight(static_cast<int>(state.range(0)));
    uint64_t frames = 0;
    // The warm-up has already raised the counter, so only the difference counts.
    uint64_t explosionsStart = fight.explosions;
    // Read last before the loop to keep the setup out. The count is read exactly twice per run,
    // because with tracing on each read opens or closes the trace window.
    uint64_t allocStart = bench::AllocationCount();
    for (auto _ : state) {
        fight.engine.Tick(1.0f / 60);
        ++frames;
    }
    // SteadyFrameCheck looks this counter up by name and fails on anything above zero: 6
    // allocations in 1200 frames give 0.005, which is enough.
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(bench::AllocationCount() - allocStart) / double(frames));
    state.counters["enemies"] = double(state.range(0));
    // Collisions per simulated second, not wall time: 1200 frames are 20 seconds, so 300
    // collisions give 15.
    state.counters["shots_per_s"] =
        double(fight.explosions - explosionsStart) / (double(frames) / 60.0);
    Scene& s = *fight.engine.GetActiveScene();
    state.counters["projectiles_made"] =
        double(s.pools().CountAll("Tank Shell") + s.pools().CountAll("Automat Projectile") +
               s.pools().CountAll("Rocket"));
}
BENCHMARK(BM_SteadyFireFrame)
    ->Arg(1)
    ->Arg(10)
    ->Arg(40)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1200);

// Rocket volleys into an empty field, one every second: each rocket is subscribed to and
// unsubscribed from as it flies and lands.
void BM_RocketVolleys(benchmark::State& state) {
    Log::SetQuiet(true);
    Fight fight(0);
    auto pod = fight.loader.InstantiatePrefab("prefabs/weapons/rocket_pod.json");
    pod->transform().SetPosition({0, 2, -20});
    // Taken before the pod is moved into the scene; the move hands over ownership but leaves the
    // object where it is.
    auto* launcher = pod->GetComponent<game::RocketLauncher>();
    fight.engine.GetActiveScene()->AddRoot(std::move(pod));
    int frame = 0;
    auto step = [&] {
        // Fires on frames 0, 60, 120 and so on. Warm-up and measurement share the counter, so the
        // first measured frame is number 600 and fires too.
        if (frame++ % 60 == 0) {
            launcher->SetTargetForRocket({0, 0, 10}, 4);
            launcher->Shoot(game::EntityType::Friend, "Rocket", {0, 0, 0}, 1);
        }
        fight.engine.Tick(1.0f / 60);
    };
    // The pod missed the constructor's warm-up, so ten volleys are fired here before counting
    // starts.
    for (int i = 0; i < 600; ++i) step();
    uint64_t frames = 0;
    uint64_t allocStart = bench::AllocationCount();
    for (auto _ : state) {
        step();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(bench::AllocationCount() - allocStart) / double(frames));
    state.counters["rockets_made"] =
        double(fight.engine.GetActiveScene()->pools().CountAll("Rocket"));
}
BENCHMARK(BM_RocketVolleys)->Unit(benchmark::kMillisecond)->Iterations(1200);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv);
}
