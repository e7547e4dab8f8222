/*
 * Plays the building tour as a chain of events: Start sends the camera to the first target, and
 * each TargetReached calls NextTarget for the following one.
 */
#include "game/camera/BuildingViewer.h"

#include "game/camera/CameraTarget.h"
#include "platform/storage/PlayerPrefs.h"

namespace game {

void BuildingViewer::Start() {
    if (platform::PlayerPrefs::GetInt(kShownKey, 0) != 0) return;
    cameraTarget = CameraTarget::Instance();
    if (!cameraTarget || cameraTargets.empty()) return;
    cameraTarget->ChangeTargetInChain(cameraTargets[0], 0, speed);
    cameraTarget->TargetReached.Subscribe(this, &BuildingViewer::NextTarget);
}

void BuildingViewer::OnDisable() {
    if (cameraTarget) cameraTarget->TargetReached.Unsubscribe(this, &BuildingViewer::NextTarget);
}

void BuildingViewer::NextTarget() {
    // With three targets, the first two arrivals lead to indices 1 and 2, and the third sends the
    // view back to the player.
    if (currentTarget < static_cast<int>(cameraTargets.size()) - 1) {
        ++currentTarget;
        cameraTarget->ChangeTargetInChain(cameraTargets[currentTarget], lookTime, speed);
        return;
    }
    cameraTarget->ChangeTargetToPlayer();
    // Without this, later arrivals of the shared camera target would run the ending again.
    cameraTarget->TargetReached.Unsubscribe(this, &BuildingViewer::NextTarget);
    platform::PlayerPrefs::SetInt(kShownKey, 1);
}

}  // namespace game
