// The arena workload: two armies of soldiers walk at each other, sense enemies with trigger
// spheres, fire pooled projectiles and die, on this engine's physics, trigger moments and
// pools. 3600 fixed frames per army size, no rendering; one JSON line per size. Beside the
// workload's counts the line carries its self-checks: frames whose physics step count is off
// the workload's schedule, shot events of an earlier flight dropped, the update phase's time,
// deaths and the mean frame time for every simulated second, and whether every run's counts
// agreed.
//
// Engine mapping: trigger moments arrive right after each physics step; the workload delivers
// them at the start of the next step, so the probes queue them and the controller's FixedUpdate
// (which runs before the world steps) hands them out. Physics poses are synced at the end of
// every frame.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "support/AllocationCounter.h"

using namespace platform;

namespace {

// Plays a fixed battle between two mirrored armies and reports how long its frames took and what
// happened in them. Probes turn physics trigger callbacks into queued events; the controller hands
// those to the arena before a physics step, and the arena's own update then moves soldiers and
// shots. Soldiers, shots, probes and events refer to each other by raw pointer into vectors sized
// once during setup. Each run builds a fresh engine and arena, and main repeats the runs, compares
// their counts and prints the median run by wall time.
constexpr int kFrames = 3600;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kHealth = 100;
constexpr float kSpeed = 3;
constexpr float kSense = 15;
constexpr int kFirePeriod = 60;
// Applied once per frame in Update, not per physics step, so a shot aimed 15 units away flies for
// about 30 frames.
constexpr float kShotStep = 0.5f;  // 30 units/s at 1/60 s
constexpr float kShotRadius = 0.3f;
constexpr int kDamage = 10;
constexpr float kSplash = 2;

// Layers: capsules of side A / B, sensors of A / B, shots of A / B.
enum Layer { kCapsA = 10, kCapsB, kSenseA, kSenseB, kShotA, kShotB, kGround = 1 };

// Declared ahead because Probe holds a pointer to it while Arena's own members need Probe.
struct Arena;

// Position and yaw live here and are copied to the transform each update. Probes and other
// soldiers' lists hold the address of a Soldier, so the vector of soldiers must not grow after
// setup.
struct Soldier {
    int index = 0;
    int side = 0;
    int health = kHealth;
    bool alive = true;
    // Frames until the next chance to fire. It must start at 1 or more, because Update decrements
    // before it compares with zero.
    int countdown = 0;
    float x = 0, z = 0, yaw = 0;
    // Living enemies inside the sensing sphere, in the order they were noticed. Damage and Deliver
    // together keep the dead out, so Update can pick a target without checking alive.
    std::vector<Soldier*> sensed;
    GameObject* object = nullptr;
    Collider* capsule = nullptr;
};

struct Shot {
    int poolIndex = 0;
    int side = 0;
    bool active = false;
    int life = 0;  // launches so far; events of an earlier flight are stale
    Vector3 pos{0}, target{0};
    GameObject* object = nullptr;
};

// One trigger report, kept until Deliver runs. Sense events fill owner, shot events fill shot, and
// the other pointer is null.
struct Pending {
    enum Kind { SenseEnter, SenseExit, ShotEnter } kind;
    Soldier* owner;  // the sensing soldier (sense events)
    Shot* shot;      // the projectile (shot events)
    Collider* other;
    // The shot's life when the event was queued, compared with its current life on delivery; sense
    // events carry 0 and ignore it.
    int life;
};

// Sits on a sensing sphere or a projectile and queues what its trigger reports.
class Probe : public Behaviour {
public:
    Arena* arena = nullptr;
    Soldier* owner = nullptr;
    Shot* shot = nullptr;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

struct Arena {
    int n = 0;
    std::vector<Soldier> soldiers;
    std::vector<Shot> shots;
    // A shot is in this list exactly while it is not active: Fire takes it out and Explode puts it
    // back.
    std::vector<Shot*> freeShots;  // LIFO; pool index 0 on top at the start
    std::vector<Pending> pending, delivering;
    std::vector<Collider*> overlap;
    std::vector<Soldier*> byCollider;  // collider slot -> soldier, via the capsule's object
    int deaths[2] = {0, 0};
    int fired = 0, hits = 0, targetExplosions = 0, skipped = 0;
    int stale = 0;             // shot events of an earlier flight of the same shot, dropped
    double updateSeconds = 0;  // inside the update phase

