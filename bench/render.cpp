// The render workload: a field of 100, 300 and 1000 units on screen (soldiers of both sides,
// armoured cars, tanks of the three tiers, drawn with the game's own models and node lists),
// the level's props, a few burning wrecks and the endless ground, drawn through the window's
// renderer with its shadow map, fog and multisampling. Needs a display (run it under Xvfb:
//   xvfb-run -a -s "-screen 0 1080x1920x24" build/default/render).
//
// One JSON line per army size: draw calls, triangles, the CPU milliseconds the 3D pass spends
// on its own submission work (gathering renderers, building the instance lists and effect
// vertices: "submit_ms"), the whole pass with the driver's work inside the GL calls ("pass_ms";
// on a software driver that includes drawing every pixel), the frame's wall milliseconds with
// the buffer swap, and heap allocations per steady frame. A software driver draws most of a
// frame on its own threads after the calls return (at the swap, mostly), so pass_ms is far less
// than what the frame costs: "frame_cpu_ms" is the CPU time of all the process's threads per
// frame, and "cpu_ms" splits it by step from a second run of frames that waits for the driver
// at the end of each (see GlFrameProfile; those waits are why it is a separate run).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/AssetDatabase.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RegisterRenderTypes.h"
#include "platform/render/StaticBatch.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/window/Window.h"
#include "support/AllocationCounter.h"

using namespace platform;

namespace {

constexpr int kWarmFrames = 20;
constexpr int kFrames = 120;
constexpr int kProfiledFrames = 60;

struct Kind {
    const char* model;
    std::vector<const char*> nodes;
    float y;  // the node objects' height above the ground
};

GameObject* Part(GameObject* parent, const Model* model, const char* node, Vector3 at) {
    auto o = std::make_unique<GameObject>(node);
    o->transform().SetLocalPosition(at);
    auto* r = o->AddComponent<MeshRenderer>();
    r->model = model;
    r->node = node;
    return parent->AddChild(std::move(o));
}

// A unit of kind `k` at (x, z): one object per node, as the prefabs lay them out.
void Unit(Scene& scene, AssetDatabase& db, int k, float x, float z, float yaw) {
    auto root = std::make_unique<GameObject>("Unit");
    root->transform().SetPosition({x, 0, z});
    root->transform().SetRotation(glm::angleAxis(glm::radians(yaw), Vector3(0, 1, 0)));
    GameObject* u = scene.AddRoot(std::move(root));
    switch (k) {
        case 0:
        case 1: {  // soldiers, the limbs at their ragdoll places
            const Model* m =
                db.Load<Model>(k == 0 ? "models/soldier_enemy.glb" : "models/soldier_friend.glb");
            const std::pair<const char*, Vector3> limbs[] = {
                {"Hips", {0, 0.95f, 0}},     {"Spine", {0, 1.35f, 0}},
                {"Head", {0, 1.83f, 0}},     {"ArmL", {-0.28f, 1.33f, 0}},
                {"ArmR", {0.28f, 1.33f, 0}}, {"LegL", {-0.11f, 0.42f, 0}},
                {"LegR", {0.11f, 0.42f, 0}}};
            for (const auto& [node, at] : limbs) Part(u, m, node, at);
            Part(u, db.Load<Model>("models/rifle.glb"), "Rifle", {0.3f, 1.3f, 0.3f});
            break;
        }
        case 2: {  // an armoured car
            const Model* m = db.Load<Model>("models/vehicle.glb");
            Part(u, m, "Body", {0, 0.7f, 0});
            GameObject* t = Part(u, m, "Turret", {0, 1.5f, 0});
            Part(t, m, "Gun", {0, 0.3f, 0.6f});
            break;
        }
        default: {  // a tank of one of the three tiers
            const std::string path = "models/tank_tier" + std::to_string(k - 2) + ".glb";
            const Model* m = db.Load<Model>(path);
            auto body = std::make_unique<GameObject>("Tank");
            body->transform().SetLocalPosition({0, 0.8f, 0});
            GameObject* b = u->AddChild(std::move(body));
            Part(b, m, "Hull", {});
            Part(b, m, "Tracks", {});
            GameObject* t = Part(b, m, "Turret", {0, 0.65f, -0.15f});
            Part(t, m, "Barrel", {0, 0.3f, 1.1f});
            break;
        }
    }
}

void Fire(Scene& scene, Vector3 at) {
    auto o = std::make_unique<GameObject>("Wreck fire");
    o->transform().SetPosition(at);
    auto* p = o->AddComponent<ParticleSystem>();
    p->looping = true;
    p->duration = 1;
    p->emissionRate = 22;
    p->startLifetime = 1.7f;
    p->startSize = 0.9f;
    p->sizeGrowth = 1.8f;
    p->startLift = 0.6f;
    p->gravityModifier = -0.25f;
    p->maxParticles = 60;
    p->color = {1, 0.6f, 0.18f, 1};
    p->endColor = {0.12f, 0.11f, 0.1f, 0.7f};
    scene.AddRoot(std::move(o));
}

}  // namespace

