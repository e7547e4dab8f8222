// The hardest level as it is played: scene 5 loaded the way the game loads it (cold, timed
// up to the end of its first frame), with its enemies, the tank in the middle of them, an army of
// 50 parked by the tank and 50 sent at the enemies, and 200 shots kept in flight overhead (a
// couple launched a frame, as guns fire). Nobody
// can die, so the fight stays the same from frame to frame. Prints one JSON line: the load time,
// the cost of a frame (mean, median, 99th percentile) and the heap allocations per frame once the
// fight is on.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/GameApp.h"
#include "app/Options.h"
#include "game/combat/AutomatProjectile.h"
#include "game/player/PlayerController.h"
#include "game/units/BaseBotAI.h"
#include "game/units/BotData.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/SceneLoader.h"
#include "support/AllocationCounter.h"

using namespace platform;

namespace {

constexpr int kLevelScene = 5;
constexpr int kArmy = 50;  // soldiers parked, and as many attacking
constexpr int kInFlight = 200;
// Shots launched in one frame at most, so the barrage comes as guns fire it, a few at a time,
// and lands a few at a time: a shot flies about 4 s, so 2 a frame keeps 200 up.
constexpr int kLaunchesPerFrame = 2;
constexpr float kDt = 1.0f / 60;
constexpr const char* kShotPool = "Bench Shots";

const char* const kUsage =
    "usage: level [--frames N] [--warmup S] [--volley] [--load-times] [--help]\n"
    "  --frames N   frames measured once the fight is on (default 1200); the exit status is 1\n"
    "               when they allocate or a pool grows in them\n"
    "  --warmup S   game seconds played before measuring, for the pools to grow (default 15)\n"
    "  --volley     the whole barrage leaves in one frame and lands together, as a volley from\n"
    "               every gun at once would (the tail case: 200 shots back into flight at once)\n"
    "  --load-times instead, load every scene but the boot, each from nothing, and print how\n"
    "               long its load and first frame take with its navigation mesh built and\n"
    "               with it read back from the kept file (as the game reads the meshes the\n"
    "               build bakes)\n";

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Keeps kInFlight shots of the bench's own pool flying across the field, high above everyone:
// a shot that lands goes home by itself and is replaced in one of the next frames.
struct Barrage {
    Engine& engine;
    Transform* muzzle = nullptr;
    game::PlayerController* tank = nullptr;
    int launched = 0;
    int launchesPerFrame = kLaunchesPerFrame;
    // Made once: a name past the short-string buffer (10 characters in a 32-bit build) would
    // cost two allocations per shot as a temporary.
    const std::string pool = kShotPool;

