#pragma once

#include <limits>
#include <vector>

#include "game/combat/TargetList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace game {

class BaseBotAI;
class BaseEntity;

// Nearest-object searches of the enemy groups and the army, by the one rule of NearestOf:
// distances between world positions of the candidates' own objects, never their aim points.
class Extentions {
public:
    // The world position of the nearest bot. `enemies` must not be empty (the zero vector then).
    static platform::Vector3 NearestPosition(const std::vector<BaseBotAI*>& enemies,
                                             platform::GameObject* playerPos);
    // The object of the nearest entity; nullptr for an empty list.
    static platform::GameObject* NearestTransformPosition(const std::vector<BaseEntity*>& enemies,
                                                          platform::GameObject* playerPos);

    // The nearest candidate that passes `pass`, or nullptr. T is any component.
    template <class T, class Pass>
    static T* Nearest(const std::vector<T*>& candidates, const platform::Vector3& origin,
                      Pass&& pass) {
        return NearestOf(candidates, origin, ObjectPosition{}, pass);
    }

    // Grows or shrinks `objTransform` over 1.5 s from a tenth of its local scale to scale / 10
    // on each axis; the last frame stops just short of the end.
    static platform::Routine ScaleTo(platform::GameObject* objTransform, float scale);
};

}  // namespace game