int main(int argc, char** argv) {
    const char* const usage =
        "usage: render [--units N] [WxH]\n"
        "  --units N  only the run of N units with the level's 40 props (100, 300 or 1000)\n"
        "  WxH        the window's size (default 1080x1920)\n"
        "The exit status is 1 when a measured frame allocates.\n";
    int width = 1080, height = 1920;
    int onlyUnits = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--units" && i + 1 < argc) {
            onlyUnits = std::atoi(argv[++i]);
            if (onlyUnits != 100 && onlyUnits != 300 && onlyUnits != 1000) {
                std::fprintf(stderr, "render: --units wants 100, 300 or 1000\n%s", usage);
                return 2;
            }
            continue;
        }
        if (a == "--help" || std::sscanf(argv[i], "%dx%d", &width, &height) != 2) {
            std::fputs(usage, a == "--help" ? stdout : stderr);
            return a == "--help" ? 0 : 2;
        }
    }
    Log::SetQuiet(true);
    Window window;
    std::string error;
    if (!window.Open("Render bench", width, height, &error)) {
        std::fprintf(stderr, "render: %s (run it under xvfb-run)\n", error.c_str());
        return 2;
    }
    GlRenderer renderer;
    renderer.SetScreenSize(window.DrawableSize());
    if (!renderer.Init(&error)) {
        std::fprintf(stderr, "render: %s\n", error.c_str());
        return 2;
    }
    TypeRegistry types;
    RegisterRenderTypes(types);
    GlFrameProfile profile(kProfiledFrames);

    // The props stand under one object that merges them, as a level's props prefab does: the
    // last run has ten times the props and should draw no more calls.
    const std::pair<int, int> runs[] = {{100, 40}, {300, 40}, {1000, 40}, {300, 400}};
    int status = 0;
    for (const auto& [units, propCount] : runs) {
        if (onlyUnits && (units != onlyUnits || propCount != 40)) continue;
        Engine engine(EngineConfig{0.02f, 0.25f, 7});
        engine.Install<Renderer>(&renderer, SubsystemRuns::WhenCalled);
        AssetDatabase db(TANK_ASSETS_DIR, types);
        Scene& scene = engine.CreateScene("Render", 0);
        {
            auto sun = std::make_unique<GameObject>("Sun");
            sun->transform().SetRotation(glm::quat(glm::radians(Vector3(50, 30, 0))));
            sun->AddComponent<Light>();
            scene.AddRoot(std::move(sun));
            // The game's view: high behind the field, looking down at about 50 degrees.
            auto eye = std::make_unique<GameObject>("Camera");
            eye->transform().SetPosition({0, 62, -52});
            eye->transform().SetRotation(glm::quat(glm::radians(Vector3(50, 0, 0))));
            eye->AddComponent<Camera>()->mainCamera = true;
            scene.AddRoot(std::move(eye));
        }
        // Units on a grid that fills the view; kinds in the share a level has them.
        const int across = units <= 100 ? 10 : units <= 300 ? 17 : 32;
        const float step = units <= 100 ? 4.5f : units <= 300 ? 2.8f : 1.6f;
        const int kinds[] = {0, 0, 0, 1, 1, 1, 0, 1, 2, 3, 0, 1, 4, 5};
        for (int i = 0; i < units; ++i) {
            const float x = (i % across - across * 0.5f) * step;
            const float z = (i / across) * step - across * step * 0.35f;
            Unit(scene, db, kinds[i % std::size(kinds)], x, z, float((i * 37) % 360));
        }
        const Model* props = db.Load<Model>("models/props.glb");
        const char* kinds2[] = {"Tree", "Rock", "Sandbags", "Ruin", "Crate", "Pine"};
        auto propsRoot = std::make_unique<GameObject>("Props");
        propsRoot->SetActive(false);
        GameObject* propsObject = scene.AddRoot(std::move(propsRoot));
        const int perRow = propCount <= 40 ? 10 : 40;
        const float gap = propCount <= 40 ? 9.0f : 2.4f;
        for (int i = 0; i < propCount; ++i) {
            auto o = std::make_unique<GameObject>("Prop");
            o->transform().SetPosition({(i % perRow - perRow / 2) * gap + 4, 0,
                                        (i / perRow) * 14.0f / (perRow / 10) + 45});
            auto* r = o->AddComponent<MeshRenderer>();
            r->model = props;
            r->node = kinds2[i % std::size(kinds2)];
            propsObject->AddChild(std::move(o));
        }
        propsObject->AddComponent<StaticBatch>();
        propsObject->SetActive(true);
        for (int i = 0; i < 4; ++i) Fire(scene, {i * 8.0f - 12, 1, 10});

        for (int f = 0; f < kWarmFrames; ++f) {
            engine.Tick(1.0f / 60);
            renderer.Draw(engine);
            window.Swap();
        }
        double cpu = 0, worstCpu = 0, wall = 0, gather = 0, worstGather = 0;
        int drawCalls = 0;
        int64_t triangles = 0;
        const GlFrameProfile::Reading readingBefore = GlFrameProfile::Now();
        const uint64_t allocsBefore = bench::AllocationCount();
        for (int f = 0; f < kFrames; ++f) {
            const auto started = std::chrono::steady_clock::now();
            engine.Tick(1.0f / 60);
            renderer.Draw(engine);
            window.Swap();
            wall += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                              started)
                        .count();
            const ScenePassStats& s = renderer.SceneStats();
            cpu += s.cpuMilliseconds;
            gather += s.gatherMilliseconds;
            worstGather = std::max(worstGather, s.gatherMilliseconds);
            worstCpu = std::max(worstCpu, s.cpuMilliseconds);
            drawCalls = std::max(drawCalls, s.drawCalls);
            triangles = std::max(triangles, s.triangles);
        }
        const double allocs = double(bench::AllocationCount() - allocsBefore) / kFrames;
        const double frameCpu = (GlFrameProfile::Now().cpu - readingBefore.cpu) / kFrames;

        profile.Reset();
        renderer.SetProfile(&profile);
        for (int f = 0; f < kProfiledFrames; ++f) {
            profile.BeginFrame();
            engine.Tick(1.0f / 60);
            renderer.Draw(engine);
            window.Swap();
            profile.Mark(GlFrameProfile::kSwap);
            profile.EndFrame();
        }
        renderer.SetProfile(nullptr);
        using P = GlFrameProfile;
        const double world = profile.MeanCpu(P::kGround) + profile.MeanCpu(P::kOpaque) +
                             profile.MeanCpu(P::kBlended);
        std::printf(
            "{\"bench\": \"render\", \"units\": %d, \"props\": %d, \"screen\": \"%dx%d\", "
            "\"samples\": %d, "
            "\"draw_calls\": %d, \"triangles\": %lld, \"submit_ms_mean\": %.3f, "
            "\"submit_ms_worst\": %.3f, \"pass_ms_mean\": %.3f, \"pass_ms_worst\": %.3f, "
            "\"frame_ms_mean\": %.2f, \"frame_cpu_ms\": %.2f, \"cpu_ms\": {\"update\": %.2f, "
            "\"gather\": %.2f, \"shadow\": %.2f, \"world\": %.2f, \"resolve_swap\": %.2f}, "
            "\"allocations_per_frame\": %.2f}\n",
            units, propCount, width, height, renderer.Samples(), drawCalls, (long long)triangles,
            gather / kFrames, worstGather, cpu / kFrames, worstCpu, wall / kFrames, frameCpu,
            profile.MeanCpu(P::kUpdate), profile.MeanCpu(P::kGather), profile.MeanCpu(P::kShadow),
            world, profile.MeanCpu(P::kResolve) + profile.MeanCpu(P::kSwap), allocs);
        std::fflush(stdout);
        if (allocs > 0) {
            std::fprintf(stderr, "render: %d units: the measured frames allocated\n", units);
            status = 1;
        }
        engine.UnloadAll();
    }
    return status;
}
