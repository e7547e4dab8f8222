#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Singleton.h"

namespace platform {
class Collider;
class Joystick;
class Rigidbody;
}  // namespace platform

namespace game {

class PlayerController;
class GameStateHandler;

// Drives the tank with the joystick on the ground axes (stick right = world +x, stick up =
// world +z): the hull turns to the stick's heading and the tank drives that way at its speed,
// whatever the stick's length. A ray along the hull's facing stops it at obstacles. The tank's
// own soldiers never stop it: it drives through their bodies, and those in front of the hull
// are shoved aside, out of its way.
class PlayerMover : public platform::Singleton<PlayerMover> {
public:
    uint32_t layerMask = 0xFFFFFFFFu;           // layers that count as obstacles
    uint32_t alliesMask = 1u << 10;             // the layer of the tank's own units, shoved aside
    static constexpr float kShoveReach = 2.2f;  // units around the hull's front half

    static int IdleAnim();
    static int MoveAnim();

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("layerMask", &PlayerMover::layerMask);
        f.Field("alliesMask", &PlayerMover::alliesMask);
    }

private:
    void Turn();
    void Move();
    bool ObstacleAhead() const;
    // Allied units near the front of a moving hull step sideways, away from its line.
    void ShoveAllies(const platform::Vector3& velocity);
    bool Steering() const;

    PlayerController* playerController = nullptr;
    platform::Joystick* joystick = nullptr;
    platform::Rigidbody* rb = nullptr;
    GameStateHandler* stateHandler = nullptr;
    platform::Vector3 direction{0, 0, 0};
    std::vector<platform::Collider*> touching;  // reused by every shove
};

}  // namespace game