    // Finds the soldier through the Probe on the collider's object. Gives null for objects without
    // a Probe, such as the ground, and for shots, whose probe has no owner, so callers check the
    // result.
    Soldier* SoldierOf(Collider* c) {
        auto* tag = c->gameObject()->GetComponent<Probe>();
        return tag ? tag->owner : nullptr;
    }

    void Damage(Soldier& s, int amount) {
        s.health -= amount;
        // The alive test makes a death count once, even if more damage arrives for the same
        // soldier.
        if (s.alive && s.health <= 0) {
            s.alive = false;
            ++deaths[s.side];
            // The dead soldier is taken out of everybody's list right here instead of waiting for
            // exit events, so the next Update cannot aim at it.
            for (Soldier& o : soldiers) {
                auto it = std::find(o.sensed.begin(), o.sensed.end(), &s);
                if (it != o.sensed.end()) o.sensed.erase(it);
            }
            s.sensed.clear();
            s.object->SetActive(false);  // leaves the physics world at once
        }
    }

    // Ends a flight: splash damage first, then the shot goes back to the pool. Callers make sure
    // the shot is active, since a second call for one flight would put the same shot in the free
    // list twice.
    void Explode(Shot& sh, const Vector3& p) {
        // The mask holds just the opposing capsule layer, so a shot does not hurt its own side.
        // For side 0 it is 1 << 11, the layer of B's capsules.
        Physics::OverlapSphere(p, kSplash, 1u << (sh.side == 0 ? kCapsB : kCapsA), overlap);
        for (Collider* c : overlap)
            if (Soldier* s = SoldierOf(c); s && s->alive) Damage(*s, kDamage);
        sh.active = false;
        sh.object->SetActive(false);
        freeShots.push_back(&sh);
    }

    void Deliver() {
        // Swapping leaves pending free to take events that probes queue while this batch is
        // handled; pushing into the vector being walked could invalidate the loop. It also keeps
        // both buffers' capacity, so no allocation is needed.
        delivering.swap(pending);
        pending.clear();
        for (const Pending& e : delivering) {
            if (e.kind == Pending::ShotEnter) {
                // A frame without a physics step makes this possible: a shot queues a hit, reaches
                // its target in the same frame's Update and returns to the pool, then is fired
                // again in the next Update before Deliver has run. The old hit must not explode
                // the new flight.
                if (e.shot->life != e.life) {
                    ++stale;
                    continue;
                }
                // Covers a shot that has ended but not been relaunched, for example when it
                // touched two soldiers in one step and the first event already exploded it.
                if (!e.shot->active) continue;
                Soldier* s = SoldierOf(e.other);
                // A hit on a soldier who died in the meantime does not use up the shot, which
                // flies on to its target point.
                if (!s || !s->alive) continue;
                // The direct hit comes on top of the splash. A soldier with 100 health who is also
                // within the splash radius loses 10 + 10, so five such hits kill.
                Damage(*s, kDamage);
                ++hits;
                Explode(*e.shot, e.shot->pos);
                continue;
            }
            Soldier* enemy = SoldierOf(e.other);
            if (!enemy) continue;
            if (e.kind == Pending::SenseEnter) {
                // Either soldier may have died since the event was queued. Adding a dead enemy
                // would leave it in the list, because Damage has already done its one cleanup.
                if (e.owner->alive && enemy->alive) e.owner->sensed.push_back(enemy);
            } else {
                auto& l = e.owner->sensed;
                auto it = std::find(l.begin(), l.end(), enemy);
                // Finding nothing is normal here: the enemy may have died and been removed by
                // Damage before its exit event was delivered.
                if (it != l.end()) l.erase(it);
            }
        }
        delivering.clear();
    }

