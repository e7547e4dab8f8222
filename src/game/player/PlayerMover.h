#pragma once

#include "platform/core/Math.h"
#include "platform/core/Singleton.h"

namespace platform {
class Joystick;
class Rigidbody;
}  // namespace platform

namespace game {

class PlayerController;
class GameStateHandler;

// Drives the tank with the joystick on the ground axes (stick right = world +x, stick up =
// world +z): the hull turns to the stick's heading and the tank drives that way at its speed,
// whatever the stick's length. A ray along the hull's facing stops it at obstacles.
class PlayerMover : public platform::Singleton<PlayerMover> {
public:
    uint32_t layerMask = 0xFFFFFFFFu;  // layers that count as obstacles

    static int IdleAnim();
    static int MoveAnim();

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("layerMask", &PlayerMover::layerMask);
    }

private:
    void Turn();
    void Move();
    bool ObstacleAhead() const;
    bool Steering() const;

    PlayerController* playerController = nullptr;
    platform::Joystick* joystick = nullptr;
    platform::Rigidbody* rb = nullptr;
    GameStateHandler* stateHandler = nullptr;
    platform::Vector3 direction{0, 0, 0};
};

}  // namespace game
