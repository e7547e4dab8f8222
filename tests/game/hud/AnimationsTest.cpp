#include "game/hud/Animations.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "support/TestWorld.h"

using namespace game;
using testing_support::TestWorld;

namespace {

// An inactive object with the animation on it, tuned to 0.5 s linear tweens.
template <class A>
A* MakeAnimated(TestWorld& w, float multiply, bool playOnAwake = true) {
    auto* o = w.Make("Hint", nullptr, false);
    auto* a = o->AddComponent<A>();
    a->_scaleMultiply = multiply;
    a->_playOnAwake = playOnAwake;
    a->_animation._duration = 0.5f;
    return a;
}
float ScaleX(platform::Behaviour* b) {
    return b->transform()->localScale().x;
}

}  // namespace

TEST(UiAnimations, AnImpulseCallsBackAfterTwoDurationsUnlessKilled) {
    TestWorld w;
    auto* a = MakeAnimated<ImpulseAnimation>(w, 2, false);
    a->gameObject()->SetActive(true);
    int done = 0;
    a->PlayAnimation([&] { ++done; });
    w.Seconds(0.5f);
    EXPECT_NEAR(ScaleX(a), 2, 0.05f);
    w.Seconds(0.45f);
    EXPECT_EQ(done, 0);
    w.Seconds(0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(ScaleX(a), 1);

    a->PlayAnimation([&] { ++done; });
    w.Seconds(0.25f);
    a->StopAnimation();
    const float stood = ScaleX(a);
    w.Seconds(2);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(ScaleX(a), stood);  // left where it stood
    // The next play goes from there back to the original scale.
    a->PlayAnimation(nullptr);
    w.Seconds(1.05f);
    EXPECT_FLOAT_EQ(ScaleX(a), 1);
}

TEST(UiAnimations, AHelpLoopWaitsPulsesAndStartsOverForever) {
    struct Case {
        int impulses;
        float multiply;
        float at;     // seconds after enabling
        float scale;  // expected x scale then
    };
    // _delay 1 s; each pulse 0.5 up and 0.5 down; a loop of two pulses lasts 3 s.
    const Case cases[] = {
        {2, 2, 0.9f, 1},  // still in the delay
        {2, 2, 1.5f, 2},  // top of the first pulse
        {2, 2, 3.5f, 1},  // the second loop waits its delay again
        {2, 2, 4.5f, 2},  // top of the second loop's first pulse
        {0, 2, 7.3f, 1},  // only the delay, looping; nothing pulses
        {2, 1, 1.5f, 1},  // pulses to the same scale take their time
    };
    for (const Case& c : cases) {
        TestWorld w;
        auto* a = MakeAnimated<LoopingHelpAnimation>(w, c.multiply);
        a->_delay = 1;
        a->_impulsesCount = c.impulses;
        a->gameObject()->SetActive(true);
        w.Seconds(c.at);
        EXPECT_NEAR(ScaleX(a), c.scale, 0.05f) << c.impulses << " x" << c.multiply << " @" << c.at;
        EXPECT_TRUE(a->CurrentSequence().IsActive());
    }
}

TEST(UiAnimations, EnablingTwiceRestartsWithOneSequence) {
    TestWorld w;
    auto* a = MakeAnimated<LoopingHelpAnimation>(w, 2);
    a->_delay = 0;
    a->gameObject()->SetActive(true);
    w.Seconds(0.25f);
    a->gameObject()->SetActive(false);
    a->gameObject()->SetActive(true);
    EXPECT_EQ(w.tweens.ActiveCount(), 1);
    const float from = ScaleX(a);  // 1.5: the restart starts from here
    w.Seconds(0.25f);
    EXPECT_GT(ScaleX(a), from);
    EXPECT_LT(ScaleX(a), 2);
}

TEST(UiAnimations, TheScalerPopsTheFlatScaleOnly) {
    TestWorld w;
    auto* o = w.Make("Area", nullptr, false);
    o->transform().SetLocalScale({1, 2, 1});
    auto* s = o->AddComponent<Scaler>();
    o->SetActive(true);
    EXPECT_EQ(s->targetScale, platform::Vector3(4, 8, 4));
    w.Seconds(0.25f);
    EXPECT_NEAR(o->transform().localScale().x, 4, 0.1f);
    EXPECT_FLOAT_EQ(o->transform().localScale().y, 2);
    w.Seconds(0.3f);
    EXPECT_EQ(o->transform().localScale(), platform::Vector3(1, 2, 1));
}
