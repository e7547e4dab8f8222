// Draws small scenes of the game's own models and prefabs through the window's renderer and
// checks the pixels: the tank's turret and barrel turn to a target, the tank's shadow falls on
// the sun's far side, a landing shell's explosion shows where it lands, a shot flashes at the
// muzzle, and the level's ground is free of stripes. Needs a display (ctest runs it under
// xvfb-run); writes each picture to the folder given, for a look when a check fails.
//   tank_render_check OUT_DIR
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/RegisterTypes.h"
#include "game/combat/Projectile.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/SceneLoader.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/GlScenePass.h"
#include "platform/window/Window.h"

using namespace platform;

namespace {

constexpr int kWidth = 360, kHeight = 640;
int failures = 0;

void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    if (!ok) ++failures;
}

struct Picture {
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    float Luma(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
    }
    const unsigned char* At(int x, int y) const {
        return &rgb[(static_cast<size_t>(y) * w + x) * 3];
    }
    // Mean brightness of the square of `r` pixels around (x, y), image rows from the top.
    float MeanLuma(int cx, int cy, int r) const {
        double sum = 0;
        int n = 0;
        for (int y = std::max(cy - r, 0); y <= std::min(cy + r, h - 1); ++y)
            for (int x = std::max(cx - r, 0); x <= std::min(cx + r, w - 1); ++x, ++n)
                sum += Luma(x, y);
        return n ? static_cast<float>(sum / n) : 0;
    }
};

// A scene of its own on a fresh engine, drawn by the shared window's renderer.
struct Stage {
    GlRenderer& renderer;
    Engine engine{EngineConfig{0.02f, 0.25f, 3}};
    PhysicsSystem physics;
    NavigationSystem navigation;
    AssetDatabase db{TANK_ASSETS_DIR};
    SceneLoader loader{db};
    Scene* scene = nullptr;

    explicit Stage(GlRenderer& r) : renderer(r) {
        engine.Install<Renderer>(&renderer, SubsystemRuns::WhenCalled);
        engine.Install<PhysicsSystem>(&physics);
        engine.Install<NavigationSystem>(&navigation);
        scene = &engine.CreateScene("Check", 0);
        auto sun = std::make_unique<GameObject>("Sun");
        // Rays travel down and towards +x: shadows fall to +x of what casts them.
        sun->transform().SetRotation(glm::quat(glm::radians(Vector3(35, 90, 0))));
        sun->AddComponent<Light>();
        scene->AddRoot(std::move(sun));
    }
    ~Stage() { engine.UnloadAll(); }

    void Eye(Vector3 at, Vector3 target) {
        auto eye = std::make_unique<GameObject>("Camera");
        const CameraView v = CameraView::LookingAt(at, target);
        eye->transform().SetPosition(v.position);
        eye->transform().SetRotation(v.rotation);
        eye->AddComponent<Camera>()->mainCamera = true;
        scene->AddRoot(std::move(eye));
    }
    GameObject* Part(GameObject* parent, const char* model, const char* node, Vector3 at) {
        auto o = std::make_unique<GameObject>(node);
        o->transform().SetLocalPosition(at);
        auto* r = o->AddComponent<MeshRenderer>();
        r->model = db.Load<Model>(model);
        r->node = node;
        return parent ? parent->AddChild(std::move(o)) : scene->AddRoot(std::move(o));
    }
    // The tank as its prefab lays out its model's nodes; returns the turret's object.
    GameObject* Tank(Vector3 at) {
        auto root = std::make_unique<GameObject>("Tank");
        root->transform().SetPosition(at + Vector3(0, 0.8f, 0));
        GameObject* tank = scene->AddRoot(std::move(root));
        const char* m = "models/tank_tier1.glb";
        Part(tank, m, "Hull", {});
        Part(tank, m, "Tracks", {});
        GameObject* turret = Part(tank, m, "Turret", {0, 0.65f, -0.15f});
        Part(turret, m, "Barrel", {0, 0.3f, 1.1f});
        return turret;
    }
    // A pool of the prefab's objects, as a level's pool set declares it.
    void Pool(const char* name, const char* prefab) {
        scene->pools().Declare(
            name, [this, prefab] { return loader.InstantiatePrefab(prefab); }, 1);
    }
    GameObject* Prefab(const char* path, Vector3 at) {
        std::string error;
        auto o = loader.InstantiatePrefab(path, &error);
        if (!o) {
            Check(false, std::string(path) + ": " + error);
            return nullptr;
        }
        o->transform().SetPosition(at);
        return scene->AddRoot(std::move(o));
    }
    Picture Draw(int frames, const std::string& save) {
        for (int i = 0; i < frames; ++i) {
            engine.Tick(1.0f / 60);
            renderer.Draw(engine);
        }
        Picture p;
        renderer.ReadPixels(p.rgb, p.w, p.h);
        stbi_write_png(save.c_str(), p.w, p.h, 3, p.rgb.data(), p.w * 3);
        return p;
    }
    // Image pixel (from the top-left) where a world point is drawn.
    std::pair<int, int> Pixel(Vector3 world) const {
        const Vector3 s = Camera::main()->WorldToScreenPoint(world);
        return {static_cast<int>(s.x),
                static_cast<int>(Camera::ScreenSize().y) - 1 - static_cast<int>(s.y)};
    }
};

