#include "platform/core/Behaviour.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace platform {

Behaviour::~Behaviour() {
    if (routines) StopAllRoutines();
}

void Behaviour::SetEnabled(bool value) {
    if (enabledFlag == value) return;
    enabledFlag = value;
    GameObject* o = gameObject();
    if (!o || !o->IsLive() || !o->activeInHierarchy()) return;
    if (Engine* e = Engine::Current()) e->MarkOrderDirty(o);
    if (value && !running) {
        if (!awoken) {
            awoken = true;
            ReserveRoutinesOnce();
            Awake();
        }
        running = true;
        OnEnable();
    } else if (!value && running) {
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
    if (handle.IsRunning() && handle.state->owner == this) Engine::Current()->StopRoutine(handle);
}

void Behaviour::StopAllRoutines() {
    if (!routines) return;
    if (Engine* e = Engine::Current()) e->StopRoutinesOf(this);
}

}  // namespace platform
