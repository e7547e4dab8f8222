/*
 * Checks how a camera brain picks one of several virtual cameras and moves the real camera to it.
 * The fixture hangs two virtual cameras over one anchor at heights 10 and 30, with fields of view
 * of 40 and 60, so the real camera's height and view tell which one is shown or how far a blend
 * has come. Changes to priority, target or enabled state show up after a frame has run.
 */
#include "platform/camera/VirtualCamera.h"

#include <gtest/gtest.h>

#include "platform/camera/CameraBrain.h"
#include "platform/core/GameObject.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// A brain on the real camera, an anchor, and two virtual cameras over it at different heights.
class CameraRig : public ::testing::Test {
protected:
    CameraRig() {
        GameObject* eye = w.Make("Main");
        camera = eye->AddComponent<Camera>();
        brain = eye->AddComponent<CameraBrain>();
        // One second and a linear ease make the state at any moment easy to work out: after 0.5 s,
        // half the way.
        brain->blendTime = 1;
        brain->blendEase = Ease::Linear;
        anchor = w.Make("Anchor");
        low = Virtual("Low", 10, {0, 10, -10}, 40);
        high = Virtual("High", 0, {0, 30, -10}, 60);
    }
    VirtualCamera* Virtual(const char* name, int priority, Vector3 offset, float fov) {
        auto* v = w.Make(name)->AddComponent<VirtualCamera>();
        v->priority = priority;
        v->follow = anchor;
        v->lookAt = anchor;
        v->followOffset = offset;
        v->fieldOfView = fov;
        return v;
    }
    Vector3 Eye() { return camera->transform()->position(); }

    TestWorld w;
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
    GameObject* anchor = nullptr;
    VirtualCamera* low = nullptr;
    VirtualCamera* high = nullptr;
};

}  // namespace

TEST_F(CameraRig, TheHighestPriorityIsLiveAndShownAtOnceAtFirst) {
    w.Frames(1);
    EXPECT_EQ(brain->Live(), low);
    EXPECT_NEAR(Eye().y, 10, 1e-4);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40);
    // Aimed at the anchor: straight ahead of the eye lies the anchor.
    const Vector3 ahead = camera->transform()->rotation() * kForward;
    // The eye is at (0, 10, -10) and the anchor at the origin, so the way to it is (0, -10, 10); a
    // dot product of 1 means both point the same way.
    EXPECT_NEAR(glm::dot(ahead, glm::normalize(Vector3(0, -10, 10))), 1, 1e-4);
}

TEST_F(CameraRig, AChangeOfPriorityBlendsOverTheAuthoredTime) {
    w.Frames(1);
    high->priority = 20;
    w.Seconds(0.5f);
    EXPECT_EQ(brain->Live(), high);
    EXPECT_TRUE(brain->IsBlending());
    // The tolerance covers a frame or so of timing: one frame moves the eye by 20 / 60, about
    // 0.33.
    EXPECT_NEAR(Eye().y, 20, 0.6f);  // halfway between 10 and 30
    EXPECT_NEAR(camera->fieldOfView, 50, 1.0f);
    w.Seconds(0.6f);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_NEAR(Eye().y, 30, 1e-4);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60);
}

TEST_F(CameraRig, TheBodyFollowsAMovingTargetAndStaysPutWithoutOne) {
    w.Frames(1);
    anchor->transform().SetPosition({5, 0, 5});
    w.Frames(1);
    EXPECT_NEAR(glm::distance(Eye(), Vector3(5, 10, -5)), 0, 1e-4);
    low->follow = nullptr;
    anchor->transform().SetPosition({50, 0, 50});
    w.Frames(1);
    EXPECT_NEAR(glm::distance(Eye(), Vector3(5, 10, -5)), 0, 1e-4);
}

TEST_F(CameraRig, ADisabledCameraGivesWayAndTiesGoToTheEarlierOne) {
    w.Frames(1);
    low->SetEnabled(false);
    w.Frames(1);
    EXPECT_EQ(brain->Live(), high);
    low->SetEnabled(true);
    low->priority = 0;
    w.Frames(1);
    EXPECT_EQ(brain->Live(), high);  // started running before `low` came back
}
