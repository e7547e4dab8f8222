// The physics world under the load of a full battle: kinematic unit capsules that each carry a
// 15 m sensing trigger, small fast projectile triggers, and some dynamic debris on the floor.
//
// Besides time, each benchmark reports heap allocations per step. They are counted by
// interposing malloc and friends for the whole process, which also sees Bullet's own
// allocations (btAlignedAlloc ends in malloc). The count is not taken under AddressSanitizer.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "support/BenchMain.h"

#if !defined(__SANITIZE_ADDRESS__)
// Each benchmark builds a Battle, which fills a physics world with bodies and keeps its own record
// of where the units and shots are. Battle::Frame advances that record, pushes the poses into the
// world, steps it and counts the events. Benchmarks run untimed frames first, so growth at the
// start stays out of the figures. Where allocations are reported, StartCounting comes after those
// frames and ReportAllocations after the timed loop, and the two share one process-wide flag and
// counter with the malloc replacements.
#define TANK_COUNT_ALLOCATIONS 1

namespace {
// Both atomics are constant-initialised, so they are ready even for a malloc call made before any
// constructor of a global has run.
std::atomic<bool> countAllocations{false};
std::atomic<uint64_t> allocationCount{0};

// Runs inside malloc, so it must not allocate itself. Relaxed order is enough because the counter
// guards no other data.
void Count() {
    if (countAllocations.load(std::memory_order_relaxed))
        allocationCount.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

extern "C" {
// glibc's own entry points. The replacements forward to these because calling malloc by its usual
// name would come straight back into them.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t size) {
    Count();
    return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
    Count();
    return __libc_calloc(n, size);
}
// Counts one per call, whether the block moves or grows in place. Frees are not counted, so the
// figure is allocation calls, not live memory.
void* realloc(void* p, size_t size) {
    Count();
    return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
// Reports failure through its return value, unlike the other allocators here, which return null.
int posix_memalign(void** out, size_t alignment, size_t size) {
    Count();
    *out = __libc_memalign(alignment, size);
    return *out ? 0 : 12;  // ENOMEM
}
void free(void* p) {
    __libc_free(p);
}
}
#endif

namespace {

using namespace platform::physics;

// Seconds per step. A unit at 5 m/s moves 0.1 m in one, a shot at 30 m/s moves 0.6 m.
constexpr float kStep = 0.02f;
// The sensing layers are named after the team they detect: a unit of team A carries a sensor on
// kSensesB.
constexpr int kTeamA = 8, kTeamB = 9, kSensesB = 10, kSensesA = 11, kShots = 12, kDebris = 13;

// The position here is the master copy: Frame writes it to the world and never reads a pose back.
// The sensor is also null for units built with sensors off.
struct Mover {
    BodyId body;
    BodyId sensor;  // null for projectiles
    glm::vec3 position;
    glm::vec3 velocity;
};

// Everything a battle of `units` units and `shots` projectiles on a square arena puts in the
// world, and one frame of moving it.
class Battle {
public:
    Battle(float arena, int units, int shots, int debris, bool sensors = true) : arena(arena) {
        world = PhysicsWorld::Create();
        // Sets the whole row of each sensing and shot layer, so sensors meet only the opposing
        // capsules and shots meet only the two teams, not the floor or debris. Where two rows
        // cross, as kSensesB with kShots, both say false, so the order of the calls does not
        // matter.
        for (int layer = 0; layer < kLayerCount; ++layer) {
            world->SetLayersCollide(kSensesB, layer, layer == kTeamB);
            world->SetLayersCollide(kSensesA, layer, layer == kTeamA);
            world->SetLayersCollide(kShots, layer, layer == kTeamA || layer == kTeamB);
        }
        BodyDesc floor;
        floor.shape = ShapeDesc::Box({arena + 20, 2, arena + 20});
        floor.position = {0, -1, 0};
        world->CreateBody(floor);

        for (int i = 0; i < units; ++i) {
            const bool teamA = i % 2 == 0;
            Mover m;
            m.position = RandomPoint(1.0f);
            m.velocity = RandomHeading(2.0f, 5.0f);
            BodyDesc capsule;
            capsule.shape = ShapeDesc::Capsule(0.5f, 2.0f);
            capsule.motion = MotionType::Kinematic;
            capsule.layer = teamA ? kTeamA : kTeamB;
            capsule.position = m.position;
            capsule.user = i;
            m.body = world->CreateBody(capsule);
            unitMovers.push_back(m);
            if (!sensors) continue;
            BodyDesc sensor;
            sensor.shape = ShapeDesc::Sphere(15.0f);
            sensor.motion = MotionType::Kinematic;
            sensor.trigger = true;
            sensor.layer = teamA ? kSensesB : kSensesA;
            sensor.position = m.position;
            sensor.user = i;
            // Written through back() because push_back stored a copy of m, and setting m.sensor
            // now would be lost.
            unitMovers.back().sensor = world->CreateBody(sensor);
        }
        for (int i = 0; i < shots; ++i) {
            Mover m;
            m.position = RandomPoint(1.0f);
            m.velocity = RandomHeading(30.0f, 30.0f);
            BodyDesc shot;
            shot.shape = ShapeDesc::Sphere(0.2f);
            shot.motion = MotionType::Kinematic;
            shot.trigger = true;
            shot.layer = kShots;
            shot.position = m.position;
            m.body = world->CreateBody(shot);
            shotMovers.push_back(m);
        }
        for (int i = 0; i < debris; ++i) {
            BodyDesc box;
            box.shape = ShapeDesc::Box({0.6f, 0.6f, 0.6f});
            box.motion = MotionType::Dynamic;
            box.layer = kDebris;
            // Heights cycle through 0.3, 1.0 and 1.7 m as i % 3 goes 0, 1, 2.
            box.position = RandomPoint(0.3f + 0.7f * (i % 3));
            world->CreateBody(box);
        }
    }

    void Frame() {
        const glm::quat upright(1, 0, 0, 0);
        const float half = arena * 0.5f;
        for (Mover& m : unitMovers) {
            m.position += m.velocity * kStep;
            // The turn comes after the step that crossed the edge, so a unit overshoots by at most
            // 0.1 m and its next step takes it the same distance back.
            if (std::abs(m.position.x) > half) m.velocity.x = -m.velocity.x;
            if (std::abs(m.position.z) > half) m.velocity.z = -m.velocity.z;
            world->MoveKinematic(m.body, m.position, upright);
            // The sensor is a body of its own and follows the unit only because it is placed here
            // each frame.
            if (m.sensor) world->SetPose(m.sensor, m.position, upright);
        }
        for (Mover& m : shotMovers) {
            m.position += m.velocity * kStep;
            // A shot that leaves reappears at a random point with its velocity unchanged, which
            // keeps the number in the world constant.
            if (std::abs(m.position.x) > half || std::abs(m.position.z) > half)
                m.position = RandomPoint(1.0f);
            world->SetPose(m.body, m.position, upright);
        }
        // Step comes after every pose is written, and the events are read after it, so they belong
        // to this frame's movement.
        world->Step(kStep);
        events += world->Events().size();
    }

    PhysicsWorld& World() { return *world; }
    float Arena() const { return arena; }
    uint64_t events = 0;

private:
    // The braces fix the order of the draws, x before z, so a given seed yields the same points.
    glm::vec3 RandomPoint(float y) {
        std::uniform_real_distribution<float> d(-arena * 0.5f, arena * 0.5f);
        return {d(random), y, d(random)};
    }
    // Draws an angle over the full turn and a speed, with no vertical part, so movers keep their
    // starting height. Equal limits, as for shots, give a constant speed.
    glm::vec3 RandomHeading(float minSpeed, float maxSpeed) {
        std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
        std::uniform_real_distribution<float> speed(minSpeed, maxSpeed);
        const float a = angle(random), s = speed(random);
        return {std::cos(a) * s, 0.0f, std::sin(a) * s};
    }

    float arena;
    // The fixed seed gives battles built with the same arguments the same starting layout.
    std::mt19937 random{7};
    std::unique_ptr<PhysicsWorld> world;
    std::vector<Mover> unitMovers;
    std::vector<Mover> shotMovers;
};

void ReportAllocations(benchmark::State& state, uint64_t before) {
#if TANK_COUNT_ALLOCATIONS
    // Counting stops before the counter is stored, since inserting into the counters map can
    // itself allocate. The total is never reset, hence the subtraction: 500 calls over 250
    // iterations report 2.
    countAllocations = false;
    state.counters["allocs/step"] =
        benchmark::Counter(double(allocationCount - before) / double(state.iterations()));
#endif
}

// Returns the running total to hand to ReportAllocations. Without the interposed allocators it
// returns 0 and no allocation figure is reported.
uint64_t StartCounting() {
#if TANK_COUNT_ALLOCATIONS
    countAllocations = true;
    return allocationCount;
#else
    return 0;
#endif
}

// One frame: move 1000 units, 1000 sensors and 1000 shots, then Step. Arg: arena side in m.
void BM_BattleFrame(benchmark::State& state) {
    // The unit count is fixed, so the side sets the crowding. A 15 m sensor covers about 707
    // square metres: away from the edges it holds roughly 35 of the 500 opponents at 100 m, but
    // only about 2 at 400 m.
    Battle battle(float(state.range(0)), 1000, 1000, 100);
    // Reach steady state: pair caches, event buffers and Bullet's pools grown.
    for (int i = 0; i < 200; ++i) battle.Frame();
    // Drops the events of the warm-up frames, which would otherwise inflate the average per step.
    battle.events = 0;
    const uint64_t before = StartCounting();
    for (auto _ : state) battle.Frame();
    ReportAllocations(state, before);
    state.counters["events/step"] =
        benchmark::Counter(double(battle.events) / double(state.iterations()));
}
BENCHMARK(BM_BattleFrame)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

// Parts of the battle alone: args are arena side, units, sensors (0/1), shots.
void BM_BattleParts(benchmark::State& state) {
    // The constructor takes shots before sensors, so argument 3 is passed ahead of argument 2.
    Battle battle(float(state.range(0)), int(state.range(1)), int(state.range(3)), 0,
                  state.range(2) != 0);
    for (int i = 0; i < 200; ++i) battle.Frame();
    for (auto _ : state) battle.Frame();
}
BENCHMARK(BM_BattleParts)
    ->Args({200, 1000, 0, 0})
    ->Args({200, 1000, 1, 0})
    ->Args({200, 0, 0, 1000})
    ->Args({200, 1000, 0, 1000})
    ->Unit(benchmark::kMillisecond);

// The same world standing still: the cost of Step alone.
void BM_BattleStepOnly(benchmark::State& state) {
    Battle battle(float(state.range(0)), 1000, 1000, 100);
    for (int i = 0; i < 200; ++i) battle.Frame();
    const uint64_t before = StartCounting();
    // No poses are written between steps, so the units, sensors and shots get no new positions.
    for (auto _ : state) battle.World().Step(kStep);
    ReportAllocations(state, before);
}
BENCHMARK(BM_BattleStepOnly)->Arg(200)->Unit(benchmark::kMillisecond);

// 100 rays and 100 sphere overlaps of 15 m across the battle.
void BM_BattleQueries(benchmark::State& state) {
    Battle battle(200.0f, 1000, 1000, 100);
    for (int i = 0; i < 50; ++i) battle.Frame();
    std::vector<BodyId> hits;
    // Reserved before counting starts, so that making room for the hits is not charged to the
    // queries.
    hits.reserve(4096);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> d(-100.0f, 100.0f);
    std::vector<glm::vec3> points;
    for (int i = 0; i < 100; ++i) points.push_back({d(random), 1.0f, d(random)});
    const uint64_t before = StartCounting();
    size_t found = 0;
    for (auto _ : state) {
        // One iteration covers all 100 points, so the reported time and allocations are for 200
        // queries together.
        for (const glm::vec3& p : points) {
            RayHit hit;
            found += battle.World().Raycast(p, {1, 0, 0.3f}, 100.0f, kAllLayers, &hit);
            battle.World().OverlapSphere(p, 15.0f, LayerBit(kTeamA) | LayerBit(kTeamB), hits);
            found += hits.size();
        }
    }
    ReportAllocations(state, before);
    // Keeps the compiler from discarding the queries as unused work.
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_BattleQueries)->Unit(benchmark::kMicrosecond);

// A pool of 1000 shots: 50 taken and 50 returned per frame, by SetEnabled.
void BM_ShotPoolFrame(benchmark::State& state) {
    // The battle gets no shots of its own. Its Frame does not know the pool's bodies, so a taken
    // shot stays where it was placed until it is returned.
    Battle battle(200.0f, 1000, 0, 0);
    std::vector<BodyId> pool;
    for (int i = 0; i < 1000; ++i) {
        BodyDesc shot;
        shot.shape = ShapeDesc::Sphere(0.2f);
        shot.motion = MotionType::Kinematic;
        shot.trigger = true;
        shot.enabled = false;
        shot.layer = kShots;
        pool.push_back(battle.World().CreateBody(shot));
    }
    std::mt19937 random(5);
    std::uniform_real_distribution<float> d(-100.0f, 100.0f);
    size_t next = 0;
    auto frame = [&] {
        for (int i = 0; i < 50; ++i) {
            // The pool is a ring: the slot 500 ahead is also the one taken 500 takes ago. With
            // next at 500, slot 0 is returned and slot 500 taken. So 500 shots stay enabled, each
            // for 10 frames at 50 a frame.
            battle.World().SetEnabled(pool[(next + 500) % pool.size()], false);
            const BodyId shot = pool[next];
            // Placed while still disabled, so the shot does not come back at the spot it last
            // occupied.
            battle.World().SetPose(shot, {d(random), 1.0f, d(random)}, glm::quat(1, 0, 0, 0));
            battle.World().SetEnabled(shot, true);
            next = (next + 1) % pool.size();
        }
        battle.Frame();
    };
    // The first 10 frames only fill the ring, returning slots that are already disabled; these 100
    // frames get well past that before anything is measured.
    for (int i = 0; i < 100; ++i) frame();
    const uint64_t before = StartCounting();
    for (auto _ : state) frame();
    ReportAllocations(state, before);
}
BENCHMARK(BM_ShotPoolFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv);
}
