// The crowd alone: the bots benchmark's field (240 x 240 with its twelve blocks) and its two
// halves, without rifles, sensing or physics bodies. The allies are sent every frame at the far
// side, as a walking bot asks, and stop (as a bot does when it starts shooting) once they are in
// rifle range of the enemies' front; the enemies stand, asking every frame to stay where they
// are, as an idle bot does. Measures the navigation system's frame (plans, steering, avoidance,
// moves, the positions written back) while the allies march, and once the fronts have met.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "support/AllocationCounter.h"
#include "support/BenchMain.h"
#include "support/BenchWorld.h"

using namespace platform;

namespace {

constexpr float kDt = 1.0f / 60;
constexpr float kEnemyFront = 40.0f;  // z of the enemies' first row
constexpr float kRifleRange = 14.0f;  // a little inside a soldier's 15 m sensing sphere

struct Crowd : bench::BenchWorld {
    explicit Crowd(int agents) : BenchWorld(7, "Crowd") {
        Ground(240);
        ObstacleRow();
        const int half = agents / 2;
        const int cols = 20;
        for (int i = 0; i < agents; ++i) {
            const bool ally = i < half;
            const int k = ally ? i : i - half;
            auto o = std::make_unique<GameObject>(ally ? "Ally" : "Enemy");
            o->transform().SetPosition({-100.0f + 10.0f * (k % cols), 0,
                                        (ally ? -110.0f : kEnemyFront) + 2.0f * (k / cols)});
            auto* agent = o->AddComponent<NavMeshAgent>();
            agent->speed = 3.5f;
            agent->stoppingDistance = 0.5f;
            if (ally) targets.push_back({o->transform().position().x, 0, 80});
            scene->AddRoot(std::move(o));
            (ally ? allies : enemies).push_back(agent);
        }
        engine.Tick(kDt);  // starts, builds the mesh
    }

    // What the bots ask of their agents in one frame, then the frame.
    void Frame() {
        for (size_t i = 0; i < allies.size(); ++i) {
            NavMeshAgent* a = allies[i];
            if (a->isStopped) continue;
            if (a->transform()->position().z >= kEnemyFront - kRifleRange) {
                a->isStopped = true;
                continue;
            }
            a->SetDestination(targets[i]);
            a->isStopped = false;
        }
        for (NavMeshAgent* e : enemies) {
            e->SetDestination(e->transform()->position());
            e->isStopped = true;
        }
        engine.Tick(kDt);
    }

    int Walking() const {
        int n = 0;
        for (const NavMeshAgent* a : allies) n += !a->isStopped;
        return n;
    }
    double MeanAllyZ() const {
        double sum = 0;
        for (const NavMeshAgent* a : allies) sum += a->transform()->position().z;
        return allies.empty() ? 0.0 : sum / double(allies.size());
    }

    std::vector<NavMeshAgent*> allies;
    std::vector<Vector3> targets;  // each ally's, straight across the field
    std::vector<NavMeshAgent*> enemies;
};

// `warmup` seconds of play, then the measured frames.
void Measure(benchmark::State& state, float warmup) {
    Log::SetQuiet(true);
    Crowd crowd(static_cast<int>(state.range(0)));
    for (int i = 0; i < static_cast<int>(warmup / kDt); ++i) crowd.Frame();
    uint64_t frames = 0;
    const uint64_t allocStart = bench::AllocationCount();
    for (auto _ : state) {
        crowd.Frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(bench::AllocationCount() - allocStart) / double(frames));
    state.counters["agents"] = double(crowd.navigation.AgentCount());
    state.counters["walking"] = double(crowd.Walking());
    state.counters["ally_z"] = crowd.MeanAllyZ();
}

// The allies cross the field, round the blocks and through each other's lanes.
void BM_CrowdMarch(benchmark::State& state) {
    Measure(state, 5.0f);
}
// The allies arrive at the front and stand there, packed, in front of the standing enemies.
void BM_CrowdFront(benchmark::State& state) {
    Measure(state, 40.0f);
}

BENCHMARK(BM_CrowdMarch)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);
BENCHMARK(BM_CrowdFront)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv);
}
