#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace game {

class TankGun;

// Kicks a barrel back along its own axis each time its gun fires, then eases it home: `kick`
// metres back over `kickSeconds`, home again over `returnSeconds`. It sits on the barrel's
// object, a child of the gun; its rest is where the barrel stood when it woke. A shot during
// the return kicks again from where the barrel is. Switched off (a tier put away), the barrel
// is left at rest.
// Listens while enabled, its gun's OnShot.
class BarrelRecoil : public platform::Behaviour {
public:
    float kick = 0.3f;            // metres
    float kickSeconds = 0.04f;    // game time
    float returnSeconds = 0.28f;  // game time

    // Metres the barrel stands back from its rest now.
    float Offset() const { return offset; }
    void Kick();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("kick", &BarrelRecoil::kick);
        f.Field("kickSeconds", &BarrelRecoil::kickSeconds);
        f.Field("returnSeconds", &BarrelRecoil::returnSeconds);
    }

private:
    void Place(float back);

    TankGun* gun = nullptr;
    platform::Vector3 rest{0, 0, 0};
    float offset = 0;
    float from = 0;   // the offset the current kick started from
    float time = -1;  // seconds since the last kick; negative at rest
};

}  // namespace game
