#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include "platform/render/RenderList.h"
#include "platform/render/Renderer.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

struct FixedScreen : Renderer {
    Vector2 size;
    explicit FixedScreen(Vector2 s) : size(s) {}
    Vector2 ScreenSize() const override { return size; }
};

struct CameraWorld : TestWorld {
    Camera* Add(const std::string& name, bool tagged = false, GameObject* parent = nullptr) {
        auto* c = Make(name, parent)->AddComponent<Camera>();
        c->mainCamera = tagged;
        return c;
    }
};

void ExpectNear(Vector3 got, Vector3 want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

}  // namespace

// A 90-degree camera at the origin facing +Z on the 720 x 1280 phone screen: a point 10 m
// ahead and 10 m up is at the top edge; the sides are 10 * 720 / 1280 m out.
TEST(Camera, WorldToScreenPointOnThePhoneScreen) {
    CameraWorld w;
    Camera* cam = w.Add("Eye");
    cam->fieldOfView = 90;
    struct Case {
        Vector3 world, screen;
    };
    const float side = 10 * 720.0f / 1280.0f;
    const Case cases[] = {
        {{0, 0, 10}, {360, 640, 10}},    {{0, 10, 10}, {360, 1280, 10}},
        {{side, 0, 10}, {720, 640, 10}}, {{-side, -10, 10}, {0, 0, 10}},
        {{0, 5, 20}, {360, 800, 20}},    {{side, 0, 5}, {1080, 640, 5}},  // off screen right
        {{0, 0, -10}, {360, 640, -10}},  {{1, 1, -10}, {296, 576, -10}},  // behind: mirrored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world.x << "," << c.world.y << "," << c.world.z);
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen);
    }

    // Turned and moved, the camera sees the same picture of the same relative point.
    cam->transform()->SetPosition({5, 2, 0});
    cam->transform()->SetEulerAngles({0, 90, 0});  // facing +X
    ExpectNear(cam->WorldToScreenPoint({15, 2, 0}), {360, 640, 10});
    ExpectNear(cam->WorldToScreenPoint({15, 2, -side}), {720, 640, 10});  // +X's right is -Z
    cam->transform()->SetEulerAngles({90, 0, 0});                         // looking straight down
    ExpectNear(cam->WorldToScreenPoint({5, -8, 10}), {360, 1280, 10});
}

TEST(Camera, ScreenPointToRayPassesBackThroughThePixel) {
    CameraWorld w;
    FixedScreen wide({1280, 720});
    w.engine.Install<Renderer>(&wide, SubsystemRuns::WhenCalled);
    Camera* cam = w.Add("Eye");
    cam->transform()->SetPosition({3, 20, -12});
    cam->transform()->LookAt({0, 0, 0});
    EXPECT_EQ(Camera::ScreenSize(), Vector2(1280, 720));
    for (Vector2 px : {Vector2{640, 360}, Vector2{0, 0}, Vector2{1280, 720}, Vector2{100, 600}}) {
        Ray ray = cam->ScreenPointToRay({px.x, px.y, 0});
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        ExpectNear(ray.origin, cam->transform()->position());
        const Vector3 back = cam->WorldToScreenPoint(ray.GetPoint(25));
        EXPECT_NEAR(back.x, px.x, 0.05f);
        EXPECT_NEAR(back.y, px.y, 0.05f);
        EXPECT_GT(back.z, 0);
    }
    // The centre ray is the camera's forward.
    ExpectNear(cam->ScreenPointToRay({640, 360, 0}).direction, cam->transform()->forward(), 1e-4f);
}

// The GL picture and the game's screen points must agree: project with the matrices the
// renderer uses and compare.
TEST(Camera, MatricesAgreeWithWorldToScreenPoint) {
    CameraView v = CameraView::LookingAt({4, 12, -9}, {1, 0, 2});
    v.fieldOfView = 50;
    const Vector2 screen{450, 800};
    const glm::mat4 m = v.ProjectionMatrix(screen.x / screen.y) * v.ViewMatrix();
    for (Vector3 p : {Vector3{1, 0, 2}, Vector3{-3, 1, 5}, Vector3{6, 0, -2}}) {
        glm::vec4 clip = m * glm::vec4(p, 1);
        Vector2 ndc = Vector2(clip) / clip.w;
        Vector3 s = v.WorldToScreenPoint(p, screen);
        EXPECT_NEAR((ndc.x + 1) * 0.5f * screen.x, s.x, 1e-2f);
        EXPECT_NEAR((ndc.y + 1) * 0.5f * screen.y, s.y, 1e-2f);
        EXPECT_NEAR(clip.w, s.z, 1e-3f);
        EXPECT_GT(clip.z / clip.w, -1);
        EXPECT_LT(clip.z / clip.w, 1);
    }
}

TEST(Camera, MainIsTheFirstTaggedRunningCameraElseTheFirstRunning) {
    CameraWorld w;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* minimap = w.Add("Minimap");
    EXPECT_EQ(Camera::main(), minimap);
    Camera* off = w.Add("Off", true);
    Camera* player = w.Add("Player", true);
    off->SetEnabled(false);
    EXPECT_EQ(Camera::main(), player);
    player->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), minimap);
    GameObject::Destroy(minimap->gameObject());
    w.Frames(1);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(Camera, WithoutACameraTheViewOverlooksTheOriginWhateverIsNamedTank) {
    CameraWorld w;
    RenderList list;
    list.Gather(w.engine);
    CameraView overview = list.ChooseView();
    ExpectNear(overview.position, {0, 30, -25});
    ExpectNear(overview.rotation * kForward, glm::normalize(Vector3(0, -30, 25)));

    // The scenes place the cameras: nothing is followed by its name.
    w.Make("Tank")->transform().SetPosition({10, 0, 4});
    list.Gather(w.engine);
    ExpectNear(list.ChooseView().position, {0, 30, -25});

    // A camera in the scene takes over.
    Camera* cam = w.Add("Eye");
    cam->transform()->SetPosition({1, 2, 3});
    ExpectNear(list.ChooseView().position, {1, 2, 3});
}
