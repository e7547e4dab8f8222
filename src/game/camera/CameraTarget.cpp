#include "game/camera/CameraTarget.h"

#include <algorithm>

#include "game/combat/BaseEntity.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace game {

using platform::Vector3;

void CameraTarget::Awake() {
    Singleton::Awake();
    // The anchor moves freely in the world, whatever the scene put it under.
    transform()->SetParent(nullptr, true);
}

void CameraTarget::Start() {
    if (BaseEntity* tank = BaseEntity::Player()) player = tank->gameObject();
    // Detached when created, the anchor is a root of its own and starts after the scene's
    // other objects: a show one of them asked for at its start keeps its object.
    if (!showTarget) target = player;
}

void CameraTarget::FixedUpdate() {
    const platform::GameObject* aim = target.Get();
    if (!aim) return;
    const float step = platform::Engine::Current()->fixedDeltaTime();
    const Vector3 at = transform()->position();
    const Vector3 goal = aim->transform().position();
    if (showTarget) {
        const Vector3 d = goal - at;
        const float len = glm::length(d);
        const float travel = step * speed;
        transform()->SetPosition(len <= travel || len <= 0 ? goal : at + d / len * travel);
    } else {
        const float t = std::min(step * 500, 1.0f);
        transform()->SetPosition(at + (goal - at) * t);
    }
}

void CameraTarget::Update() {
    if (showTarget) MeasureDistance();
}

void CameraTarget::MeasureDistance() {
    if (const platform::GameObject* aim = target.Get())
        distance = platform::Distance(transform()->position(), aim->transform().position());
}

void CameraTarget::ChangeTarget(platform::GameObject* newTarget, float lookTime) {
    target = newTarget;
    StartRoutine(ShowTarget(lookTime));
    OnEnabledInput.Invoke(false);
}

void CameraTarget::ChangeTarget(platform::GameObject* newTarget, float lookTime, float _speed) {
    ChangeTarget(newTarget, lookTime);
    speed = _speed;
}

void CameraTarget::ChangeTargetInChain(platform::GameObject* newTarget, float lookTime,
                                       float _speed) {
    showTarget = true;
    target = newTarget;
    StartRoutine(ShowTargetInChain(lookTime));
    OnEnabledInput.Invoke(false);
    speed = _speed;
}

void CameraTarget::ChangeTargetToPlayer() {
    StartRoutine(ReturnToPlayer());
}

platform::Routine CameraTarget::ShowTarget(float lookTime) {
    showTarget = true;
    OnEnabledInput.Invoke(false);
    // `distance` is measured in Update; until then it holds its last value, so measure now.
    MeasureDistance();
    co_await platform::Until{[this] { return distance < 0.5f; }};
    co_await platform::Seconds{lookTime};
    StartRoutine(ReturnToPlayer());
}

platform::Routine CameraTarget::ShowTargetInChain(float lookTime) {
    showTarget = true;
    OnEnabledInput.Invoke(false);
    MeasureDistance();
    co_await platform::Until{[this] { return distance < 0.1f; }};
    co_await platform::Seconds{lookTime};
    TargetReached.Invoke();
}

platform::Routine CameraTarget::ReturnToPlayer() {
    target = player;
    co_await platform::Until{[this] {
        const platform::GameObject* tank = player.Get();
        return !tank ||
               platform::Distance(transform()->position(), tank->transform().position()) < 1.5f;
    }};
    OnEnabledInput.Invoke(true);
    showTarget = false;
}

}  // namespace game
