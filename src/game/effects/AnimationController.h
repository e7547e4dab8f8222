#pragma once

#include <string_view>

#include "platform/core/Behaviour.h"

namespace platform {
class Animator;
}

namespace game {

// Starts named animation states with a cross-fade, skipping a request for the state already
// playing.
class AnimationController : public platform::Behaviour {
public:
    void Awake() override;
    void SetAnimation(int animName, float transitionTime, int animLayer);
    void SetFloat(std::string_view animName, float value);
    void DisableAnimator();
    int CurrentAnim() const { return currentAnim; }

    template <class F>
    static void Reflect(F&) {}

private:
    platform::Animator* animator = nullptr;
    int currentAnim = 0;
};

}  // namespace game