// The barrel's dark metal seen from above: its pixels' mean column tells where it points.
void TurretTurnsToTheTarget(GlRenderer& renderer, const std::string& out) {
    for (const float side : {1.0f, -1.0f}) {
        Stage s(renderer);
        s.Eye({0, 18, -0.01f}, {0, 0, 0});
        GameObject* turret = s.Tank({0, 0, 0});
        const Vector3 target{side * 12, 0, 2};
        // As the turret's rotater does: face the target about the vertical axis.
        Vector3 to = target - turret->transform().position();
        to.y = 0;
        turret->transform().SetRotation(LookRotation(glm::normalize(to)));
        s.Part(nullptr, "models/target_marker.glb", "Marker", target + Vector3(0, 0.05f, 0));
        const Picture p = s.Draw(2, out + (side > 0 ? "/turret_right.png" : "/turret_left.png"));
        // The barrel reaches 1 to 3 m out from the turret towards the target.
        const auto [cx, cy] = s.Pixel({0, 2, 0});
        const auto [tx, ty] = s.Pixel(target);
        int towards = 0, away = 0;
        for (int y = std::max(cy - 30, 0); y <= std::min(cy + 30, p.h - 1); ++y)
            for (int x = 0; x < p.w; ++x) {
                const unsigned char* c = p.At(x, y);
                const bool metal = c[0] < 90 && c[1] < 90 && c[2] < 90 &&
                                   std::abs(c[0] - c[1]) < 20;  // dark grey, not olive
                const int dx = x - cx;
                if (!metal || std::abs(dx) < 40) continue;  // the hull's own dark parts
                ((dx > 0) == (tx > cx) ? towards : away)++;
            }
        Check(towards > 40 && towards > 4 * away,
              std::string("the barrel points to the target on the ") +
                  (side > 0 ? "right" : "left") + " (" + std::to_string(towards) +
                  " barrel pixels towards it, " + std::to_string(away) + " away)");
    }
}

// With the sun travelling towards +x, the ground just past the tank on +x is darker than the
// ground the same distance before it.
void ShadowFallsOnTheFarSide(GlRenderer& renderer, const std::string& out) {
    Stage s(renderer);
    s.Eye({0, 22, -12}, {0, 0, 0});
    s.Tank({0, 0, 0});
    const Picture p = s.Draw(2, out + "/shadow.png");
    const auto [fx, fy] = s.Pixel({2.4f, 0, 0});
    const auto [nx, ny] = s.Pixel({-2.4f, 0, 0});
    const float far = p.MeanLuma(fx, fy, 6), near = p.MeanLuma(nx, ny, 6);
    Check(far < near * 0.8f, "the tank's shadow falls on the sun's far side (luma " +
                                 std::to_string(far) + " there, " + std::to_string(near) +
                                 " before the tank)");
}

// A shell's explosion (the landing effect the pool hands out) changes the pixels where it
// lands and leaves a patch of ground away from it as it was.
void ExplosionShowsWhereTheShellLands(GlRenderer& renderer, const std::string& out) {
    Stage s(renderer);
    s.Eye({0, 20, -16}, {0, 0, 0});
    const Vector3 at{4, 0, 3};
    const Picture before = s.Draw(2, out + "/explosion_before.png");
    s.Prefab("prefabs/projectiles/shell_hit.json", at);
    const Picture after = s.Draw(6, out + "/explosion.png");
    const auto [ex, ey] = s.Pixel(at + Vector3(0, 0.8f, 0));
    const auto [ox, oy] = s.Pixel({-6, 0, -4});
    auto changed = [&](int cx, int cy, int r) {
        int n = 0;
        for (int y = std::max(cy - r, 0); y <= std::min(cy + r, before.h - 1); ++y)
            for (int x = std::max(cx - r, 0); x <= std::min(cx + r, before.w - 1); ++x) {
                const unsigned char *a = before.At(x, y), *b = after.At(x, y);
                if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60) ++n;
            }
        return n;
    };
    const int there = changed(ex, ey, 20), elsewhere = changed(ox, oy, 20);
    Check(there > 200 && elsewhere < 20, "the explosion shows where the shell lands (" +
                                             std::to_string(there) + " pixels changed there, " +
                                             std::to_string(elsewhere) + " elsewhere)");
}