    // Soldiers act first and shots move second, so a shot fired in this call also takes its first
    // step in it. Soldiers move in index order, and later ones measure distances to the already
    // updated positions of earlier ones.
    void Update() {
        for (Soldier& s : soldiers) {
            if (!s.alive) continue;
            // The countdown restarts whether or not there is a target, so each soldier keeps its
            // own frame within the 60-frame period. A chance without a sensed enemy is lost, not
            // saved up.
            bool mayFire = --s.countdown == 0;
            if (mayFire) s.countdown = kFirePeriod;
            float dir = s.side == 0 ? 1.0f : -1.0f;
            if (s.sensed.empty()) {
                // One frame's walk is 3 / 60 = 0.05 units. The clamp keeps a capsule of radius 0.5
                // within the 200-unit ground, which ends at 100 on either side.
                s.x = std::clamp(s.x + dir * kSpeed * kDt, -99.5f, 99.5f);
                // Yaw 0 faces +z, hence x as the first argument of atan2: side 0 gets a quarter
                // turn towards +x, side 1 towards -x.
                s.yaw = std::atan2(dir, 0.0f);
            } else {
                Soldier* best = nullptr;
                float bestD = 0;
                for (Soldier* e : s.sensed) {
                    float dx = e->x - s.x, dz = e->z - s.z;
                    float d = dx * dx + dz * dz;
                    // Squared distances are enough for comparing. The strict comparison lets the
                    // enemy sensed first win a tie, which keeps the choice repeatable.
                    if (!best || d < bestD) best = e, bestD = d;
                }
                s.yaw = std::atan2(best->x - s.x, best->z - s.z);
                // With an enemy in range the soldier stands still and turns to the nearest one,
                // even on frames when it may not fire.
                if (mayFire) Fire(s, *best);
            }
            Transform& t = s.object->transform();
            t.SetPositionAndRotation({s.x, 1, s.z}, glm::angleAxis(s.yaw, kUp));
        }
        for (Shot& sh : shots) {
            if (!sh.active) continue;
            Vector3 d = sh.target - sh.pos;
            float len = glm::length(d);
            // The last stretch of up to 0.5 units is covered in one go, so the shot cannot
            // overshoot. This branch also takes a zero length, which the division below could not.
            if (len <= kShotStep) {
                sh.pos = sh.target;
                sh.object->transform().SetPosition(sh.pos);
                ++targetExplosions;
                Explode(sh, sh.pos);
            } else {
                sh.pos += d / len * kShotStep;
                sh.object->transform().SetPosition(sh.pos);
            }
        }
    }

