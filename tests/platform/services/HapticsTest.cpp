/*
 * Checks the haptic patterns and the two ways of playing them. Without a rumble hook, Play logs
 * and records each type. With one, Play sends the first pulse at once and Tick sends the later
 * ones as their delays are reached.
 */
#include "platform/services/Haptics.h"

#include <gtest/gtest.h>

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

// The first test pairs this list with its own list of names by position, so both must keep the
// same order and length.
const HapticType kAll[] = {
    HapticType::Selection,   HapticType::Success,     HapticType::Warning,
    HapticType::Failure,     HapticType::LightImpact, HapticType::MediumImpact,
    HapticType::HeavyImpact, HapticType::RigidImpact, HapticType::SoftImpact};

}  // namespace

TEST(Haptics, HeadlessLogsAndRecordsEachOne) {
    const char* names[] = {"Selection",    "Success",     "Warning",     "Failure",   "LightImpact",
                           "MediumImpact", "HeavyImpact", "RigidImpact", "SoftImpact"};
    Haptics haptics;
    LogCapture log;
    std::vector<std::string> want;
    for (HapticType t : kAll) haptics.Play(t);
    for (const char* n : names) want.push_back(Format("Haptic {0}", n));
    EXPECT_EQ(log.Lines(), want);
    EXPECT_EQ(haptics.Played(), std::vector<HapticType>(std::begin(kAll), std::end(kAll)));
}

TEST(Haptics, EveryPatternIsPlayable) {
    for (HapticType t : kAll) {
        const HapticPattern& p = Haptics::Pattern(t);
        SCOPED_TRACE(std::string(Haptics::Name(t)));
        // Only the first count entries of pulses are used. These two checks stop the test before
        // the loop can read past the array.
        ASSERT_GE(p.count, 1);
        ASSERT_LE(p.count, int(p.pulses.size()));
        EXPECT_EQ(p.pulses[0].delay, 0.0f);
        for (int i = 0; i < p.count; ++i) {
            const HapticPulse& pulse = p.pulses[i];
            EXPECT_GT(pulse.seconds, 0.0f);
            // One of the two strengths may be zero, but not both, or the pulse would do nothing.
            EXPECT_GT(pulse.low + pulse.high, 0.0f);
            EXPECT_TRUE(pulse.low >= 0 && pulse.low <= 1 && pulse.high >= 0 && pulse.high <= 1);
            // Pulses of one pattern never overlap: each waits for the one before to end.
            if (i > 0) {
                // Delays count from the start of the pattern, not from the end of the last pulse.
                // After a pulse with delay 0.1 lasting 0.05, the next delay must be at least 0.15.
                EXPECT_GE(pulse.delay, p.pulses[i - 1].delay + p.pulses[i - 1].seconds);
            }
        }
    }
}

TEST(Haptics, RumbleHookPlaysPulsesOnTime) {
    Haptics haptics;
    std::vector<HapticPulse> got;
    haptics.SetRumble([&](float low, float high, float seconds) {
        // The hook is given no delay, so 0 is only a filler and the tests compare the other
        // fields.
        got.push_back(HapticPulse{0, seconds, low, high});
    });
    LogCapture log;
    const HapticPattern& failure = Haptics::Pattern(HapticType::Failure);
    ASSERT_EQ(failure.count, 3);

    haptics.Play(HapticType::Failure);
    EXPECT_EQ(got.size(), 1u);  // the first pulse starts with the press
    const float frame = 1.0f / 60;
    // Tracks the time ticked so far, to stop one frame short of the second pulse. With a delay of
    // 0.12 the loop ticks 7 times (0.117), and the eighth tick (0.133) must start the pulse.
    float t = 0;
    while (t + frame < failure.pulses[1].delay) haptics.Tick(frame), t += frame;
    EXPECT_EQ(got.size(), 1u);
    haptics.Tick(frame);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].low, failure.pulses[1].low);
    EXPECT_EQ(got[1].seconds, failure.pulses[1].seconds);

    // A new press cuts the rest of the pattern off.
    haptics.Play(HapticType::Selection);
    // Sixty frames make one second, in which the third Failure pulse must not appear: two Failure
    // pulses and one Selection pulse make three.
    for (int i = 0; i < 60; ++i) haptics.Tick(frame);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].high, Haptics::Pattern(HapticType::Selection).pulses[0].high);

    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(haptics.Played().empty());
}

}  // namespace platform