// The main gun fires as every gun does (a shell taken at the muzzle lights the shell's flash):
// the frame of the shot shows a bright flash at the muzzle that the frame before did not.
void ShotFlashesAtTheMuzzle(GlRenderer& renderer, const std::string& out) {
    Stage s(renderer);
    s.Pool("Tank Shell", "prefabs/projectiles/tank_shell.json");
    s.Pool("Shell Flash", "prefabs/effects/shell_flash.json");
    s.Eye({0, 14, -8}, {0, 0, 2});
    GameObject* turret = s.Tank({0, 0, 0});
    auto muzzleObject = std::make_unique<GameObject>("Muzzle");
    muzzleObject->transform().SetLocalPosition({0, 0.3f, 3.0f});
    Transform& muzzle = turret->AddChild(std::move(muzzleObject))->transform();
    auto flashes = [&](const Picture& p) {
        const auto [mx, my] = s.Pixel(muzzle.position());
        int n = 0;
        for (int y = std::max(my - 40, 0); y <= std::min(my + 40, p.h - 1); ++y)
            for (int x = std::max(mx - 40, 0); x <= std::min(mx + 40, p.w - 1); ++x) {
                const unsigned char* c = p.At(x, y);
                if (c[0] > 235 && c[1] > 170 && c[2] < c[0] - 40) ++n;  // fire: bright yellow
            }
        return n;
    };
    const int before = flashes(s.Draw(2, out + "/muzzle_before.png"));
    game::Projectile::TakeShot("Tank Shell", muzzle, *turret);
    const int during = flashes(s.Draw(1, out + "/muzzle_flash.png"));
    Check(during > 80 && before < 5, "a shot flashes at the muzzle (" + std::to_string(during) +
                                         " fire pixels there, " + std::to_string(before) +
                                         " the frame before)");
}

// Depth fighting shows as stripes: brightness flipping from one row to the next. The local
// variance (half the mean squared step between a pixel and the one two rows below it) of the
// ground, seen low and far as the follow camera does; tile seams alone step rarely. A stage
// with no ground in view gives infinity.
double StripeVariance(Stage& s, const Picture& p) {
    const auto [hx, horizon] = s.Pixel({0, 0, 150});
    double sum = 0;
    int n = 0;
    for (int y = std::max(horizon + 20, 0); y + 2 < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const double d = p.Luma(x, y) - p.Luma(x, y + 2);
            sum += d * d;
            ++n;
        }
    return n > p.w * p.h / 4 ? sum / n / 2 : 1e9;
}
constexpr double kStripeBound = 8;

// The level's ground as the levels ship it stays free of stripes.
void GroundHasNoStripes(GlRenderer& renderer, const std::string& out) {
    Stage s(renderer);
    s.Prefab("prefabs/ground.json", {0, 0, 0});
    s.Eye({0, 9, -60}, {0, 0, 40});
    const double variance = StripeVariance(s, s.Draw(2, out + "/ground.png"));
    Check(variance < kStripeBound, "the ground shows no stripes (local brightness variance " +
                                       std::to_string(variance) + ")");
}

// The ground as it once was: the level's ground box, its top in the renderer's own ground
// plane (or `lift` metres above it), under the level's atmosphere.
Picture TwoGrounds(Stage& s, float lift, const std::string& save) {
    // At the prefab's own height, so the box's top is the plane y = 0.
    GameObject* ground = s.Prefab("prefabs/ground.json", {0, -0.5f, 0});
    if (ground) {
        auto box = std::make_unique<GameObject>("SecondGround");
        box->transform().SetLocalPosition({0, lift, 0});
        box->transform().SetLocalScale({240, 1, 240});
        auto* r = box->AddComponent<MeshRenderer>();
        r->mesh = PrimitiveMesh::Cube;
        r->color = {0.55f, 0.45f, 0.3f, 1};
        ground->AddChild(std::move(box));
    }
    s.Eye({0, 9, -60}, {0, 0, 40});
    return s.Draw(2, save);
}

