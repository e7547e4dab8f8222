#include <gtest/gtest.h>

#include <string>

#include "platform/render/gl/GlFrameProfile.h"

using namespace platform;

namespace {

// A clock the test moves by hand: wall and CPU milliseconds.
GlFrameProfile::Reading fakeNow;
GlFrameProfile::Reading FakeClock() {
    return fakeNow;
}
void Advance(double wall, double cpu) {
    fakeNow.wall += wall;
    fakeNow.cpu += cpu;
}

using S = GlFrameProfile;

TEST(GlFrameProfile, ChargesEachSpanToTheStepItEndsAndAddsRepeatedSteps) {
    fakeNow = {};
    GlFrameProfile p(16, &FakeClock);
    // Ten frames: update 1 ms (2 ms of CPU: the driver's threads ran too), the shadow pass
    // 3 ms, the world in two marks of the same step, a swap that grows 1 ms a frame.
    for (int f = 0; f < 10; ++f) {
        p.BeginFrame();
        Advance(1, 2);
        p.Mark(S::kUpdate, false);
        Advance(3, 9);
        p.Mark(S::kShadow, false);
        Advance(2, 4);
        p.Mark(S::kOpaque, false);
        Advance(0.5, 1);
        p.Mark(S::kOpaque, false);
        Advance(f + 1, 0.5);
        p.Mark(S::kSwap, false);
        p.EndFrame();
    }
    EXPECT_EQ(p.Frames(), 10);
    struct Case {
        S::Step step;
        double wall, cpu;
    } cases[] = {
        {S::kUpdate, 1, 2},   {S::kShadow, 3, 9}, {S::kOpaque, 2.5, 5},
        {S::kSwap, 5.5, 0.5}, {S::kUi, 0, 0},  // never marked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(S::Name(c.step));
        EXPECT_NEAR(p.MeanWall(c.step), c.wall, 1e-6);
        EXPECT_NEAR(p.MeanCpu(c.step), c.cpu, 1e-6);
    }
    // Swaps of 1..10 ms: the slowest 5 % stay under 10 ms, the median under 6.
    EXPECT_NEAR(p.WallPercentile(S::kSwap, 0.95), 10, 1e-6);
    EXPECT_NEAR(p.WallPercentile(S::kSwap, 0.5), 6, 1e-6);
    EXPECT_NEAR(p.WallPercentile(S::kSwap, 0), 1, 1e-6);

    const std::string report = p.Report();
    EXPECT_NE(report.find("shadow: 3 3 9"), std::string::npos) << report;
    EXPECT_NE(report.find("frame: 12 wall, 16.5 CPU"), std::string::npos) << report;
    EXPECT_EQ(report.find("ui:"), std::string::npos) << "a step that took nothing is left out\n"
                                                     << report;
}

TEST(GlFrameProfile, FramesPastItsCapacityCountInTheMeansButNotThePercentiles) {
    fakeNow = {};
    GlFrameProfile p(4, &FakeClock);
    for (int f = 0; f < 8; ++f) {
        p.BeginFrame();
        Advance(f < 4 ? 1 : 100, 1);
        p.Mark(S::kUpdate, false);
        p.EndFrame();
    }
    EXPECT_EQ(p.Frames(), 8);
    EXPECT_NEAR(p.MeanWall(S::kUpdate), 50.5, 1e-6);
    EXPECT_NEAR(p.WallPercentile(S::kUpdate, 1), 1, 1e-6);
}

TEST(GlFrameProfile, AnEmptyProfileReportsZeros) {
    GlFrameProfile p(4, &FakeClock);
    EXPECT_EQ(p.MeanWall(S::kSwap), 0);
    EXPECT_EQ(p.WallPercentile(S::kSwap, 0.95), 0);
    EXPECT_NE(p.Report().find("0 frames"), std::string::npos);
}

}  // namespace
