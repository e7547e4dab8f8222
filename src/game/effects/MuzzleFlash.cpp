/*
 * Shows a core briefly after each enabling and moves the object with a muzzle meanwhile. Awake
 * must come first, as it stores the core's scale and seeds the draws Shine uses; Follow comes
 * after enabling, since OnEnable clears the muzzle. LateUpdate then moves, ages and finally hides
 * the core.
 */
#include "game/effects/MuzzleFlash.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace game {

void MuzzleFlash::Awake() {
    coreScale = core->transform()->localScale();
    // Each flash object starts a sequence of its own, so two guns firing together differ,
    // and the same run gives the same flashes.
    static uint32_t counter = 0x2545F491u;
    counter = counter * 1664525u + 1013904223u;
    // The low bit keeps the seed from being zero, a state xorshift can never leave.
    sequence = counter | 1u;
}

void MuzzleFlash::OnEnable() {
    age = 0;
    muzzle = nullptr;
    Shine(true);
}

void MuzzleFlash::OnDisable() {
    muzzle = nullptr;
    Shine(false);
}

void MuzzleFlash::Follow(const platform::Transform* m) {
    muzzle = m;
}

void MuzzleFlash::Shine(bool on) {
    shining = on;
    core->SetEnabled(on);
    if (!on) return;
    const float roll = NextShare() * 360.0f;
    // With a jitter of 0.25, shares of 0 and 0.5 give sizes 0.75 and 1; scaling the stored
    // coreScale keeps sizes from building up shot after shot.
    const float size = 1 + sizeJitter * (NextShare() * 2 - 1);
    platform::Transform& t = *core->transform();
    t.SetLocalRotation(platform::EulerToQuaternion({0, 0, roll}));
    t.SetLocalScale(coreScale * size);
}

float MuzzleFlash::NextShare() {
    // xorshift32
    sequence ^= sequence << 13;
    sequence ^= sequence >> 17;
    sequence ^= sequence << 5;
    // The top 24 bits over 2^24 fit a float exactly, so the result stays below 1.
    return static_cast<float>(sequence >> 8) / 16777216.0f;
}

void MuzzleFlash::LateUpdate() {
    if (!shining) return;
    if (muzzle && muzzle->gameObject()->activeInHierarchy()) {
        transform()->SetPosition(muzzle->position());
        transform()->SetRotation(muzzle->rotation());
    } else {
        muzzle = nullptr;
    }
    age += platform::Engine::Current()->deltaTime();
    if (age >= flashSeconds) {
        muzzle = nullptr;
        Shine(false);
    }
}

}  // namespace game
