/*
 * Handles how a behaviour starts and stops running, and passes its routines to the current engine.
 * The first wake reserves routines and runs Awake, then OnEnable if that is still allowed;
 * SetEnabled uses the same path. The destructor stops what still runs and hands back what was
 * reserved.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace platform {

Behaviour::~Behaviour() {
    if (routines) StopAllRoutines();
    // Slots fill from the front without gaps, so the first zero count ends the walk.
    for (size_t i = 0; i < kReservationSlots && reservedCount[i]; ++i) {
        ReleaseRoutineFrames(reservedClass[i], reservedCount[i]);
        if (Engine* e = Engine::Current()) e->ReleaseRoutineStates(reservedCount[i]);
    }
}

void Behaviour::ReserveRoutine(Routine probe, size_t count) {
    if (count == 0) return;
    size_t slot = 0;
    const size_t c = ReserveRoutineFrames(std::move(probe), count);
    if (c == 0) return;  // a frame too big for the lists: made when started, as any such frame
    while (slot < kReservationSlots && reservedCount[slot] && reservedClass[slot] != c) ++slot;
    // A count is kept in one byte: with 250 held, 5 more fit but 6 do not.
    if (slot == kReservationSlots || reservedCount[slot] + count > 255) {
        // No slot left to remember it by: hand it back at once rather than hold it forever.
        ReleaseRoutineFrames(c, count);
        return;
    }
    reservedClass[slot] = static_cast<uint8_t>(c);
    reservedCount[slot] = static_cast<uint8_t>(reservedCount[slot] + count);
    if (Engine* e = Engine::Current()) e->ReserveRoutineStates(count);
}

void Behaviour::WakeAndEnable() {
    if (!awoken) {
        // Set before the call, so a nested wake from inside Awake cannot run it twice.
        awoken = true;
        ReserveRoutinesOnce();
        Awake();
    }
    // Awake may have switched the behaviour or its object off.
    if (enabledFlag && !running && gameObject()->activeInHierarchy()) {
        running = true;
        OnEnable();
    }
}

void Behaviour::SetEnabled(bool value) {
    if (enabledFlag == value) return;
    enabledFlag = value;
    GameObject* o = gameObject();
    // On an object that is off only the flag changes; WakeAndEnable reads it later.
    if (!o || !o->IsLive() || !o->activeInHierarchy()) return;
    if (Engine* e = Engine::Current()) e->MarkOrderDirty(o);
    if (value && !running) {
        WakeAndEnable();
    } else if (!value && running) {
        // Cleared first, so code reached from OnDisable already sees the behaviour as stopped.
        running = false;
        OnDisable();
    }
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    GameObject* o = gameObject();
    if (!o || !o->activeInHierarchy() || !o->IsLive()) {
        Log::Warning("A routine cannot start on '" + (o ? o->name : std::string("?")) +
                     "': the object is not active");
        return {};
    }
    return Engine::Current()->StartRoutine(this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    // A handle to another behaviour's routine is ignored.
    if (handle.IsRunning() && handle.state->owner == this) Engine::Current()->StopRoutine(handle);
}

void Behaviour::StopAllRoutines() {
    if (!routines) return;
    if (Engine* e = Engine::Current()) e->StopRoutinesOf(this);
}

}  // namespace platform