    // Launches a pooled shot at the place where the target stands now. The point is copied, so the
    // shot does not follow a target that moves.
    void Fire(Soldier& s, Soldier& target) {
        // The soldier's countdown has already been reset, so a launch skipped for want of a shot
        // means waiting another full period.
        if (freeShots.empty()) {
            ++skipped;
            return;
        }
        Shot* sh = freeShots.back();
        freeShots.pop_back();
        sh->side = s.side;
        sh->active = true;
        // Raised before the object is activated, so any event of the new flight carries the new
        // number.
        ++sh->life;
        sh->object->layer = s.side == 0 ? kShotA : kShotB;
        sh->pos = {s.x, 1, s.z};
        sh->target = {target.x, 1, target.z};
        sh->object->transform().SetPosition(sh->pos);
        // Comes after layer and position are set, so the shot does not enter the world on the
        // other side's layer or at the place where its last flight ended.
        sh->object->SetActive(true);
        ++fired;
    }
};

void Probe::OnTriggerEnter(Collider& other) {
    // A set shot pointer marks a projectile's probe; otherwise it is a sensing sphere. Nothing is
    // decided here, because the soldiers' state may change before delivery.
    if (shot)
        arena->pending.push_back({Pending::ShotEnter, nullptr, shot, &other, shot->life});
    else
        arena->pending.push_back({Pending::SenseEnter, owner, nullptr, &other, 0});
}
// A projectile's exits are dropped, as its flight ends through a hit or on reaching its target.
void Probe::OnTriggerExit(Collider& other) {
    if (!shot) arena->pending.push_back({Pending::SenseExit, owner, nullptr, &other, 0});
}

// Runs the arena's phases at the engine's moments.
class Controller : public Behaviour {
public:
    Arena* arena = nullptr;
    // Runs once per physics step, so a frame without a step delivers nothing and the events wait.
    void FixedUpdate() override { arena->Deliver(); }
    void Update() override {
        const auto t0 = std::chrono::steady_clock::now();
        arena->Update();
        // Adds up the arena's own update, including explosions and the activations they cause, but
        // not the engine's work around it.
        arena->updateSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // Runs after Update has moved soldiers and shots, so physics picks up this frame's poses
    // before the next step.
    void LateUpdate() override { PhysicsSystem::Current()->SyncTransforms(); }
};

constexpr int kSeconds = kFrames / 60;

struct Result {
    double wall = 0, update = 0, setup = 0;
    int deaths10 = 0, deaths30 = 0, deaths60 = 0;
    int deathsA = 0, deathsB = 0, fired = 0, hits = 0, targetExplosions = 0, skipped = 0;
    int stale = 0;
    int scheduleMismatches = 0;  // frames whose step count differs from floor(5 (f + 1) / 6)
    int64_t steps = 0;
    double allocsPerFrame = 0;
    double p50 = 0, p99 = 0, maxMs = 0;
    // Running totals at the end of each second, not the deaths within that second.
    int deathsBySecond[kSeconds] = {};
    double msBySecond[kSeconds] = {};

