#pragma once

#include "platform/core/Behaviour.h"

namespace platform {
class GameObject;
}

namespace game {

// The three places the tutorial sends the camera to, on the tutorial's own object.
class TutorialTargets : public platform::Behaviour {
public:
    platform::GameObject* UpgradeArea() const { return upgradeArea; }
    platform::GameObject* BuyArea() const { return buyArea; }
    platform::GameObject* AttackArea() const { return attackArea; }

    template <class F>
    static void Reflect(F& f) {
        f.Field("upgradeArea", &TutorialTargets::upgradeArea).Required();
        f.Field("buyArea", &TutorialTargets::buyArea).Required();
        f.Field("attackArea", &TutorialTargets::attackArea).Required();
    }

private:
    platform::GameObject* upgradeArea = nullptr;
    platform::GameObject* buyArea = nullptr;
    platform::GameObject* attackArea = nullptr;
};

}  // namespace game
