/*
 * Plays tween sequences on a simulated game clock and checks the values and callbacks they leave
 * behind. The fixture tests chain steps onto a sequence, advance the world by seconds or frames,
 * and then read the x scale, a group's alpha, a call count or the log. Nothing moves between those
 * advances, so each expectation describes the state at a chosen moment.
 */
#include "platform/tween/Tweens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// A world with one object to tween and a log of callbacks stamped with the game time.
class TweenRig : public ::testing::Test {
protected:
    Sequence Make() { return w.tweens.CreateSequence(); }
    std::function<void()> Note(std::string what) {
        // Copies the text, because the callback runs long after this call has returned.
        return [this, what] { log.push_back(what + "@" + std::to_string(Ms())); };
    }
    // Adding 0.5 before the cast rounds to the nearest millisecond: 0.7496 s gives 750, not 749.
    int Ms() { return static_cast<int>(w.engine.time() * 1000 + 0.5); }
    float X() { return t->localScale().x; }

    TestWorld w;
    // Must stay below the world, since members are initialised in declaration order.
    Transform* t = &w.Make("Thing")->transform();
    std::vector<std::string> log;
};

}  // namespace

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Count bounds the loop, so a curve added before it is covered without a change here.
    for (int e = 0; e < static_cast<int>(Ease::Count); ++e) {
        EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 0), 0) << e;
        EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 1), 1) << e;
        EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 2), 1) << e;  // clamped
    }
    EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f);  // overshoots
}

TEST_F(TweenRig, StepsRunInOrderFromTheValueAtTheirTurn) {
    Make()
        .AppendScale(t, Vector3(2), 0.5f)
        .AppendCallback(Note("up"))
        .AppendInterval(0.25f)
        .AppendScale(t, Vector3(1), 0.5f)
        .OnComplete(Note("done"));
    w.Seconds(0.25f);
    EXPECT_NEAR(X(), 1.5f, 0.05f);
    w.Seconds(0.5f);  // into the interval: the first tween ended exactly at 2
    EXPECT_FLOAT_EQ(X(), 2.0f);
    // Brings the total to 1.25 s, exactly the length of the steps: 0.5 + 0.25 + 0.5.
    w.Seconds(0.5f);
    EXPECT_FLOAT_EQ(X(), 1.0f);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].substr(0, 3), "up@");
    EXPECT_EQ(log[1].substr(0, 5), "done@");
    EXPECT_EQ(w.tweens.ActiveCount(), 0);
}

TEST_F(TweenRig, KilledWhereItStandsWithoutCompleting) {
    Sequence s = Make().AppendScale(t, Vector3(3), 1.0f).OnComplete(Note("done"));
    w.Seconds(0.5f);
    s.Kill();
    // Read after the kill instead of calculated, so the check does not depend on the curve or
    // frame length.
    const float stood = X();
    w.Seconds(2.0f);
    EXPECT_FLOAT_EQ(X(), stood);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(s.IsActive());
    // The slot is reused; the stale handle does not reach the newer sequence.
    Sequence next = Make().AppendInterval(1);
    s.Kill();
    EXPECT_TRUE(next.IsActive());
}

TEST_F(TweenRig, LoopsRestartWithTheLeadInAndEndlessOnesNeverComplete) {
    struct Case {
        int loops;
        float run;
        int calls;  // the callback at the end of each loop
        bool active;
    };
    // Each loop: 0.5 s lead-in, then the callback; a pulse of 0.25 s up and 0.25 s down.
    const Case cases[] = {
        {1, 2.0f, 1, false}, {3, 2.9f, 2, true}, {3, 3.1f, 3, false}, {-1, 10.1f, 10, true}};
    // A loop lasts 0.5 + 0.25 + 0.25 = 1 s, so three loops call back at 1, 2 and 3 s: 2.9 s sees
    // two calls and a live sequence, 3.1 s sees three and a finished one.
    for (const Case& c : cases) {
        TestWorld world;
        Transform* x = &world.Make("X")->transform();
        int calls = 0;
        Sequence s = world.tweens.CreateSequence()
                         .AppendScale(x, Vector3(2), 0.25f)
                         .AppendScale(x, Vector3(1), 0.25f)
                         .AppendCallback([&] { ++calls; })
                         .PrependInterval(0.5f)
                         .SetLoops(c.loops);
        world.Seconds(c.run);
        EXPECT_EQ(calls, c.calls) << c.loops << " loops, " << c.run << " s";
        EXPECT_EQ(s.IsActive(), c.active) << c.loops << " loops, " << c.run << " s";
    }
}

TEST_F(TweenRig, AnEndlessLoopOfNoTimeDoesNotHangTheFrame) {
    int calls = 0;
    Make().AppendCallback([&] { ++calls; }).SetLoops(-1);
    w.Frames(3);
    EXPECT_GE(calls, 3);
    EXPECT_LE(calls, 6);
}

TEST_F(TweenRig, RealTimeRunsOnWhileTheGameClockStands) {
    auto* group = w.Make("Panel")->AddComponent<CanvasGroup>();
    group->alpha = 0;
    Make().AppendAlpha(group, 1, 0.5f).SetRealTime(true);
    Make().AppendScale(t, Vector3(2), 0.5f);
    w.engine.SetTimeScale(0);
    // These frames must add up to at least the 0.5 s fade in real time.
    w.Frames(40);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_FLOAT_EQ(X(), 1);
}

TEST_F(TweenRig, ACallbackMayKillItsOwnSequence) {
    // Declared before it is assigned, because the callback captures the handle by reference and
    // kills through it.
    Sequence s;
    s = Make()
            .AppendCallback([&] { s.Kill(); })
            .AppendScale(t, Vector3(5), 0.1f)
            .OnComplete(Note("done"));
    w.Seconds(0.5f);
    EXPECT_FLOAT_EQ(X(), 1);
    EXPECT_TRUE(log.empty());
}
