#include "game/combat/AutomatProjectile.h"

#include "platform/core/Engine.h"

namespace game {

platform::Routine AutomatProjectile::Flight() {
    // The path is a straight line to a fixed point, so the shot turns along it once, at its
    // first step; turning again each frame would only repeat the same rotation.
    bool facing = false;
    while (true) {
        if (!IsPaused()) {
            platform::Vector3 at = platform::MoveTowards(
                transform()->position(), target, Data().speed * platform::Time::deltaTime());
            transform()->SetPosition(at);
            if (at == target) {
                PlayHitSound();
                DoSplashDamage();
                co_return;
            }
            if (!facing) FaceAlong(target - at);
            facing = true;
        }
        co_await platform::NextFrame{};
    }
}

}  // namespace game
