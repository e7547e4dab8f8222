/*
 * Moves the shot by its share of the path, adding a parabolic lift to the straight line.
 */
#include "game/combat/BallisticProjectile.h"

#include "platform/core/Engine.h"

namespace game {

platform::Routine BallisticProjectile::Flight() {
    while (true) {
        if (!IsPaused()) {
            float p = _progress + platform::Time::deltaTime() * _stepScale;
            // Also catches 0 × infinity (a path of length 0 in a frame of no time).
            if (!(p < 1)) p = 1;
            _progress = p;
            float t = platform::Clamp01(p);
            platform::Vector3 next = _startPosition + (target - _startPosition) * t;
            // The lift is 0 at both ends: with flyAngle 8, p = 0.25 gives 1 - 4 * 0.0625 = 0.75,
            // so 6 units.
            next.y += (1 - 4 * (p - 0.5f) * (p - 0.5f)) * Data().flyAngle;
            FaceAlong(next - transform()->position());
            transform()->SetPosition(next);
            // The exact comparison works because p was set to 1 above.
            if (_progress == 1) {
                HitGround();
                co_return;
            }
        }
        co_await platform::NextFrame{};
    }
}

}  // namespace game
