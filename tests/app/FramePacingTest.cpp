#include <gtest/gtest.h>

#include "app/WindowApp.h"

namespace app {
namespace {

constexpr double kBudget = 1.0 / 60;

// A loop that draws in `work` seconds and whose sleeps overshoot by `late` seconds, capped at
// 60 frames a second: the seconds its `frames` frames take.
double SecondsFor(int frames, double work, double late) {
    double now = 0, due = 0;
    for (int f = 0; f < frames; ++f) {
        now += work;  // the frame is drawn and shown
        due = NextFrameDue(due, kBudget, now);
        if (due > now) now = due + late;
    }
    return now;
}

TEST(FramePacing, SixtyFramesTakeASecondWhateverTheSleepsOvershoot) {
    struct Case {
        double work, late;
        const char* what;
    } cases[] = {
        {0.005, 0, "exact sleeps"},
        {0.005, 0.0004, "sleeps 0.4 ms late, made up by the next frame's"},
        {0.016, 0.0004, "a frame that nearly fills its budget"},
    };
    for (const Case& c : cases) EXPECT_NEAR(SecondsFor(600, c.work, c.late), 10.0, 0.002) << c.what;
}

TEST(FramePacing, AFrameFarBehindStartsTheCountAgainInsteadOfRushing) {
    // Due at 1 s, shown at 1.1 s: six frames behind. The next is due at once, and the ones
    // after it a budget apart, not six back to back.
    const double next = NextFrameDue(1.0 - kBudget, kBudget, 1.1);
    EXPECT_DOUBLE_EQ(next, 1.1);
    EXPECT_DOUBLE_EQ(NextFrameDue(next, kBudget, 1.101), 1.1 + kBudget);
    // Less than a budget behind: the next frame starts at once and the loop keeps its count.
    EXPECT_DOUBLE_EQ(NextFrameDue(1.0, kBudget, 1.0 + 1.5 * kBudget), 1.0 + kBudget);
}

}  // namespace
}  // namespace app
