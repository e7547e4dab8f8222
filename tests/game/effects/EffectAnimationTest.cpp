/*
 * Checks two thin layers over the platform: a wrapper that passes animation requests on to an
 * animator, and static calls that play haptic presets. The wrapper compares a request with the
 * last one it made and drops it when they match, so the tests drive the animator both through it
 * and behind its back. Figure sets up a soldier with both components in a simulated world, and
 * frames must be stepped for transitions to advance.
 */
#include <gtest/gtest.h>

#include "game/effects/AnimationController.h"
#include "game/effects/Vibration.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Log.h"
#include "support/FlowWorld.h"

using namespace game;
using namespace platform;
using testing_support::FlowWorld;

namespace {

constexpr int kIdle = Animator::StringToHash("Idle");
constexpr int kMove = Animator::StringToHash("Move");
constexpr int kShoot = Animator::StringToHash("Shoot");

// A figure playing the soldier's animations through the wrapper.
struct Figure {
    FlowWorld w;
    Animator* animator = nullptr;
    AnimationController* controller = nullptr;
    Figure() {
        std::string error;
        GameObject* o = w.Make("Soldier");
        w.Make("Body", o);
        animator = o->AddComponent<Animator>();
        animator->SetController(
            w.assets.Load<AnimatorController>("animations/soldier/controller.json", &error));
        // A fatal assertion returns from its function and cannot be used in a constructor, so a
        // failed load is only reported here.
        EXPECT_TRUE(animator->controller) << error;
        controller = o->AddComponent<AnimationController>();
        w.Frames(2);
    }
};

}  // namespace

// The wrapper remembers what it last asked for, not what plays: a state switched to by other
// code is not undone by asking again for the wrapper's last state.
TEST(AnimationWrapper, AsksOnlyForAStateOtherThanItsLast) {
    Figure f;
    f.controller->SetAnimation(kMove, 0.25f, 0);
    EXPECT_EQ(f.animator->GetCurrentStateHash(), kMove);
    EXPECT_TRUE(f.animator->IsInTransition());
    // Twice the 0.25 fade, so the move state has settled before other code steps in.
    f.w.Seconds(0.5f);
    f.animator->Play(kIdle);
    // Dropped: the wrapper still remembers the move state as its last request, although the
    // animator has since gone to idle.
    f.controller->SetAnimation(kMove, 0.25f, 0);
    EXPECT_EQ(f.animator->GetCurrentStateHash(), kIdle);
    f.controller->SetAnimation(kShoot, 0.25f, 0);
    EXPECT_EQ(f.animator->GetCurrentStateHash(), kShoot);
    EXPECT_EQ(f.controller->CurrentAnim(), kShoot);
}

// The remembered state starts out as zero, so a first request for zero counts as a repeat. Once
// another state has been asked for, zero differs from it and is passed on.
TEST(AnimationWrapper, AFirstRequestForHashZeroIsIgnored) {
    Figure f;
    LogCapture log;
    f.controller->SetAnimation(0, 0.25f, 0);
    EXPECT_EQ(log.Count("no state with hash 0"), 0);
    f.controller->SetAnimation(kMove, 0.25f, 0);
    f.controller->SetAnimation(0, 0.25f, 0);  // now it reaches the animator, which has none
    EXPECT_EQ(log.Count("no state with hash 0"), 1);
}

TEST(AnimationWrapper, DisablingTheAnimatorFreezesThePose) {
    Figure f;
    f.controller->SetAnimation(kMove, 0.25f, 0);
    f.w.Seconds(0.3f);
    f.controller->DisableAnimator();
    // Taken after the animator is disabled; a further second of frames must not move it.
    const float at = f.animator->normalizedTime();
    f.w.Seconds(1);
    EXPECT_FALSE(f.animator->enabled());
    EXPECT_FLOAT_EQ(f.animator->normalizedTime(), at);
}

// The calls are static and name no world, so the world has to exist first for its recorder to
// receive them. The list compares order as well as content.
TEST(Vibration, AWinALossAndACrushPlayTheirPresets) {
    FlowWorld w;
    Vibration::MadeVibration(HapticType::Success);
    Vibration::MadeVibration(HapticType::Failure);
    Vibration::MadeVibration(HapticType::LightImpact);
    EXPECT_EQ(w.haptics.Played(), (std::vector<HapticType>{HapticType::Success, HapticType::Failure,
                                                           HapticType::LightImpact}));
}
