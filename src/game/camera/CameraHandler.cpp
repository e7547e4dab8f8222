/*
 * Moves a virtual camera by hand with three routines that share one handle, so at most one of them
 * drives it. The upgrade move saves the camera's position and follow target, detaches it and eases
 * it toward CameraPosition; the standard move eases back to the saved position and reattaches the
 * target. MoveY leaves the position alone and lowers the follow offset instead.
 */
#include "game/camera/CameraHandler.h"

#include <algorithm>
#include <cmath>

#include "game/camera/CameraPosition.h"
#include "game/camera/CameraTarget.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace game {

using platform::Vector3;

namespace {
Vector3 Toward(Vector3 from, Vector3 goal, float t) {
    // From 10 toward 20 with t = 0.05 this gives 10.5. The clamp stops a long frame from
    // overshooting the goal.
    return from + (goal - from) * std::clamp(t, 0.0f, 1.0f);
}
float FrameTime() {
    return platform::Engine::Current()->deltaTime();
}
}  // namespace

void CameraHandler::Awake() {
    Singleton::Awake();
    virtualCamera = GetComponent<platform::VirtualCamera>();
    if (virtualCamera) virtualCamera->followOffset = fromPos;
}

void CameraHandler::Start() {
    cameraPosition = CameraPosition::Instance();
    cameraTarget = CameraTarget::Instance();
    if (virtualCamera && cameraTarget) {
        virtualCamera->follow = cameraTarget->gameObject();
        virtualCamera->lookAt = cameraTarget->gameObject();
    }
}

void CameraHandler::Restart(platform::Routine r) {
    StopRoutine(move);
    move = StartRoutine(std::move(r));
}

void CameraHandler::StartMoveToUpgradePosition() {
    moveToUpgradePos = true;
    Restart(MoveToUpgradePosition());
}

void CameraHandler::StartMoveToStandardPosition() {
    moveToUpgradePos = false;
    Restart(MoveToStandardPosition());
}

void CameraHandler::StartMoveY(Vector3 pos) {
    Restart(MoveY(pos));
}

platform::Routine CameraHandler::MoveToUpgradePosition() {
    if (!virtualCamera) co_return;
    // Saved before anything moves, because the way back ends at this position and restores this
    // follow target.
    startPos = transform()->position();
    target = virtualCamera->follow;
    virtualCamera->follow = nullptr;
    virtualCamera->followOffset = Vector3(0);
    OnInputChanged.Invoke(false);
    virtualCamera->trackedObjectOffset = aimToPos;
    // The loop does not end on arrival: it holds the camera at the goal until the flag is cleared
    // or another move stops the routine.
    for (;;) {
        if (cameraPosition)
            transform()->SetPosition(Toward(transform()->position(),
                                            cameraPosition->transform()->position(),
                                            FrameTime() * speed));
        co_await platform::NextFrame{};
        if (!moveToUpgradePos) co_return;
    }
}

platform::Routine CameraHandler::MoveToStandardPosition() {
    if (!virtualCamera) co_return;
    for (;;) {
        transform()->SetPosition(Toward(transform()->position(), startPos, FrameTime() * speed));
        virtualCamera->trackedObjectOffset = aimFromPos;
        co_await platform::NextFrame{};
        // Whole heights, halves to the even neighbour: 10.4 and 9.6 both count as 10.
        if (std::nearbyint(transform()->position().y) == std::nearbyint(startPos.y)) {
            virtualCamera->follow = target.Get();
            // The upgrade move zeroed the offset; following with it would put the eye on
            // the anchor itself.
            virtualCamera->followOffset = fromPos;
            OnInputChanged.Invoke(true);
            co_return;
        }
    }
}

platform::Routine CameraHandler::MoveY(Vector3 pos) {
    if (!virtualCamera) co_return;
    // Easing covers only a share of the remaining way, so it might never quite reach its goal.
    // Aiming 1 below pos.y makes the offset really cross the height the loop waits for: from 12
    // with pos.y = 8 it heads for 7 and stops at 8 or lower.
    const Vector3 goal{pos.x, pos.y - 1, pos.z};
    if (cameraTarget) {
        cameraTarget->ChangeTargetToPlayer();
        virtualCamera->lookAt = cameraTarget->gameObject();
        virtualCamera->follow = cameraTarget->gameObject();
    }
    // An offset already at or below pos.y skips the loop, and only its x is reset.
    while (virtualCamera->followOffset.y > pos.y) {
        virtualCamera->followOffset = Toward(virtualCamera->followOffset, goal, 2 * FrameTime());
        co_await platform::NextFrame{};
    }
    virtualCamera->followOffset.x = 0;
}

}  // namespace game
