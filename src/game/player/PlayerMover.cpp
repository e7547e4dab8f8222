#include "game/player/PlayerMover.h"

#include <cmath>

#include "game/units/BaseBotAI.h"
#include "platform/core/Engine.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"

#include "game/flow/GameStateHandler.h"
#include "game/flow/PauseManager.h"
#include "game/player/PlayerController.h"
#include "game/player/TouchInput.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Joystick.h"

namespace game {

int PlayerMover::IdleAnim() {
    static const int hash = platform::Animator::StringToHash("Idle");
    return hash;
}
int PlayerMover::MoveAnim() {
    static const int hash = platform::Animator::StringToHash("Move");
    return hash;
}

void PlayerMover::Awake() {
    Singleton::Awake();
    rb = GetComponent<platform::Rigidbody>();
    playerController = GetComponent<PlayerController>();
    touching.reserve(64);
}

void PlayerMover::Start() {
    stateHandler = GameStateHandler::Instance();
    if (TouchInput* touch = TouchInput::Instance()) joystick = touch->Joystick();
}

bool PlayerMover::Steering() const {
    // Input that would move the tank waits while the game is paused.
    return joystick && joystick->IsDragging() && !PauseManager::Paused();
}

void PlayerMover::Update() {
    if (!playerController) return;
    if (Steering())
        playerController->ChangeState(CharacterStates::Move, MoveAnim());
    else
        playerController->ChangeState(CharacterStates::Idle, IdleAnim());
}

void PlayerMover::FixedUpdate() {
    Turn();
    Move();
}

void PlayerMover::Turn() {
    if (!Steering() || !playerController) return;
    float heading = std::atan2(joystick->Horizontal(), joystick->Vertical()) * platform::kRad2Deg;
    platform::Transform& t = *transform();
    platform::Quaternion current = t.rotation();
    // Euler angles (x, heading, z) with x and z taken from the orientation's quaternion
    // components; for an upright hull both are 0, so the target is a pure turn.
    platform::Quaternion target = platform::EulerToQuaternion({current.x, heading, current.z});
    if (playerController->Data().lerpRotation) {
        float f =
            platform::Engine::Current()->fixedDeltaTime() * playerController->Data().rotationSpeed;
        // The short way round, as the turret and the bots turn: a plain blend of the components
        // goes the long way whenever the two quaternions lie in opposite hemispheres.
        t.SetRotation(platform::TurnTowards(current, target, f));
    } else {
        t.SetRotation(target);
    }
    if (rb) rb->SetRotation(t.rotation());
}

bool PlayerMover::ObstacleAhead() const {
    platform::RaycastHit hit;
    return platform::Physics::Raycast(transform()->position(), transform()->forward(),
                                      playerController->Data().raycastDistance, layerMask, &hit);
}

void PlayerMover::Move() {
    if (!rb || !playerController) return;
    GameState s = stateHandler ? stateHandler->gameState() : GameState::Game;
    if (ObstacleAhead() || s == GameState::Win || s == GameState::Lose || PauseManager::Paused()) {
        rb->SetVelocity({0, 0, 0});
        return;
    }
    direction = joystick ? platform::Vector3(joystick->Horizontal(), 0, joystick->Vertical())
                         : platform::Vector3(0);
    float len = glm::length(direction);
    platform::Vector3 v =
        len > 1e-5f ? direction / len * playerController->MovementSpeed() : platform::Vector3(0);
    v.y = 0;
    rb->SetVelocity(v);
    ShoveAllies(v);
}

void PlayerMover::ShoveAllies(const platform::Vector3& velocity) {
    const float speed = glm::length(velocity);
    if (speed < 1e-3f) return;
    const platform::Vector3 heading = velocity / speed;
    const platform::Vector3 at = transform()->position();
    const platform::Vector3 front = at + heading * (kShoveReach * 0.5f);
    touching.clear();
    platform::Physics::OverlapSphere(front, kShoveReach, alliesMask, touching);
    const float step = speed * 1.5f * platform::Engine::Current()->fixedDeltaTime();
    for (platform::Collider* c : touching) {
        BaseBotAI* bot = c ? c->GetComponentInParent<BaseBotAI>() : nullptr;
        if (!bot || bot->entityType() != EntityType::Friend ||
            bot->States() == CharacterStates::Die)
            continue;
        platform::Vector3 offset = bot->transform()->position() - at;
        offset.y = 0;
        // Aside, to the side of the tank's line it already stands on; straight ahead goes right.
        platform::Vector3 side(heading.z, 0, -heading.x);
        if (glm::dot(offset, side) < 0) side = -side;
        if (glm::dot(offset, heading) < -0.5f) continue;  // behind the hull: out of the way
        const platform::Vector3 to = bot->transform()->position() + side * step;
        if (platform::NavMeshAgent* agent = bot->Agent(); agent && agent->enabled())
            agent->Warp(to);
        else
            bot->transform()->SetPosition(to);
    }
}

}  // namespace game
