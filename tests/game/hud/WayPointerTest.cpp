#include "game/hud/WayPointer.h"

#include <gtest/gtest.h>

#include "game/camera/CameraManager.h"
#include "game/combat/BaseEntity.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "support/FlowWorld.h"
#include "support/StandInTank.h"

using namespace game;
using platform::Vector3;
using testing_support::FlowWorld;
using testing_support::StandInTank;
using Types = CameraManager::CameraTypes;

namespace {

// A tank at the origin seen from above by a camera 30 up, looking straight down (+z is up
// on the screen), and a pointer of the given kind with its two pictures.
class Pointers : public ::testing::Test {
protected:
    Pointers() {
        tank = w.Make("Tank");
        tank->AddComponent<StandInTank>();
        auto* eye = w.Make("Eye");
        eye->transform().SetPosition({0, 30, 0});
        eye->transform().SetRotation(platform::LookRotation({0, -1, 0}, {0, 0, 1}));
        eye->AddComponent<platform::Camera>();
        place = w.Make("Place");
    }
    template <class P>
    P* Make(bool active = true) {
        auto* o = w.Make("Pointer", nullptr, false);
        auto* p = o->AddComponent<P>();
        p->pointerImage = o->AddComponent<platform::Image>();
        auto* icon = w.Make("Icon", o);
        p->icon = icon;
        p->iconImage = icon->AddComponent<platform::Image>();
        o->SetActive(active);
        return p;
    }
    // A quest pointer over two places "A" and "B", started on the first.
    QuestWayPointer* QuestOverTwoPlaces(platform::GameObject*& a, platform::GameObject*& b) {
        auto* q = Make<QuestWayPointer>(false);
        a = w.Make("A");
        b = w.Make("B");
        q->positions = {a, b};
        q->gameObject()->SetActive(true);
        w.Frames(1);
        return q;
    }
    bool Shown(WayPointer* p) { return p->pointerImage->enabled() && p->iconImage->enabled(); }
    float Turn(WayPointer* p) { return p->transform()->localEulerAngles().z; }

    FlowWorld w;
    platform::GameObject* tank = nullptr;
    platform::GameObject* place = nullptr;
};

}  // namespace

TEST(WayPointerAngle, IsTheCompassDirectionInDegrees) {
    // Degrees run from +x towards +z, so a target at +z gives 90 and one at -z gives -90. A target
    // on the spot gives 0.
    const std::pair<Vector3, float> cases[] = {
        {{5, 0, 0}, 0},    {{0, 0, 5}, 90}, {{-5, 0, 0}, 180},
        {{0, 0, -5}, -90}, {{0, 0, 0}, 0},  {{3, 40, 3}, 45},  // heights play no part
    };
    for (auto [to, degrees] : cases)
        EXPECT_NEAR(WayPointer::Angle({0, 0, 0}, to), degrees, 1e-3f) << to.x << "," << to.z;
}

TEST_F(Pointers, HiddenOnScreenAndTurnedToTheTargetWhenNot) {
    auto* p = Make<WayPointer>();
    w.Frames(2);
    EXPECT_FALSE(Shown(p));  // no target: hidden, not turned
    EXPECT_FLOAT_EQ(Turn(p), 0);

    place->transform().SetPosition({0, 0, 5});  // in view
    p->SetTarget(place);
    w.Frames(1);
    EXPECT_FALSE(p->isOffScreen);
    EXPECT_FALSE(Shown(p));
    EXPECT_NEAR(Turn(p), 90, 1e-3f);  // turns whether shown or not

    place->transform().SetPosition({-500, 0, 0});
    w.Frames(1);
    EXPECT_TRUE(p->isOffScreen);
    EXPECT_TRUE(Shown(p));
    // Half a turn may read as 180 or -180, which is the same direction, hence the absolute value.
    EXPECT_NEAR(std::abs(Turn(p)), 180, 1e-3f);
    EXPECT_NEAR(std::abs(p->icon->transform().localEulerAngles().z), 180, 1e-3f);

    // Without a target the off-screen test is not made again, so the pointer keeps showing as it
    // did for the place at -500.
    p->SetTarget(nullptr);  // the last test stands
    w.Frames(1);
    EXPECT_TRUE(Shown(p));
}

