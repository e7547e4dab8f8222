#include <gtest/gtest.h>

#include <cmath>

#include "game/camera/BuildingViewer.h"
#include "game/camera/CameraHandler.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraPosition.h"
#include "game/camera/CameraTarget.h"
#include "game/combat/BaseEntity.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/storage/PlayerPrefs.h"
#include "support/FlowWorld.h"
#include "support/StandInTank.h"

using namespace game;
using platform::Vector3;
using platform::VirtualCamera;
using testing_support::FlowWorld;
using testing_support::StandInTank;
using Types = CameraManager::CameraTypes;

namespace {

// The level's rig as the level prefab builds it, over a stand-in tank at the origin.
class Rig : public ::testing::Test {
protected:
    // The tank is made before the prefab so that it is there for the rig to find. The two frames
    // let the start code run before the singletons are used, and cams keeps the manager's order
    // for access by index.
    Rig() {
        tank = w.Make("Tank");
        tank->AddComponent<StandInTank>();
        w.LoadPrefab("prefabs/camera_rig.json");
        w.Frames(2);
        manager = CameraManager::Instance();
        target = CameraTarget::Instance();
        handler = CameraHandler::Instance();
        for (auto* c : manager->cameras) cams.push_back(c);
    }
    // The enum value is the index into cams, so the camera order in the prefab has to match it:
    // cams[0] is BASE and cams[1] is UPGRADE.
    int Priority(Types t) { return cams[static_cast<size_t>(t)]->priority; }
    Vector3 Anchor() { return target->transform()->position(); }

    FlowWorld w;
    platform::GameObject* tank = nullptr;
    CameraManager* manager = nullptr;
    CameraTarget* target = nullptr;
    CameraHandler* handler = nullptr;
    std::vector<VirtualCamera*> cams;
};

}  // namespace

TEST_F(Rig, TheSceneLeadsWithBaseAndEveryCameraWatchesTheAnchor) {
    ASSERT_EQ(cams.size(), 3u);
    EXPECT_EQ(manager->CurrentCamera(), Types::BASE);
    EXPECT_GT(Priority(Types::BASE), Priority(Types::UPGRADE));
    EXPECT_GT(Priority(Types::BASE), Priority(Types::FOLLOW));
    for (auto* c : cams) {
        EXPECT_EQ(c->follow, target->gameObject());
        EXPECT_EQ(c->lookAt, target->gameObject());
    }
    EXPECT_EQ(platform::VirtualCamera::Highest(), cams[0]);
}

TEST_F(Rig, ChangesSetPrioritiesAndRememberOneStepBack) {
    struct Step {
        const char* what;
        Types request;  // FOLLOW / UPGRADE / BASE: ChangeCamera; with back: ChangeCameraToPrevoius
        bool back;
        Types live, previous;
    };
    // The steps build on each other, so their order matters. After FOLLOW and then UPGRADE, going
    // back makes FOLLOW live and leaves FOLLOW as the previous one too, which is why a second
    // return has nothing to change.
    const Step steps[] = {
        {"already BASE changes nothing", Types::BASE, false, Types::BASE, Types::BASE},
        {"far from home", Types::FOLLOW, false, Types::FOLLOW, Types::BASE},
        {"upgrade menu opens", Types::UPGRADE, false, Types::UPGRADE, Types::FOLLOW},
        {"upgrade menu closes", Types::BASE, true, Types::FOLLOW, Types::FOLLOW},
        {"a second return changes nothing", Types::BASE, true, Types::FOLLOW, Types::FOLLOW},
        {"upgrade again", Types::UPGRADE, false, Types::UPGRADE, Types::FOLLOW},
    };
    for (const Step& s : steps) {
        if (s.back)
            manager->ChangeCameraToPrevoius();
        else
            manager->ChangeCamera(s.request);
        EXPECT_EQ(manager->CurrentCamera(), s.live) << s.what;
        EXPECT_EQ(manager->PreviousCamera(), s.previous) << s.what;
        // An ignored change leaves the prefab's own priorities, which need not be 1 and 0.
        if (s.request == Types::BASE && !s.back) continue;  // the scene's priorities stand
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(cams[i]->priority, i == static_cast<int>(s.live) ? 1 : 0) << s.what;
    }
}

