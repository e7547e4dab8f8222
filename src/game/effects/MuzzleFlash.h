#pragma once

#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace platform {
class MeshRenderer;
class Transform;
}  // namespace platform

namespace game {

// The flash at a muzzle as its shot leaves: a bright core shown for `flashSeconds`, riding on
// the muzzle while the gun moves and turned to a new roll and size every shot, and the
// object's own particles (fire and smoke, in world space) left to play out. Pooled: the shot
// takes it at the muzzle, and the ParticleHandler beside it sends it home once the particles
// have died, so their lifetime must outlast the core.
class MuzzleFlash : public platform::Behaviour {
public:
    platform::MeshRenderer* core = nullptr;
    float flashSeconds = 0.06f;
    float sizeJitter = 0.25f;  // share the core's size varies by, shot to shot

    // Keeps the core on `muzzle` until it goes out; a muzzle switched off (a gun put away,
    // a bot gone back to its pool) is let go, and the flash finishes where it stands.
    void Follow(const platform::Transform* muzzle);
    bool Shining() const { return shining; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("core", &MuzzleFlash::core).Required();
        f.Field("flashSeconds", &MuzzleFlash::flashSeconds);
        f.Field("sizeJitter", &MuzzleFlash::sizeJitter);
    }

private:
    void Shine(bool on);
    float NextShare();  // 0..1, from the flash's own sequence (the game's random draws stay put)

    const platform::Transform* muzzle = nullptr;
    platform::Vector3 coreScale{1, 1, 1};
    float age = 0;
    bool shining = false;
    uint32_t sequence = 0;
};

}  // namespace game
