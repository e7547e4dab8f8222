#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/physics/Rigidbody.h"

namespace platform {
class GameObject;
}

namespace game {

class CoinWallet;
class GameStateHandler;

// One coin in the world, taken from the pool "Loot". Each time it is taken it jumps up and rests
// for 1.5 s; after that the first collection area that touches it pulls it in along an arc, and
// on arrival it pays one coin into the wallet and goes back to the pool. The flight places the
// object directly every frame; its body keeps simulating meanwhile.
//
// A level's end (a win or the final defeat) pays every coin still out, resting or flying, at
// once. A pause holds a flight where it is and the rest does not count it.
// Listens while enabled (out of its pool), the game state's OnWinned and OnLosed.
//
// On its object Loot comes after the collider: enabling a collider places its body, which stops
// it, so a push given before that would be lost.
class Loot : public platform::Behaviour {
public:
    static constexpr const char* POOL_NAME = "Loot";
    static constexpr float kRestTime = 1.5f;  // seconds after appearing before it can be taken

    float angle = 5;  // arc height at mid-flight, units
    // Units per second; grows by 0.5 every flight frame. Every use starts from the speed the
    // coin was made with.
    float speed = 5;

    platform::Rigidbody* Rb() const { return rb; }
    bool CooldownIsEnded() const { return cooldownIsEnded; }
    bool IsPikedUp() const { return isPikedUp; }
    float Progress() const { return _progress; }
    const platform::Vector3& StartPosition() const { return _startPosition; }

    // Starts the flight to `container`; ignored while resting or already flying.
    void MoveToContainer(platform::GameObject* container);

    void ReserveRoutines() override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("angle", &Loot::angle);
        f.Field("speed", &Loot::speed);
        f.Field("rb", &Loot::rb);
    }

private:
    // Listeners of the level's end besides the coins (the statistics, the timer, a few more).
    static constexpr size_t kOtherListeners = 8;
    platform::Routine Appearance();
    platform::Routine Flight();
    void Release();
    // The level ended with this coin out: it pays now.
    void CollectAtEnd() { Release(); }

    platform::Vector3 _startPosition{0, 0, 0};
    platform::Vector3 target{0, 0, 0};
    CoinWallet* coinWallet = nullptr;
    GameStateHandler* level = nullptr;  // whose end this coin listens for while out
    platform::GameObject* container = nullptr;
    platform::Rigidbody* rb = nullptr;
    float startSpeed = 5;  // `speed` as made
    float _stepScale = 0;  // progress per second: speed / flight distance
    float _progress = 0;   // 0 at the start point, 1 at the container
    bool cooldownIsEnded = false;
    bool isPikedUp = false;
};

}  // namespace game
