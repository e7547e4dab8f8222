#pragma once

#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tweens.h"

namespace platform {
class GameObject;
}

namespace game {

// Tuning of one animation's tweens. The overshoot is carried, not applied by the animations.
struct AnimationProperties {
    float _duration = 0.2f;  // seconds per tween
    platform::Ease _ease = platform::Ease::Linear;
    float _easeOvershoot = 1.7f;

    float Duration() const { return _duration; }
    platform::Ease Ease() const { return _ease; }
    float EaseOvershoot() const { return _easeOvershoot; }

    template <class F>
    static void Reflect(F& f) {
        f.Field("_duration", &AnimationProperties::_duration);
        f.Field("_ease", &AnimationProperties::_ease);
        f.Field("_easeOvershoot", &AnimationProperties::_easeOvershoot);
    }
};

// Owns at most one tween sequence at a time. Disabling the object does not stop it; the next
// play replaces it, and the component's end kills it.
class SequenceAnimation : public platform::Behaviour {
public:
    const platform::Sequence& CurrentSequence() const { return _sequence; }

    void TryKillAndCreateNewSequence();
    void TryKillSequence();
    void OnDestroy() override;

protected:
    platform::Sequence _sequence;
};

// An animation that plays by itself each time its object is enabled when `_playOnAwake` is set.
class CustomAnimation : public SequenceAnimation {
public:
    bool _playOnAwake = true;

    // `onComplete` may be empty.
    virtual void PlayAnimation(std::function<void()> onComplete) = 0;
    virtual void StopAnimation() = 0;

    void OnEnable() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("_playOnAwake", &CustomAnimation::_playOnAwake);
    }
};

// One pulse: up to the original scale times `_scaleMultiply`, then back, each over Duration.
class ImpulseAnimation : public CustomAnimation {
public:
    platform::GameObject* _animatingTransform = nullptr;  // the object itself when none
    float _scaleMultiply = 1.2f;
    AnimationProperties _animation;
    platform::Vector3 _originScale{1, 1, 1};

    void Awake() override;
    void PlayAnimation(std::function<void()> onComplete) override;
    void StopAnimation() override;

    template <class F>
    static void Reflect(F& f) {
        CustomAnimation::Reflect(f);
        f.Field("_animatingTransform", &ImpulseAnimation::_animatingTransform);
        f.Field("_scaleMultiply", &ImpulseAnimation::_scaleMultiply);
        f.Field("_animation", &ImpulseAnimation::_animation);
    }
};

// An endless hint: wait `_delay`, pulse `_impulsesCount` times, and again from the start.
class LoopingHelpAnimation : public CustomAnimation {
public:
    platform::GameObject* _animatingTransform = nullptr;  // the object itself when none
    float _scaleMultiply = 1.2f;
    float _delay = 1;
    int _impulsesCount = 2;
    AnimationProperties _animation;
    platform::Vector3 _originScale{1, 1, 1};

    void Awake() override;
    void PlayAnimation(std::function<void()> onComplete) override;
    void StopAnimation() override;

    template <class F>
    static void Reflect(F& f) {
        CustomAnimation::Reflect(f);
        f.Field("_animatingTransform", &LoopingHelpAnimation::_animatingTransform);
        f.Field("_scaleMultiply", &LoopingHelpAnimation::_scaleMultiply);
        f.Field("_delay", &LoopingHelpAnimation::_delay);
        f.Field("_impulsesCount", &LoopingHelpAnimation::_impulsesCount);
        f.Field("_animation", &LoopingHelpAnimation::_animation);
    }
};

// A pop of the flat scale when the object is enabled: x and z to four times, then back, a
// quarter second each; y untouched.
class Scaler : public platform::Behaviour {
public:
    platform::Vector3 targetScale{1, 1, 1};
    platform::Vector3 startScale{1, 1, 1};

    void OnEnable() override;
    void OnDestroy() override;

    template <class F>
    static void Reflect(F&) {}

private:
    platform::Sequence sequence;
};

}  // namespace game