TEST_F(Rig, TheBrainBlendsToTheUpgradeCameraAndBack) {
    auto* brain = w.engine.FindObjectOfType<platform::CameraBrain>();
    ASSERT_TRUE(brain);
    manager->ChangeCamera(Types::UPGRADE);
    // The brain picks up the new priorities while frames run, not inside ChangeCamera.
    w.Frames(2);
    EXPECT_EQ(brain->Live(), cams[1]);
    EXPECT_TRUE(brain->IsBlending());
    w.Seconds(brain->blendTime);
    EXPECT_FALSE(brain->IsBlending());
    const Vector3 eye = brain->transform()->position();
    // Once blending is over, the eye sits at the anchor plus the live camera's offset.
    EXPECT_NEAR(glm::distance(eye, Anchor() + cams[1]->followOffset), 0, 1e-3f);
    manager->ChangeCameraToPrevoius();
    w.Seconds(brain->blendTime + 0.1f);
    EXPECT_EQ(brain->Live(), cams[0]);
}

TEST_F(Rig, TheAnchorSticksToTheTankInPlay) {
    tank->transform().SetPosition({7, 0, 3});
    w.Frames(3);
    EXPECT_NEAR(glm::distance(Anchor(), Vector3(7, 0, 3)), 0, 1e-4f);
}

TEST_F(Rig, ShowsTravelAtSpeedLookAndReturnChasingTheTank) {
    platform::GameObject* place = w.Make("Place");
    place->transform().SetPosition({0, 0, 35});
    std::vector<bool> input;
    auto token = target->OnEnabledInput.Subscribe([&](bool on) { input.push_back(on); });
    target->ChangeTarget(place, 1.0f);  // 35 units at 35 per second
    w.Seconds(0.5f);
    EXPECT_NEAR(Anchor().z, 17.5f, 1.0f);
    w.Seconds(1.0f);  // arrived, looking
    EXPECT_NEAR(Anchor().z, 35, 1e-3f);
    tank->transform().SetPosition({0, 0, -20});
    w.Seconds(1.2f);  // on the way back to where the tank is now
    EXPECT_TRUE(target->showTarget);
    w.Seconds(1.0f);
    EXPECT_FALSE(target->showTarget);
    EXPECT_NEAR(Anchor().z, -20, 1e-3f);
    ASSERT_FALSE(input.empty());
    EXPECT_FALSE(input.front());
    EXPECT_TRUE(input.back());
    target->OnEnabledInput.Unsubscribe(token);
}

TEST_F(Rig, AShowOfWhatIsAtHandGoesStraightToItsLookTime) {
    // At 0.3 units there is no real travel, so the 0.5 seconds of looking start at once: still
    // showing at 0.3 seconds, finished by 0.65.
    platform::GameObject* near = w.Make("Near");
    near->transform().SetPosition({0.3f, 0, 0});
    target->ChangeTarget(near, 0.5f);
    w.Seconds(0.3f);
    EXPECT_TRUE(target->showTarget);
    w.Seconds(0.35f);
    EXPECT_FALSE(target->showTarget);  // looked 0.5 s and came back within 1.5 of the tank
}

// A shown object deleted mid-trip leaves the anchor where it stood, and its return still
// brings it back to the tank.
TEST_F(Rig, AShowWhoseObjectIsDeletedStopsTheAnchorAndReturns) {
    platform::GameObject* doomed = w.Make("Doomed");
    doomed->transform().SetPosition({0, 0, 35});
    target->ChangeTargetInChain(doomed, 0.0f, 35.0f);
    w.Seconds(0.5f);
    platform::GameObject::Destroy(doomed);
    w.Frames(1);
    EXPECT_EQ(target->target.Get(), nullptr);
    const Vector3 stopped = Anchor();
    EXPECT_GT(stopped.z, 5);
    w.Seconds(0.5f);
    EXPECT_EQ(Anchor(), stopped);
    target->ChangeTargetToPlayer();
    w.Seconds(3.0f);
    EXPECT_FALSE(target->showTarget);
    EXPECT_NEAR(glm::length(Anchor()), 0, 1e-3f);
}

