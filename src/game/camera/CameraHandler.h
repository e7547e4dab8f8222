#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/ObjectRef.h"
#include "platform/core/Singleton.h"

namespace platform {
class GameObject;
class VirtualCamera;
}  // namespace platform

namespace game {

class CameraPosition;
class CameraTarget;

// Sits on one virtual camera of the rig: gives it its follow offset and carries the hand-made
// moves of that camera (to the upgrade view and back, and lowering its follow offset). Moves
// take a share of the way each frame: new = old + (goal - old) * clamp(t, 0, 1).
class CameraHandler : public platform::Singleton<CameraHandler> {
public:
    platform::Vector3 fromPos{0, 12, -10};  // follow offset when created
    platform::Vector3 aimFromPos{0, 0, 0};  // tracked-object offset of the standard view
    platform::Vector3 aimToPos{0, 0, 0};    // tracked-object offset of the upgrade view
    float speed = 3;                        // share of the way per second
    platform::Vector3 startPos{0, 0, 0};
    bool moveToUpgradePos = false;

    platform::VirtualCamera* virtualCamera = nullptr;
    CameraPosition* cameraPosition = nullptr;
    CameraTarget* cameraTarget = nullptr;
    // The follow target the upgrade move took away; none once deleted, and the camera then
    // comes back following nothing.
    platform::ObjectRef target;

    // False when the camera leaves the tank for the upgrade view, true when it is back. No
    // listener in the game.
    platform::Event<bool> OnInputChanged;

    // The three moves; each stops the one running before it.
    void StartMoveToUpgradePosition();
    void StartMoveToStandardPosition();
    void StartMoveY(platform::Vector3 pos);
    bool IsMoving() const { return move.IsRunning(); }

    void Awake() override;
    void Start() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("fromPos", &CameraHandler::fromPos);
        f.Field("aimFromPos", &CameraHandler::aimFromPos);
        f.Field("aimToPos", &CameraHandler::aimToPos);
        f.Field("speed", &CameraHandler::speed);
    }

private:
    platform::Routine MoveToUpgradePosition();
    platform::Routine MoveToStandardPosition();
    platform::Routine MoveY(platform::Vector3 pos);
    void Restart(platform::Routine r);

    platform::RoutineHandle move;
};

}  // namespace game