// The old setup of two coplanar grounds draws clean now (the depth range tells them apart),
// and the stripe check does see the stripes such a pair leaves where a depth buffer cannot
// tell them apart: there each pixel goes to one ground or the other, row bands flipping. That
// picture is made here from the two grounds drawn, one winning everywhere in each.
void TheStripeCheckSeesTwoGroundsFight(GlRenderer& renderer, const std::string& out) {
    Picture plane, box;
    double clean = 0;
    {
        Stage s(renderer);
        plane = TwoGrounds(s, 0, out + "/ground_old_setup.png");
        clean = StripeVariance(s, plane);
    }
    {
        Stage s(renderer);
        box = TwoGrounds(s, 0.002f, out + "/ground_box_above.png");
    }
    Check(clean < kStripeBound,
          "two coplanar grounds draw without stripes (local brightness "
          "variance " +
              std::to_string(clean) + ")");
    Picture fighting = plane;
    for (int y = 0; y < fighting.h; ++y)
        for (int x = 0; x < fighting.w; ++x)
            if ((y / 2 + x / 48) % 2 == 0) {
                const size_t at = (static_cast<size_t>(y) * fighting.w + x) * 3;
                for (int c = 0; c < 3; ++c) fighting.rgb[at + c] = box.rgb[at + c];
            }
    stbi_write_png((out + "/ground_fighting.png").c_str(), fighting.w, fighting.h, 3,
                   fighting.rgb.data(), fighting.w * 3);
    Stage view(renderer);  // the same eye, for the horizon's row
    view.Eye({0, 9, -60}, {0, 0, 40});
    const double striped = StripeVariance(view, fighting);
    Check(striped >= kStripeBound,
          "the stripe check sees two grounds fighting (local "
          "brightness variance " +
              std::to_string(striped) + ")");
}

}  // namespace

// Two renderers in one process, each holding meshes of models whose owners go (two games'
// asset databases here; a level's merged props go with their scene the same way): each
// renderer lets go of every model it drew at its next frame, whichever renderer draws first.
void FreedModelsLeaveEveryRenderer() {
    GlScenePass first, second;
    std::string error;
    if (!first.Init(&error) || !second.Init(&error)) {
        Check(false, "two scene passes: " + error);
        return;
    }
    const Vector2 screen(kWidth, kHeight);
    const CameraView view = CameraView::LookingAt({0, 4, -6}, {0, 0, 0});
    GameObject a("A"), b("B");
    RenderList firstList, secondList;
    firstList.meshes = {a.AddComponent<MeshRenderer>()};
    secondList.meshes = {firstList.meshes[0], b.AddComponent<MeshRenderer>()};
    {
        AssetDatabase both{TANK_ASSETS_DIR}, secondOnly{TANK_ASSETS_DIR};
        a.GetComponent<MeshRenderer>()->model = both.Load<Model>("models/tank_tier1.glb");
        b.GetComponent<MeshRenderer>()->model = secondOnly.Load<Model>("models/tank_tier1.glb");
        first.Draw(firstList, view, screen, {0.5f, 0.6f, 0.7f, 1}, 0);
        second.Draw(secondList, view, screen, {0.5f, 0.6f, 0.7f, 1}, 0);
        Check(first.ModelsHeld() == 1 && second.ModelsHeld() == 2,
              "each renderer holds the models it drew");
    }
    firstList.meshes.clear();
    secondList.meshes.clear();
    first.Draw(firstList, view, screen, {0.5f, 0.6f, 0.7f, 1}, 0);
    second.Draw(secondList, view, screen, {0.5f, 0.6f, 0.7f, 1}, 0);
    Check(first.ModelsHeld() == 0, "the renderer that drew first let go of its freed model");
    Check(second.ModelsHeld() == 0, "the other renderer let go of both freed models too (held " +
                                        std::to_string(second.ModelsHeld()) + ")");
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tank_render_check OUT_DIR\n");
        return 2;
    }
    const std::string out = argv[1];
    Log::SetQuiet(true);
    app::RegisterTypes(TypeRegistry::Global());
    Window window;
    std::string error;
    if (!window.Open("Render check", kWidth, kHeight, &error)) {
        std::fprintf(stderr, "tank_render_check: %s\n", error.c_str());
        return 2;
    }
    GlRenderer renderer;
    renderer.SetScreenSize(window.DrawableSize());
    if (!renderer.Init(&error)) {
        std::fprintf(stderr, "tank_render_check: %s\n", error.c_str());
        return 2;
    }
    TurretTurnsToTheTarget(renderer, out);
    ShadowFallsOnTheFarSide(renderer, out);
    ExplosionShowsWhereTheShellLands(renderer, out);
    ShotFlashesAtTheMuzzle(renderer, out);
    GroundHasNoStripes(renderer, out);
    TheStripeCheckSeesTwoGroundsFight(renderer, out);
    FreedModelsLeaveEveryRenderer();
    return failures ? 1 : 0;
}
