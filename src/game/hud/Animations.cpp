/*
 * Builds scale pulses as tween sequences. Playing an ImpulseAnimation or LoopingHelpAnimation
 * first kills the sequence before it, then appends steps that start from the scale captured in
 * Awake. Scaler stands apart from that family: it owns its own sequence and reads its scale at
 * every enable.
 */
#include "game/hud/Animations.h"

#include "platform/core/GameObject.h"

namespace game {

using platform::Tweens;

void SequenceAnimation::TryKillAndCreateNewSequence() {
    TryKillSequence();
    // With no tween system the handle stays empty, and the callers append to it without checking.
    if (Tweens* tweens = Tweens::Current()) _sequence = tweens->CreateSequence();
}

void SequenceAnimation::TryKillSequence() {
    _sequence.Kill();
    _sequence = {};
}

void SequenceAnimation::OnDestroy() {
    TryKillSequence();
}

void CustomAnimation::OnEnable() {
    if (_playOnAwake) PlayAnimation(nullptr);
}

namespace {
platform::Transform* Animated(platform::GameObject* chosen, platform::Behaviour& self) {
    return chosen ? &chosen->transform() : self.transform();
}
}  // namespace

void ImpulseAnimation::Awake() {
    // Captured once, so a replay that cuts a pulse short still aims from the resting scale: with 1
    // and a multiplier of 1.2 the peak stays 1.2 rather than growing to 1.44.
    _originScale = Animated(_animatingTransform, *this)->localScale();
}

void ImpulseAnimation::PlayAnimation(std::function<void()> onComplete) {
    TryKillAndCreateNewSequence();
    platform::Transform* t = Animated(_animatingTransform, *this);
    _sequence
        .AppendScale(t, _originScale * _scaleMultiply, _animation.Duration(), _animation.Ease())
        .AppendScale(t, _originScale, _animation.Duration(), _animation.Ease());
    if (onComplete) _sequence.OnComplete(std::move(onComplete));
}

void ImpulseAnimation::StopAnimation() {
    // Only the sequence is killed; the scale is not set back here.
    TryKillSequence();
}

void LoopingHelpAnimation::Awake() {
    _originScale = Animated(_animatingTransform, *this)->localScale();
}

// The callback is ignored, since an endless loop has no completion to report.
void LoopingHelpAnimation::PlayAnimation(std::function<void()>) {
    TryKillAndCreateNewSequence();
    platform::Transform* t = Animated(_animatingTransform, *this);
    for (int i = 0; i < _impulsesCount; ++i)
        _sequence
            .AppendScale(t, _originScale * _scaleMultiply, _animation.Duration(), _animation.Ease())
            .AppendScale(t, _originScale, _animation.Duration(), _animation.Ease());
    // The wait goes in front of the pulses already appended and belongs to each round: by default
    // 1 + 2 * 2 * 0.2 = 1.8 seconds.
    _sequence.PrependInterval(_delay).SetLoops(-1);
}

void LoopingHelpAnimation::StopAnimation() {
    TryKillSequence();
}

void Scaler::OnEnable() {
    startScale = transform()->localScale();
    targetScale = 4.0f * startScale;
    sequence.Kill();
    Tweens* tweens = Tweens::Current();
    if (!tweens) return;
    sequence = tweens->CreateSequence();
    // Only x and z move.
    platform::TweenStep out;
    out.kind = platform::TweenStep::Kind::Tween;
    out.property = platform::TweenProperty::LocalScale;
    out.transform = transform();
    // Bits 0 and 2 pick x and z, so the y carried in `to` has no effect.
    out.axes = 0x5;
    out.duration = 0.25f;
    out.to = platform::Vector4(targetScale, 0);
    platform::TweenStep back = out;
    back.to = platform::Vector4(startScale, 0);
    sequence.Append(out).Append(back);
}

void Scaler::OnDestroy() {
    sequence.Kill();
}

}  // namespace game
