#pragma once

#include "platform/core/Event.h"
#include "platform/core/ObjectRef.h"
#include "platform/core/Singleton.h"

namespace game {

// The anchor every camera of the rig follows and looks at. In play it sits on the tank; a
// show sends it at `speed` (world units per second) to another object, keeps it there for a
// look time and brings it back, so the view pans over the map without a camera switch.
//
// Overlapping requests do not cancel each other: each runs its own routine over the one
// `target` and `showTarget`, and the first return to reach the tank ends show mode.
class CameraTarget : public platform::Singleton<CameraTarget> {
public:
    // Both name none once their object is deleted: the anchor then stays where it is.
    platform::ObjectRef target;  // the tank unless a show runs
    platform::ObjectRef player;  // the tank, taken at start
    float distance = 10;         // from the anchor to `target`, measured each frame while showing
    float speed = 35;            // kept after a request that carries a speed
    bool showTarget = false;

    // False when a show starts, true when the anchor is back on the tank. No listener in the
    // game.
    platform::Event<bool> OnEnabledInput;
    // A chained show reached its object and its look time is over.
    platform::Event<> TargetReached;

    void ChangeTarget(platform::GameObject* newTarget, float lookTime);
    void ChangeTarget(platform::GameObject* newTarget, float lookTime, float _speed);
    void ChangeTargetInChain(platform::GameObject* newTarget, float lookTime, float _speed);
    void ChangeTargetToPlayer();

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("speed", &CameraTarget::speed);
    }

private:
    // Sets `distance` from the anchor to `target`; keeps it without a target.
    void MeasureDistance();
    platform::Routine ShowTarget(float lookTime);
    platform::Routine ShowTargetInChain(float lookTime);
    platform::Routine ReturnToPlayer();
};

}  // namespace game
