#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"

namespace platform {

class Collider;

// A component with an enabled flag that takes part in the engine's moments. It runs while it is
// enabled and its object is active in the hierarchy.
//
// Moments, in the order the engine calls them:
//   Awake      once, the first time the object is active after being created;
//   OnEnable   every time it starts running; OnDisable every time it stops;
//   Start      once, at the start of the frame after it first started running;
//   FixedUpdate every physics step, then the world steps, then OnTrigger{Enter,Stay,Exit};
//   Update     every frame, then routines resume, then LateUpdate;
//   OnDestroy  when destroyed, if Awake ran.
//
// Its member-function subscriptions to events end when it is destroyed (EventSubscriber). The
// rule for the rest: subscribe in OnEnable and unsubscribe in OnDisable, so an object switched
// off and on again listens again.
//
// The every-step, every-frame and trigger moments a behaviour leaves as they are here cost it
// one call: the version here notes that it was reached and the engine calls it no more. So an
// override never calls these versions (there is nothing in them to call).
class Behaviour : public Component, public EventSubscriber {
public:
    Behaviour() { asBehaviour = this; }
    ~Behaviour() override;

    bool enabled() const { return enabledFlag; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const { return running; }

    // Runs the routine at once up to its first wait. Refused (logged) while the object is not
    // active in the hierarchy.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Once in its life, before it first runs: when its pool builds the object, or else just
    // before Awake. A behaviour that starts routines in play reserves them here (ReserveRoutine),
    // so a fight's highs do not reach the heap.
    virtual void ReserveRoutines() {}
    // ReserveRoutines, the first time only.
    void ReserveRoutinesOnce() {
        if (routinesReserved) return;
        routinesReserved = true;
        ReserveRoutines();
    }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { idleMoments |= kIdleFixedUpdate; }
    virtual void Update() { idleMoments |= kIdleUpdate; }
    virtual void LateUpdate() { idleMoments |= kIdleLateUpdate; }
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) { idleMoments |= kIdleTriggerEnter; }
    virtual void OnTriggerStay(Collider&) { idleMoments |= kIdleTriggerStay; }
    virtual void OnTriggerExit(Collider&) { idleMoments |= kIdleTriggerExit; }

protected:
    // Room for `count` routines like `probe` running at once (their frames and running states),
    // held until this behaviour is destroyed; the probe is destroyed unstarted.
    void ReserveRoutine(Routine probe, size_t count = 1);

private:
    friend class GameObject;
    friend class Engine;
    // The one way a behaviour comes to run, on a live object active in the tree: its creation
    // moment (Awake) the first time, then, if it is enabled and its object is still active,
    // its enable moment (OnEnable).
    void WakeAndEnable();
    bool enabledFlag = true;
    bool awoken = false;
    bool routinesReserved = false;
    // What ReserveRoutine holds: frame size class and count, one slot per class.
    static constexpr size_t kReservationSlots = 4;
    uint8_t reservedClass[kReservationSlots] = {};
    uint8_t reservedCount[kReservationSlots] = {};
    bool started = false;
    bool running = false;
    // The routines it owns, newest first, linked through their states (no storage of its own,
    // so a behaviour's first routine allocates nothing).
    RoutineState* routines = nullptr;
    // Moments this behaviour's type does nothing at (the kIdle bits).
    enum : uint8_t {
        kIdleFixedUpdate = 1 << 0,
        kIdleUpdate = 1 << 1,
        kIdleLateUpdate = 1 << 2,
        kIdleTriggerEnter = 1 << 3,
        kIdleTriggerStay = 1 << 4,
        kIdleTriggerExit = 1 << 5,
    };
    uint8_t idleMoments = 0;
};

}  // namespace platform
