/*
 * Passes animation requests to the Animator found on the same object at Awake; without one, a
 * requested state is still remembered but nothing plays.
 */
#include "game/effects/AnimationController.h"

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"

namespace game {

void AnimationController::Awake() {
    animator = GetComponent<platform::Animator>();
}

void AnimationController::SetAnimation(int animName, float transitionTime, int animLayer) {
    // Only the state is compared: asking for it again with another layer or time is skipped too.
    if (animName == currentAnim) return;
    currentAnim = animName;
    if (animator) animator->CrossFade(animName, transitionTime, animLayer);
}

void AnimationController::SetFloat(std::string_view animName, float value) {
    if (animator) animator->SetFloat(animName, value);
}

void AnimationController::DisableAnimator() {
    if (animator) animator->SetEnabled(false);
}

}  // namespace game