TEST_F(Pointers, TheScreenEdgeIsTheBoundary) {
    auto* p = Make<WayPointer>();
    p->SetTarget(place);
    auto* cam = platform::Camera::main();
    const platform::Vector2 screen = platform::Camera::ScreenSize();
    // Half a pixel to each side pins the edge down without asking what happens exactly on it.
    const float m = 0.5f;  // pixels either side of the edge
    const std::pair<platform::Vector2, bool> cases[] = {
        {{-m, screen.y / 2}, true},           {{m, screen.y / 2}, false},
        {{screen.x / 2, -m}, true},           {{screen.x / 2, m}, false},
        {{screen.x + m, screen.y / 2}, true}, {{screen.x - m, screen.y / 2}, false},
        {{screen.x / 2, screen.y + m}, true}, {{screen.x / 2, screen.y - m}, false},
    };
    for (auto [at, off] : cases) {
        const platform::Ray ray = cam->ScreenPointToRay({at.x, at.y, 0});
        // Follows the ray until it has dropped 30 units, the camera's height. With direction.y at
        // -0.6 that takes 50 units along the ray. The place then projects back onto the chosen
        // pixel.
        place->transform().SetPosition(ray.origin + ray.direction * (30 / -ray.direction.y));
        w.Frames(1);
        EXPECT_EQ(p->isOffScreen, off) << at.x << "," << at.y;
    }
}

// A target deleted under the pointer (its scene part pooled away or unloaded) counts as none:
// the pointer holds its last turn and pictures and reads nothing freed.
TEST_F(Pointers, ADeletedTargetCountsAsNone) {
    auto* p = Make<WayPointer>();
    platform::GameObject* doomed = w.Make("Doomed");
    doomed->transform().SetPosition({-500, 0, 0});
    p->SetTarget(doomed);
    w.Frames(1);
    ASSERT_TRUE(Shown(p));
    platform::GameObject::Destroy(doomed);
    w.Frames(2);
    EXPECT_EQ(p->target.Get(), nullptr);
    EXPECT_TRUE(Shown(p));
    EXPECT_NEAR(Turn(p), 180, 1e-3f);
}

TEST_F(Pointers, TheQuestPointerStaysOnItsLastPlace) {
    platform::GameObject *a, *b;
    auto* q = QuestOverTwoPlaces(a, b);
    EXPECT_EQ(q->target.Get(), a);
    q->ChangeTarget();
    EXPECT_EQ(q->target.Get(), b);
    q->ChangeTarget();
    q->ChangeTarget();
    EXPECT_EQ(q->target.Get(), b);
    EXPECT_EQ(q->index, 1);
}

// A place deleted before its turn leaves the arrow with no target when the quest reaches it,
// not a freed one.
TEST_F(Pointers, AQuestPlaceDeletedBeforeItsTurnCountsAsNone) {
    platform::GameObject *a, *b;
    auto* q = QuestOverTwoPlaces(a, b);
    platform::GameObject::Destroy(b);
    w.Frames(1);
    q->ChangeTarget();
    EXPECT_EQ(q->target.Get(), nullptr);
    w.Frames(1);
}

TEST_F(Pointers, FarFromAnUnseenHomeTheFollowCameraTakesOverUnlessUpgrading) {
    auto* home = w.Make("Home");
    home->AddComponent<HomePoint>();
    auto* rig = w.Make("Rig", nullptr, false);
    auto* manager = rig->AddComponent<CameraManager>();
    for (int i = 0; i < 3; ++i)
        manager->cameras.push_back(
            w.Make("Cam" + std::to_string(i), rig)->AddComponent<platform::VirtualCamera>());
    rig->SetActive(true);
    auto* p = Make<HomeWayPointer>();
    w.Frames(1);
    ASSERT_EQ(p->target.Get(), home);

    struct Case {
        float distance;
        bool upgrading;
        bool shown;
        Types live;
    };
    const Case cases[] = {
        {49.9f, false, false, Types::BASE},   {50.0f, false, true, Types::FOLLOW},
        {20.0f, false, false, Types::BASE},   {80.0f, true, true, Types::UPGRADE},
        {20.0f, true, false, Types::UPGRADE},
    };
    for (const Case& c : cases) {
        if (c.upgrading) manager->ChangeCamera(Types::UPGRADE);
        // Home to the left of the tank and out of the camera's view either way.
        tank->transform().SetPosition({c.distance, 0, 0});
        platform::Camera::main()->transform()->SetPosition({c.distance + 200, 30, 0});
        w.Frames(1);
        EXPECT_EQ(Shown(p), c.shown) << c.distance;
        EXPECT_EQ(manager->CurrentCamera(), c.live) << c.distance;
    }
}
