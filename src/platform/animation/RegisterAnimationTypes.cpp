/*
 * Registers the animation types by name; controllers are then read through the ReadFields overload
 * that also runs Check on them.
 */
#include "platform/animation/RegisterAnimationTypes.h"

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"

namespace platform {

void RegisterAnimationTypes(TypeRegistry& registry) {
    registry.RegisterComponent<Animator>("Animator");
    registry.RegisterAsset<AnimationClip>("AnimationClip");
    registry.RegisterAsset<AnimatorController>("AnimatorController");
}

}  // namespace platform
