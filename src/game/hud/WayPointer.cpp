/*
 * Aims arrows at targets and decides when their pictures show. The base Update turns the arrow,
 * tests whether the target is off screen, then hands the result to the virtual ImageCheck. The
 * subclasses mostly differ in how the target is chosen; the home pointer also overrides ImageCheck
 * to drive the camera.
 */
#include "game/hud/WayPointer.h"

#include <algorithm>
#include <cmath>

#include "game/camera/CameraManager.h"
#include "game/combat/BaseEntity.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/WorldAnchor.h"

namespace game {

using platform::Vector3;

float WayPointer::Angle(Vector3 from, Vector3 to) {
    Vector3 d = to - from;
    const float len = glm::length(d);
    // Dividing by the full length, height included, scales x and z alike and leaves the angle
    // unchanged. The guard avoids dividing by zero; equal points give 0 degrees. A target at x 3,
    // z -3 from the origin gives -45.
    if (len > 0) d /= len;
    return std::fmod(std::atan2(d.z, d.x) * 57.29578f, 360.0f);
}

void WayPointer::Awake() {
    mainCam = platform::Camera::main();
    anchor = GetComponent<platform::WorldAnchor>();
}

void WayPointer::Start() {
    player = BaseEntity::Player();
    if (!mainCam) mainCam = platform::Camera::main();
    ShowImages(isOffScreen);
}

void WayPointer::SetTarget(platform::GameObject* newTarget) {
    target = newTarget;
}

void WayPointer::ShowImages(bool shown) {
    pointerImage->SetEnabled(shown);
    iconImage->SetEnabled(shown);
}

void WayPointer::Update() {
    platform::GameObject* aim = target.Get();
    // Leaving here also skips ImageCheck, so a home pointer without a target makes no camera
    // change.
    if (!aim || !aim->IsLive()) return;
    if (anchor) anchor->target = aim;
    if (player) {
        const float a = Angle(player->transform()->position(), aim->transform().position());
        transform()->SetLocalEulerAngles({0, 0, a});
        icon->transform().SetLocalEulerAngles({0, 0, -a});
    }
    if (!mainCam) mainCam = platform::Camera::main();
    if (mainCam) {
        const Vector3 p = mainCam->WorldToScreenPoint(aim->transform().position());
        const platform::Vector2 screen = platform::Camera::ScreenSize();
        // A point exactly on the border counts as off screen.
        isOffScreen = p.x <= 0 || p.y <= 0 || p.x >= screen.x || p.y >= screen.y;
    }
    ImageCheck();
}

void WayPointer::ImageCheck() {
    ShowImages(isOffScreen);
}

void EnemyWayPointer::Awake() {
    WayPointer::Awake();
    seat.Take(this);
}

void HomeWayPointer::Start() {
    WayPointer::Start();
    cameraManager = CameraManager::Instance();
    if (HomePoint* home = HomePoint::Instance()) SetTarget(home->gameObject());
}

void HomeWayPointer::ImageCheck() {
    const platform::GameObject* home = target.Get();
    // Without a player or a home the distance is 0, so the pointer counts as near and hides its
    // pictures.
    const float d = player && home ? platform::Distance(player->transform()->position(),
                                                        home->transform().position())
                                   : 0;
    const bool far = d >= kFarFromHome && isOffScreen;
    ShowImages(far);
    // The pictures are already set by now; only the camera choice is left alone while the upgrade
    // camera is live.
    if (!cameraManager || cameraManager->CurrentCamera() == CameraManager::CameraTypes::UPGRADE)
        return;
    if (far)
        cameraManager->ChangeCamera(CameraManager::CameraTypes::FOLLOW);
    else
        cameraManager->ChangeCameraToPrevoius();
}

void QuestWayPointer::Start() {
    WayPointer::Start();
    if (positions.empty()) return;
    // The starting index comes from data and is brought into range: 7 with three places becomes 2.
    index = std::clamp(index, 0, static_cast<int>(positions.size()) - 1);
    SetTarget(positions[index].Get());
}

void QuestWayPointer::ChangeTarget() {
    // With an empty list the limit below would be -1 and index outside the vector.
    if (positions.empty()) return;
    index = std::min(index + 1, static_cast<int>(positions.size()) - 1);
    SetTarget(positions[index].Get());
}

}  // namespace game
