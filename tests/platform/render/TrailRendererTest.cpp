#include "platform/render/TrailRenderer.h"

#include <gtest/gtest.h>

#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// A shell flying along +X at `speed` m/s, its trail recording every frame.
struct Shell : TestWorld {
    GameObject* shell = Make("Shell");
    TrailRenderer* trail = shell->AddComponent<TrailRenderer>();
    float speed = 30;
    void Fly(int frames) {
        for (int i = 0; i < frames; ++i) {
            shell->transform().Translate({speed * kFrame, 0, 0});
            engine.Tick(kFrame);
        }
    }
};

}  // namespace

TEST(TrailRenderer, RecordsThePathAndForgetsPointsOlderThanItsTime) {
    Shell w;
    w.trail->time = 0.25f;
    w.Fly(60);
    const auto& points = w.trail->Points();
    ASSERT_FALSE(points.empty());
    // Oldest first, along the flight, none older than the trail's time.
    for (size_t i = 1; i < points.size(); ++i) {
        EXPECT_GT(points[i].position.x, points[i - 1].position.x);
        EXPECT_GE(points[i].born, points[i - 1].born);
    }
    const double now = w.engine.time();
    EXPECT_LT(now - points.front().born, 0.25 + 1e-6);
    EXPECT_NEAR(points.back().position.x, w.shell->transform().position().x, 1e-4);
    EXPECT_NEAR(static_cast<double>(points.size()), 0.25 * 60, 1.5);
    EXPECT_FLOAT_EQ(w.trail->AgeShare(points.back(), now), 0.0f);
    EXPECT_EQ(w.trail->ColorAt(0), w.trail->startColor);
    EXPECT_EQ(w.trail->ColorAt(1), w.trail->endColor);
}

TEST(TrailRenderer, KeepsNoPointsForMovesShorterThanItsMinimumDistance) {
    Shell w;
    w.trail->time = 5;
    w.speed = 0;
    w.Fly(30);
    EXPECT_EQ(w.trail->Points().size(), 1u);
    // Creeping slower than the minimum per frame still lays points as the distance adds up.
    w.trail->minVertexDistance = 0.5f;
    w.speed = 6;  // 0.1 m per frame
    w.Fly(30);
    EXPECT_NEAR(static_cast<double>(w.trail->Points().size()), 1 + 3 / 0.5, 1.0);
}

// A pooled shell placed again must not draw a streak from where it last flew.
TEST(TrailRenderer, ClearForgetsTheOldPath) {
    Shell w;
    w.trail->time = 5;
    w.Fly(30);
    w.shell->transform().SetPosition({-100, 0, 0});
    w.trail->Clear();
    EXPECT_TRUE(w.trail->Points().empty());
    w.Fly(10);
    for (const auto& p : w.trail->Points()) EXPECT_LT(p.position.x, -90);
}

TEST(TrailRenderer, RecordsNothingWhileDisabled) {
    Shell w;
    w.trail->time = 5;
    w.Fly(10);
    const size_t before = w.trail->Points().size();
    w.trail->SetEnabled(false);
    w.Fly(20);
    EXPECT_EQ(w.trail->Points().size(), before);
}
