#include "game/combat/AutomatProjectile.h"

#include "platform/core/Engine.h"

namespace game {

platform::Routine AutomatProjectile::Flight() {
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
            FaceAlong(target - at);
        }
        co_await platform::NextFrame{};
    }
}

}  // namespace game