    void TopUp() {
        // The tank's health comes back from upgrades and heals too; it stays out of reach.
        if (tank->HealthPoints() < (1 << 29)) tank->OnHpChanged(1 << 30);
        ObjectPools* pools = engine.PoolsWith(kShotPool);
        int flying = pools->CountAll(kShotPool) - pools->CountInactive(kShotPool);
        for (int now = 0; flying < kInFlight && now < launchesPerFrame;
             ++flying, ++launched, ++now) {
            const float lane = -90.0f + 180.0f * float(launched % kInFlight) / kInFlight;
            const bool north = launched / kInFlight % 2 == 0;
            muzzle->SetPosition({lane, 30, north ? -90.0f : 90.0f});
            auto* shot =
                game::Projectile::TakeShot<game::Projectile>(pool, *muzzle, *muzzle->gameObject());
            if (!shot) break;
            shot->SetupProjectile({lane, 30, north ? 90.0f : -90.0f}, game::EntityType::Enemy, pool,
                                  0);
        }
    }
};

// The measured frames, in a function of their own so an instruction count can be limited to
// them (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*MeasuredFrames*').
[[gnu::noinline]] double MeasuredFrames(Engine& engine, Barrage& barrage, int frames,
                                        std::vector<double>& frameMs) {
    const Clock::time_point start = Clock::now();
    for (int f = 0; f < frames; ++f) {
        const Clock::time_point t0 = Clock::now();
        barrage.TopUp();
        engine.Tick(kDt);
        frameMs.push_back(MsSince(t0));
    }
    return MsSince(start);
}

struct LoadTime {
    bool ok = false;
    double loadMs = 0, firstFrameMs = 0;
    double meshMs = 0;  // building or reading the navigation mesh, inside the first frame
    bool meshKept = false;
    std::string name;
};

// One load of a scene in a game of its own, as a start of the game at that scene makes it.
LoadTime TimeLoad(int scene, const std::filesystem::path& dataDir,
                  const std::filesystem::path& navmeshDir) {
    std::filesystem::remove_all(dataDir);
    app::Options options;
    options.headless = true;
    options.scene = scene;
    options.dataDir = dataDir.string();
    options.navmeshDir = navmeshDir.string();
    options.offline = true;
    app::GameApp game(options);
    LoadTime t;
    std::string error;
    const Clock::time_point start = Clock::now();
    if (!game.Init(error)) {
        std::fprintf(stderr, "level: scene %d: %s\n", scene, error.c_str());
        return t;
    }
    t.loadMs = MsSince(start);
    const Clock::time_point first = Clock::now();
    game.engine().Tick(kDt);
    t.firstFrameMs = MsSince(first);
    t.meshKept = game.navigation().world().LastBuildStats().fromCache;
    t.meshMs = game.navigation().world().LastBuildStats().milliseconds;
    t.name = game.engine().GetActiveScene()->name();
    t.ok = true;
    return t;
}

int LoadTimes() {
    const auto base =
        std::filesystem::temp_directory_path() / ("tank-level-load-" + std::to_string(getpid()));
    const auto dataDir = base / "data", navmeshDir = base / "navmesh";
    std::filesystem::remove_all(base);
    int scenes = 0;
    {
        std::string error;
        app::Options options;
        options.headless = true;
        options.dataDir = (base / "list").string();
        app::GameApp game(options);
        if (!game.Init(error)) {
            std::fprintf(stderr, "level: %s\n", error.c_str());
            return 1;
        }
        scenes = game.loader().SceneCount();
    }
    int failed = 0;
    for (int scene = 1; scene < scenes; ++scene) {
        const LoadTime built = TimeLoad(scene, dataDir, navmeshDir);  // nothing kept yet
        const LoadTime kept = TimeLoad(scene, dataDir, navmeshDir);
        if (!built.ok || !kept.ok) {
            ++failed;
            continue;
        }
        std::printf(
            "{\"scene\": %d, \"name\": \"%s\", \"load_ms\": %.2f, \"first_frame_ms\": %.2f, "
            "\"total_ms\": %.2f, \"mesh_build_ms\": %.2f, \"kept_mesh_load_ms\": %.2f, "
            "\"kept_mesh_first_frame_ms\": %.2f, "
            "\"kept_mesh_total_ms\": %.2f, \"kept_mesh_read\": %s}\n",
            scene, built.name.c_str(), built.loadMs, built.firstFrameMs,
            built.loadMs + built.firstFrameMs, built.meshMs, kept.loadMs, kept.firstFrameMs,
            kept.loadMs + kept.firstFrameMs, kept.meshKept ? "true" : "false");
    }
    std::filesystem::remove_all(base);
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 1200;
    float warmup = 15;
    bool loadTimes = false;
    bool volley = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--load-times") {
            loadTimes = true;
            continue;
        }
        if (a == "--volley") {
            volley = true;
            continue;
        }
        if ((a == "--frames" || a == "--warmup") && i + 1 < argc) {
            char* end = nullptr;
            const double v = std::strtod(argv[++i], &end);
            if (*end || !(v > 0)) {
                std::fprintf(stderr, "level: %s wants a positive number, not '%s'\n", a.c_str(),
                             argv[i]);
                return 2;
            }
            if (a == "--frames")
                frames = static_cast<int>(v);
            else
                warmup = static_cast<float>(v);
            continue;
        }
        std::fprintf(stderr, "level: unknown flag '%s'\n%s", a.c_str(), kUsage);
        return 2;
    }

    Log::SetQuiet(true);
    if (loadTimes) return LoadTimes();
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("tank-level-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(dataDir);
    app::Options options;
    options.headless = true;
    options.scene = kLevelScene;
    options.dataDir = dataDir.string();
    options.offline = true;
    app::GameApp game(options);

    std::string error;
    const Clock::time_point loadStart = Clock::now();
    if (!game.Init(error)) {
        std::fprintf(stderr, "level: %s\n", error.c_str());
        return 1;
    }
    const double loadMs = MsSince(loadStart);
    Engine& engine = game.engine();
    Scene& scene = *engine.GetActiveScene();

    // Nobody dies: every fighter gets its own copy of its data with health to spare.
    std::deque<game::BotData> botData;
    std::vector<game::BaseBotAI*> bots;
    for (const auto& root : scene.Roots()) root->GetComponentsInChildren(bots);
    Vector3 enemies{0};
    for (game::BaseBotAI* bot : bots) {
        botData.push_back(bot->Data());
        botData.back().healthPoints = 1e9f;
        bot->botData = &botData.back();
        enemies += bot->transform()->position() / float(bots.size());
    }
    auto* tank = engine.FindObjectOfType<game::PlayerController>();
    if (!tank || bots.empty()) {
        std::fprintf(stderr, "level: scene %d has no tank or no enemies\n", kLevelScene);
        return 1;
    }
    // The level's first frame finishes its load (the navigation mesh is built there).
    const Clock::time_point firstStart = Clock::now();
    engine.Tick(kDt);
    const double firstFrameMs = MsSince(firstStart);
    tank->OnHpChanged(1 << 30);
    const Vector3 tankAt = enemies + Vector3(0, 0, -14);
    tank->transform()->SetPosition({tankAt.x, tank->transform()->position().y, tankAt.z});

    // The army: soldiers of the tank's side, half standing by it, half walking at the enemies.
    SceneLoader& loader = game.loader();
    std::vector<game::BaseBotAI*> attackers;
    for (int i = 0; i < 2 * kArmy; ++i) {
        auto o = loader.InstantiatePrefab("prefabs/units/soldier_friend.json");
        auto* ai = o->GetComponent<game::BaseBotAI>();
        botData.push_back(ai->Data());
        botData.back().healthPoints = 1e9f;
        ai->botData = &botData.back();
        const bool parked = i < kArmy;
        const int k = i % kArmy;
        const float x = tankAt.x - 9.0f + 2.0f * float(k % 10);
        const float z = tankAt.z - (parked ? 8.0f : 20.0f) - 2.0f * float(k / 10);
        o->transform().SetPosition({x, 0, z});
        GameObject* made = scene.AddRoot(std::move(o));
        if (!parked) attackers.push_back(made->GetComponent<game::BaseBotAI>());
    }
    scene.pools().Declare(
        kShotPool,
        [&loader] { return loader.InstantiatePrefab("prefabs/projectiles/automat_bullet.json"); },
        kInFlight);
    // The barrage is the bench's own: room for what its landings set off, beyond what the level
    // plans for, is made here rather than by the pools running dry while measured.
    for (const char* effect : {"Bullet Hit", "Hit Sound", "Bullet Flash"})
        scene.pools().Reserve(effect, 2 * kInFlight);
    scene.pools().Reserve("Automat Projectile", kInFlight / 2);
    auto muzzleObject = std::make_unique<GameObject>("Bench Muzzle");
    Barrage barrage{engine, &scene.AddRoot(std::move(muzzleObject))->transform(), tank};
    if (volley) barrage.launchesPerFrame = kInFlight;

    engine.Tick(kDt);
    for (game::BaseBotAI* ai : attackers) {
        ai->ChangeDestinationTarget(enemies);
        ai->ChangeState(game::CharacterStates::Move);
    }
    for (int i = 0; i < int(warmup * 60); ++i) {
        barrage.TopUp();
        engine.Tick(kDt);
    }

    std::vector<double> frameMs;
    frameMs.reserve(frames);
    const int grownStart = scene.pools().GrownInPlay();
    const uint64_t allocStart = bench::AllocationCount();
    // Processor time too: on a busy machine it is steadier than the wall clock.
    const std::clock_t cpuStart = std::clock();
    const double wallMs = MeasuredFrames(engine, barrage, frames, frameMs);
    const double cpuMs = 1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double allocs = double(bench::AllocationCount() - allocStart) / frames;
    const int grown = scene.pools().GrownInPlay() - grownStart;
    std::sort(frameMs.begin(), frameMs.end());
    int fighting = 0;
    for (game::BaseBotAI* bot : bots)
        fighting += bot->gameObject()->activeInHierarchy() && bot->HealthPoints() > 0;
    std::printf(
        "{\"scene\": %d, \"level_load_ms\": %.2f, \"first_frame_ms\": %.2f, \"enemies\": %zu, "
        "\"enemies_fighting\": %d, \"army\": %d, \"shots_in_flight\": %d, \"frames\": %d, "
        "\"mean_ms_per_frame\": %.4f, \"cpu_ms_per_frame\": %.4f, \"p50_ms\": %.4f, \"p99_ms\": "
        "%.4f, \"max_ms\": %.4f, "
        "\"allocs_per_frame\": %.6f, \"pool_grown\": %d, \"tank_health\": %d}\n",
        kLevelScene, loadMs, firstFrameMs, bots.size(), fighting, 2 * kArmy, kInFlight, frames,
        wallMs / frames, cpuMs / frames, frameMs[frameMs.size() / 2],
        frameMs[frameMs.size() * 99 / 100], frameMs.back(), allocs, grown, tank->HealthPoints());
    std::filesystem::remove_all(dataDir);
    if (allocs > 0 || grown > 0) {
        std::fprintf(stderr,
                     "level: the measured frames allocated (%g a frame) or grew a pool (%d)\n",
                     allocs, grown);
        return 1;
    }
    return 0;
}