TEST_F(Rig, ASecondShowWhileOneRunsDoesNotStopTheFirst) {
    platform::GameObject* a = w.Make("A");
    a->transform().SetPosition({0, 0, 10});
    platform::GameObject* b = w.Make("B");
    b->transform().SetPosition({10, 0, 0});
    target->ChangeTarget(a, 5.0f);
    w.Seconds(0.1f);
    target->ChangeTarget(b, 0.0f, 20.0f);
    EXPECT_EQ(target->target.Get(), b);
    EXPECT_FLOAT_EQ(target->speed, 20);
    // The second one's return ends show mode for both; the first one's later return finds
    // the anchor on the tank already.
    w.Seconds(2.0f);
    EXPECT_FALSE(target->showTarget);
    w.Seconds(6.0f);
    EXPECT_FALSE(target->showTarget);
    EXPECT_NEAR(glm::length(Anchor()), 0, 1e-3f);
}

TEST_F(Rig, TheTourShowsEachBuildingOnceAndTheSpeedStays) {
    auto* viewerObject = w.Make("Viewer", nullptr, false);
    auto* viewer = viewerObject->AddComponent<BuildingViewer>();
    platform::GameObject* barrack = w.Make("Barrack");
    barrack->transform().SetPosition({0, 0, 2});
    viewer->cameraTargets = {barrack};
    viewer->speed = 1;
    viewerObject->SetActive(true);
    w.Seconds(2.2f);  // two units at one per second, no look time at the first
    EXPECT_EQ(target->target.Get(), tank);
    w.Seconds(2.5f);
    EXPECT_FALSE(target->showTarget);
    EXPECT_EQ(platform::PlayerPrefs::GetInt(BuildingViewer::kShownKey, 0), 1);
    EXPECT_FLOAT_EQ(target->speed, 1);

    // Shown once: a later start does nothing.
    auto* again = w.Make("Again", nullptr, false);
    again->AddComponent<BuildingViewer>()->cameraTargets = {barrack};
    again->SetActive(true);
    w.Frames(2);
    EXPECT_FALSE(target->showTarget);
}

TEST_F(Rig, TheStandardMoveEndsWhenTheRoundedHeightsAgree) {
    struct Case {
        float start, camera;
        bool ends;
    };
    // Halves go to the even neighbour: 2.5 is 2 and 3.5 is 4.
    const Case cases[] = {
        {10.4f, 9.6f, true}, {2.0f, 2.5f, true}, {3.0f, 3.5f, false}, {10.0f, 12.0f, false}};
    for (const Case& c : cases) {
        handler->speed = 0;  // hold the camera where it is put
        handler->startPos = {0, c.start, 0};
        handler->transform()->SetPosition({0, c.camera, 0});
        handler->target = tank;
        auto* cam = handler->GetComponent<VirtualCamera>();
        // Cleared so that the check below sees whether the end of the move hands the handler's
        // target to the camera.
        cam->follow = nullptr;
        bool back = false;
        auto token = handler->OnInputChanged.Subscribe([&](bool on) { back = on; });
        handler->StartMoveToStandardPosition();
        w.Frames(2);
        EXPECT_EQ(back, c.ends) << c.start << " / " << c.camera;
        EXPECT_EQ(handler->IsMoving(), !c.ends) << c.start << " / " << c.camera;
        EXPECT_EQ(cam->follow, c.ends ? tank : nullptr) << c.start << " / " << c.camera;
        // The lambda refers to this pass's local flag, so it has to go before the next case
        // begins.
        handler->OnInputChanged.Unsubscribe(token);
    }
}