    // What the workload decides, as opposed to how long it took: equal in every run.
    bool SameCounts(const Result& o) const {
        return deaths10 == o.deaths10 && deaths30 == o.deaths30 && deaths60 == o.deaths60 &&
               deathsA == o.deathsA && deathsB == o.deathsB && fired == o.fired && hits == o.hits &&
               targetExplosions == o.targetExplosions && skipped == o.skipped && stale == o.stale &&
               scheduleMismatches == o.scheduleMismatches && steps == o.steps &&
               std::equal(std::begin(deathsBySecond), std::end(deathsBySecond),
                          std::begin(o.deathsBySecond));
    }
};

// A JSON list of numbers.
template <class T>
std::string List(const T* values, int count, const char* format) {
    // The format must suit T, since snprintf cannot check it: %d for int, %.4f for double. Values
    // 1 and 2 give "[1, 2]", and a count of 0 gives "[]".
    std::string out = "[";
    char buf[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(buf, sizeof buf, format, values[i]);
        out += (i ? ", " : "") + std::string(buf);
    }
    return out + "]";
}

// Plays one whole battle from nothing, so runs share no engine, scene or arena. Setup is timed
// apart from the frames.
Result RunOnce(int n) {
    const auto setupStart = std::chrono::steady_clock::now();
    // A step of 0.02 s against frames of 1/60 s gives five steps in six frames, the schedule
    // checked in the frame loop.
    Engine engine(EngineConfig{0.02f, 0.25f, 1});
    PhysicsSystem physics;
    engine.Install<PhysicsSystem>(&physics);
    // Switches every layer pair off, then four back on: each side's sensors and shots against the
    // other side's capsules. Soldiers therefore pass through each other, and no contacts are
    // computed between them.
    for (int a = 0; a < 32; ++a)
        for (int b = a; b < 32; ++b) physics.SetLayersCollide(a, b, false);
    physics.SetLayersCollide(kSenseA, kCapsB, true);
    physics.SetLayersCollide(kSenseB, kCapsA, true);
    physics.SetLayersCollide(kShotA, kCapsB, true);
    physics.SetLayersCollide(kShotB, kCapsA, true);
    Scene& scene = engine.CreateScene("Arena", 0);

    Arena arena;
    arena.n = n;
    auto ground = std::make_unique<GameObject>("Ground");
    ground->layer = kGround;
    // With a thickness of 1, this puts the top of the ground at y = 0, so capsules of height 2
    // centred at y = 1 stand on it.
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {200, 1, 200};
    scene.AddRoot(std::move(ground));

    // Each army fills a block 40 wide and 160 deep, so four times as many rows as columns gives
    // roughly square cells. For n = 50: sqrt(12.5) rounds up to 4 columns, and (50 + 3) / 4 gives
    // 13 rows.
    const int cols = static_cast<int>(std::ceil(std::sqrt(n / 4.0)));
    const int rows = (n + cols - 1) / cols;
    // Must come before the loop takes addresses of the elements: probes keep them for the whole
    // run.
    arena.soldiers.resize(2 * n);
    for (int i = 0; i < 2 * n; ++i) {
        Soldier& s = arena.soldiers[i];
        s.index = i;
        s.side = i < n ? 0 : 1;
        int k = i % n, c = k / rows, r = k % rows;
        // The centre of the column's cell, mirrored for side B. With n = 50 the columns are 10
        // wide and A's stand at -75, -65, -55 and -45, so the front rows start 90 units apart.
        float x = -80 + (c + 0.5f) * 40.0f / cols;
        s.x = s.side == 0 ? x : -x;
        s.z = -80 + (r + 0.5f) * 160.0f / rows;
        // Spreads the shooting over the period: soldier 0 may fire in the first update, soldier 59
        // in the sixtieth, soldier 60 in the first again.
        s.countdown = (i % 60) + 1;
        s.yaw = std::atan2(s.side == 0 ? 1.0f : -1.0f, 0.0f);
        auto o = std::make_unique<GameObject>("Soldier");
        o->layer = s.side == 0 ? kCapsA : kCapsB;
        o->transform().SetPositionAndRotation({s.x, 1, s.z}, glm::angleAxis(s.yaw, kUp));
        auto* cap = o->AddComponent<CapsuleCollider>();
        cap->radius = 0.5f;
        cap->height = 2;
        auto* tag = o->AddComponent<Probe>();  // identifies the soldier behind a capsule
        // SoldierOf needs just the owner from this probe. It gets no arena to queue into, so it is
        // switched off.
        tag->SetEnabled(false);
        tag->owner = &s;
        // A child object because the layer belongs to the object: the sensor needs another layer
        // than the capsule, yet has to move with the soldier.
        auto sensor = std::make_unique<GameObject>("Sensor");
        sensor->layer = s.side == 0 ? kSenseA : kSenseB;
        auto* sphere = sensor->AddComponent<SphereCollider>();
        sphere->radius = kSense;
        sphere->isTrigger = true;
        auto* probe = sensor->AddComponent<Probe>();
        probe->arena = &arena;
        probe->owner = &s;
        o->AddChild(std::move(sensor));
        s.capsule = cap;
        s.object = scene.AddRoot(std::move(o));
    }
    arena.shots.resize(2 * n);
    for (int i = 0; i < 2 * n; ++i) {
        Shot& sh = arena.shots[i];
        sh.poolIndex = i;
        auto o = std::make_unique<GameObject>("Shot");
        o->SetActive(false);
        auto* sphere = o->AddComponent<SphereCollider>();
        sphere->radius = kShotRadius;
        sphere->isTrigger = true;
        auto* probe = o->AddComponent<Probe>();
        probe->arena = &arena;
        probe->shot = &sh;
        sh.object = scene.AddRoot(std::move(o));
    }
    for (int i = 2 * n - 1; i >= 0; --i) arena.freeShots.push_back(&arena.shots[i]);
    // Warm the pool before the clock: every shot's body is made once, then parked disabled.
    for (Shot& sh : arena.shots) sh.object->SetActive(true);
    physics.SyncTransforms();
    for (Shot& sh : arena.shots) sh.object->SetActive(false);
    // Reserved up front so that the measured frames do not grow these lists; main fails a run
    // whose steady frames allocate. The two event queues need equal room because Deliver swaps
    // them.
    arena.pending.reserve(64 * n);
    arena.delivering.reserve(64 * n);
    arena.overlap.reserve(4 * n);
    for (Soldier& s : arena.soldiers) s.sensed.reserve(2 * n);
    auto ctl = std::make_unique<GameObject>("Controller");
    ctl->AddComponent<Controller>()->arena = &arena;
    scene.AddRoot(std::move(ctl));

    Result r;
    std::vector<double> frameMs;
    // The loop's own push_back would otherwise show up in the allocation count.
    frameMs.reserve(kFrames);
    uint64_t allocStart = 0;
    const int64_t stepsBefore = engine.fixedStepCount();
    auto start = std::chrono::steady_clock::now();
    r.setup = std::chrono::duration<double>(start - setupStart).count();
    for (int f = 0; f < kFrames; ++f) {
        // The first 600 frames, ten seconds, count as warm-up; allocations are averaged over the
        // remaining 3000.
        if (f == 600) allocStart = bench::AllocationCount();
        auto t0 = std::chrono::steady_clock::now();
        engine.Tick(kDt);
        auto t1 = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        frameMs.push_back(ms);
        r.msBySecond[f / 60] += ms / 60;
        // Whole-number division gives the total steps due so far: 0 after frame 0, 5 after frame 5
        // and still 5 after frame 6. The comparison is cumulative, so one lost step counts as a
        // mismatch in every frame until it is made up.
        if (engine.fixedStepCount() - stepsBefore != 5 * (f + 1) / 6) ++r.scheduleMismatches;
        int d = arena.deaths[0] + arena.deaths[1];
        if (f % 60 == 59) r.deathsBySecond[f / 60] = d;
        if (f == 599) r.deaths10 = d;
        if (f == 1799) r.deaths30 = d;
        if (f == 3599) r.deaths60 = d;
    }
    auto end = std::chrono::steady_clock::now();
    r.allocsPerFrame = double(bench::AllocationCount() - allocStart) / (kFrames - 600);
    r.wall = std::chrono::duration<double>(end - start).count();
    r.deathsA = arena.deaths[0];
    r.deathsB = arena.deaths[1];
    r.fired = arena.fired;
    r.hits = arena.hits;
    r.targetExplosions = arena.targetExplosions;
    r.skipped = arena.skipped;
    r.stale = arena.stale;
    r.update = arena.updateSeconds;
    r.steps = engine.fixedStepCount() - stepsBefore;
    // Loses the frame order, which is fine because the per-second means were summed during the
    // loop.
    std::sort(frameMs.begin(), frameMs.end());
    r.p50 = frameMs[frameMs.size() / 2];
    // Index 3564 of 3600, which leaves 35 frames at or above it.
    r.p99 = frameMs[frameMs.size() * 99 / 100];
    r.maxMs = frameMs.back();
    return r;
}

}  // namespace

const char* const kUsage =
    "usage: arena [--n N] [--runs R] [--help]\n"
    "  --n N      soldiers per side, one size only (default: 50, 150 and 500 in turn; 1500\n"
    "             makes the 3000-unit size)\n"
    "  --runs R   runs per size; the median run is printed (default 3), and the counts of\n"
    "             every run must agree (\"counts_identical\"), the frames after the first 600\n"
    "             allocate nothing and every frame steps on schedule (the exit status is 1\n"
    "             otherwise)\n";

// A positive whole number, or 0 when the text is not one.
int PositiveInt(const char* text) {
    // Text after the digits, as in "12x", leaves end short of the terminator and gives 0. A number
    // too large for long comes back as its limit and fails the 100000 bound.
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    return *text && !*end && v > 0 && v <= 100000 ? static_cast<int>(v) : 0;
}

int main(int argc, char** argv) {
    Log::SetQuiet(true);
    std::vector<int> sizes = {50, 150, 500};
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // A flag given last, without its value, does not match here and falls through to the
        // unknown flag message.
        if ((a == "--runs" || a == "--n") && i + 1 < argc) {
            const int v = PositiveInt(argv[++i]);
            if (v == 0) {
                std::fprintf(stderr, "arena: %s wants a positive whole number, not '%s'\n",
                             a.c_str(), argv[i]);
                return 2;
            }
            if (a == "--runs")
                runs = v;
            else
                sizes = {v};
            continue;
        }
        std::fprintf(stderr, "arena: unknown flag '%s'\n%s", a.c_str(), kUsage);
        return 2;
    }
    // Once set to 1 it stays so, but the remaining sizes are still run and printed.
    int status = 0;
    for (int n : sizes) {
        std::vector<Result> results;
        for (int k = 0; k < runs; ++k) results.push_back(RunOnce(n));
        std::vector<double> walls;
        for (auto& r : results) walls.push_back(r.wall);
        // Sorts a copy, so results and the list of wall times stay in the order the runs were
        // made.
        std::vector<Result> sorted = results;
        std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.wall < b.wall; });
        // With 3 runs this is index 1, the true median; with 4 it is index 2, the slower of the
        // middle two.
        const Result& m = sorted[sorted.size() / 2];
        std::string runsText;
        for (size_t k = 0; k < walls.size(); ++k)
            runsText += (k ? "," : "") + std::to_string(walls[k]);
        bool identical = true;
        // Comparing each run with the first is enough, since equal counts carry over from one run
        // to the next.
        for (const Result& r : results) identical = identical && r.SameCounts(results[0]);
        if (!identical) {
            std::fprintf(stderr, "arena: n %d: the counts differ from run to run\n", n);
            status = 1;
        }
        // The workload's steady frames allocate nothing and step on schedule, in every run.
        for (const Result& r : results)
            if (r.allocsPerFrame > 0 || r.scheduleMismatches > 0) {
                std::fprintf(stderr,
                             "arena: n %d: %g allocations per steady frame, %d frames off the "
                             "step schedule (both must be 0)\n",
                             n, r.allocsPerFrame, r.scheduleMismatches);
                status = 1;
                // Reports the first offending run of this size and leaves it at that.
                break;
            }
        // Figures come from the median run, apart from wall_s_runs and counts_identical, which
        // cover all runs of the size.
        std::printf(
            "{\"n_per_side\": %d, \"units\": %d, \"frames\": %d, \"physics_steps\": %lld, "
            "\"wall_s\": %.4f, \"mean_ms_per_frame\": %.4f, \"deaths_10s\": %d, \"deaths_30s\": "
            "%d, "
            "\"deaths_60s\": %d, \"projectiles_fired\": %d, \"deaths_a\": %d, \"deaths_b\": %d, "
            "\"hits\": %d, \"target_explosions\": %d, \"shots_skipped\": %d, "
            "\"stale_events_dropped\": %d, \"schedule_mismatches\": %d, \"counts_identical\": "
            "%s, \"setup_s\": %.4f, \"update_s\": %.4f, \"p50_ms\": %.4f, "
            "\"p99_ms\": %.4f, \"max_ms\": %.4f, \"allocs_per_frame\": %.6f, \"wall_s_runs\": "
            "[%s], \"deaths_by_second\": %s, \"ms_by_second\": %s}\n",
            n, 2 * n, kFrames, static_cast<long long>(m.steps), m.wall, m.wall * 1000 / kFrames,
            m.deaths10, m.deaths30, m.deaths60, m.fired, m.deathsA, m.deathsB, m.hits,
            m.targetExplosions, m.skipped, m.stale, m.scheduleMismatches,
            identical ? "true" : "false", m.setup, m.update, m.p50, m.p99, m.maxMs,
            m.allocsPerFrame, runsText.c_str(), List(m.deathsBySecond, kSeconds, "%d").c_str(),
            List(m.msBySecond, kSeconds, "%.4f").c_str());
        // Hands over each size's line as soon as it is done, since later sizes can take much
        // longer.
        std::fflush(stdout);
    }
    return status;
}
