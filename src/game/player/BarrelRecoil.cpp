/*
 * Slides a barrel back on each shot and eases it home. The gun's OnShot calls Kick, which only
 * restarts the clock; Update turns the elapsed time into an offset, and Place records it and moves
 * the barrel.
 */
#include "game/player/BarrelRecoil.h"

#include <algorithm>

#include "game/player/TankGun.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace game {

void BarrelRecoil::Awake() {
    rest = transform()->localPosition();
}

void BarrelRecoil::OnEnable() {
    gun = GetComponentInParent<TankGun>();
    if (gun) gun->OnShot.Subscribe(this, &BarrelRecoil::Kick);
}

void BarrelRecoil::OnDisable() {
    if (gun) gun->OnShot.Unsubscribe(this, &BarrelRecoil::Kick);
    gun = nullptr;
    time = -1;
    Place(0);
}

void BarrelRecoil::Kick() {
    from = offset;
    time = 0;
}

void BarrelRecoil::Update() {
    if (time < 0) return;
    time += platform::Engine::Current()->deltaTime();
    // With kickSeconds at 0 this branch is never entered, so the division by it is not reached.
    if (time < kickSeconds) {
        // Out fast, slowing as it reaches the full kick.
        const float s = time / kickSeconds;
        // From rest with a kick of 0.3, half the kick time gives 0.3 * 0.75 = 0.225.
        Place(from + (kick - from) * (1 - (1 - s) * (1 - s)));
        return;
    }
    const float back = returnSeconds > 0 ? (time - kickSeconds) / returnSeconds : 1;
    if (back >= 1) {
        time = -1;
        Place(0);
        return;
    }
    // Home on a smooth curve, the way a recuperator pulls it.
    const float s = back * back * (3 - 2 * back);
    Place(kick * (1 - s));
}

void BarrelRecoil::Place(float back) {
    offset = back;
    // The local position is in the parent's space, so the forward axis is turned by the local
    // rotation first.
    const platform::Vector3 axis = transform()->localRotation() * platform::kForward;
    transform()->SetLocalPosition(rest - axis * back);
}

}  // namespace game