TEST_F(Rig, TheUpgradeMoveLeavesTheTankAndComesBack) {
    auto* cam = handler->GetComponent<VirtualCamera>();
    bool input = true;
    auto token = handler->OnInputChanged.Subscribe([&](bool on) { input = on; });
    const Vector3 before = handler->transform()->position();
    handler->StartMoveToUpgradePosition();
    EXPECT_FALSE(input);
    EXPECT_EQ(cam->follow, nullptr);
    w.Seconds(3.0f);
    const Vector3 upgradeAt = CameraPosition::Instance()->transform()->position();
    // The camera closes in on the upgrade position and needn't land on it exactly, hence the half
    // unit.
    EXPECT_LT(glm::distance(handler->transform()->position(), upgradeAt), 0.5f);
    handler->StartMoveToStandardPosition();
    w.Seconds(3.0f);
    EXPECT_TRUE(input);
    EXPECT_EQ(cam->follow, target->gameObject());
    EXPECT_EQ(cam->followOffset, handler->fromPos);  // not left at zero on the anchor
    // The return stops as soon as the rounded heights agree, so the camera may end about half a
    // unit from where it began.
    EXPECT_LT(std::abs(handler->transform()->position().y - before.y), 0.51f);
    handler->OnInputChanged.Unsubscribe(token);
}

// What the camera followed before the upgrade move is deleted while it is away: it comes back
// following nothing, at its own offset, instead of a freed object.
TEST_F(Rig, TheUpgradeMoveComesBackToNothingWhenItsTargetIsDeleted) {
    auto* cam = handler->GetComponent<VirtualCamera>();
    platform::GameObject* doomed = w.Make("Doomed");
    cam->follow = doomed;
    handler->StartMoveToUpgradePosition();
    w.Frames(1);
    platform::GameObject::Destroy(doomed);
    w.Frames(1);
    handler->StartMoveToStandardPosition();
    w.Seconds(3.0f);
    EXPECT_FALSE(handler->IsMoving());
    EXPECT_EQ(cam->follow, nullptr);
    EXPECT_EQ(cam->followOffset, handler->fromPos);
}

TEST_F(Rig, MoveYLowersTheOffsetOrOnlyRetargetsWhenAlreadyLow) {
    auto* cam = handler->GetComponent<VirtualCamera>();
    // A height of 5 is already under the requested 8, so it stays at 5 and no move starts. The
    // sideways offset is still cleared and the camera follows the anchor again.
    cam->followOffset = {3, 5, -10};
    handler->StartMoveY({0, 8, -10});
    w.Frames(1);
    EXPECT_FALSE(handler->IsMoving());
    EXPECT_EQ(cam->followOffset, Vector3(0, 5, -10));
    EXPECT_EQ(cam->follow, target->gameObject());

    // From 20 the height comes down step by step until it is no more than 8. The last step may
    // overshoot, but by less than one unit.
    cam->followOffset = {3, 20, -10};
    handler->StartMoveY({0, 8, -10});
    w.Seconds(5.0f);
    EXPECT_FALSE(handler->IsMoving());
    EXPECT_LE(cam->followOffset.y, 8);
    EXPECT_GT(cam->followOffset.y, 7);
    EXPECT_EQ(cam->followOffset.x, 0);
}

// A level whose tour starts before the anchor's own start (the anchor detaches itself when
// created, so it starts after the objects of the scene): the tour still begins at its first
// building instead of losing it to the anchor taking the tank as its target.
TEST(CameraTour, ATourRequestedBeforeTheAnchorStartsKeepsItsFirstBuilding) {
    FlowWorld w;
    w.Make("Tank")->AddComponent<StandInTank>();
    platform::GameObject* first = w.Make("First");
    first->transform().SetPosition({-6, 0, -52});  // six units aside from where the rig puts it
    platform::GameObject* second = w.Make("Second");
    second->transform().SetPosition({-6, 0, -46});
    auto* viewer = w.Make("Viewer")->AddComponent<BuildingViewer>();
    viewer->cameraTargets = {first, second};
    viewer->speed = 10;
    viewer->lookTime = 0.5f;
    w.LoadPrefab("prefabs/camera_rig.json");
    CameraTarget* anchor = CameraTarget::Instance();
    std::vector<std::string> shown;
    for (int i = 0; i < 120; ++i) {
        w.Frames(1);
        const platform::GameObject* aim = anchor->target.Get();
        if (anchor->showTarget && aim && (shown.empty() || shown.back() != aim->name))
            shown.push_back(aim->name);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"First", "Second", "Tank"}));
}
