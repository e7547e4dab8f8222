#include <gtest/gtest.h>

#include "game/effects/StickmanMatSwapper.h"
#include "game/effects/VehicleMatSwapper.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestWorld.h"

using namespace game;
using namespace platform;
using testing_support::TestWorld;

namespace {

// A unit with two painted parts and one the swapper does not list.
template <class Swapper>
class Swappers : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* unit = w.Make("Unit");
        swapper = unit->AddComponent<Swapper>();
        for (const char* name : {"Body", "Head", "Badge"}) {
            auto* r = w.Make(name, unit)->AddComponent<MeshRenderer>();
            r->material = &standard;
            renderers.push_back(r);
        }
        // Badge is left out, so Shows can catch a swapper that paints all child renderers and not
        // just the listed ones.
        swapper->meshRenderers = {renderers[0], renderers[1]};
        swapper->standardMaterial = &standard;
        swapper->hittedMaterial = &hit;
        swapper->deadMaterial = &dead;
        w.Frames(1);
    }

    // Every listed renderer shows `m` (the unlisted one never changes).
    ::testing::AssertionResult Shows(const Material* m) const {
        if (renderers[2]->material != &standard)
            return ::testing::AssertionFailure() << "an unlisted renderer was painted";
        for (int i = 0; i < 2; ++i)
            if (renderers[i]->material != m)
                return ::testing::AssertionFailure()
                       << renderers[i]->gameObject()->name << " shows another material";
        return ::testing::AssertionSuccess();
    }
    // Game seconds from now until the listed renderers stop showing `m` (-1: not within 2 s).
    double SecondsShowing(const Material* m) {
        const double from = w.engine.time();
        while (w.engine.time() - from < 2) {
            // Looks before stepping, so a material that is already gone gives 0. The clock is read
            // once a frame, so the result can be up to a frame late, which is why callers allow
            // kFrame. Only the first renderer is watched; Shows covers the second.
            if (renderers[0]->material != m) return w.engine.time() - from;
            w.Frames(1);
        }
        return -1;
    }

    TestWorld w;
    Material standard, hit, dead;
    Swapper* swapper = nullptr;
    std::vector<MeshRenderer*> renderers;
};

using Kinds = ::testing::Types<StickmanMatSwapper, VehicleMatSwapper>;
TYPED_TEST_SUITE(Swappers, Kinds);

constexpr double kFrame = TestWorld::kFrame;

}  // namespace

TYPED_TEST(Swappers, AHitShowsTheHitMaterialFor150MsThenTheStandardOne) {
    // The fixture is a template base, so its members are found only through this->.
    this->swapper->GetHit();
    EXPECT_TRUE(this->Shows(&this->hit));
    EXPECT_NEAR(this->SecondsShowing(&this->hit), 0.15, kFrame + 1e-6);
    EXPECT_TRUE(this->Shows(&this->standard));
    // A further second shows that nothing paints the parts again once the flash is over.
    this->w.Seconds(1);
    EXPECT_TRUE(this->Shows(&this->standard));
}

TYPED_TEST(Swappers, ASecondHitRestartsTheFlash) {
    this->swapper->GetHit();
    this->w.Seconds(0.1f);
    const double second = this->w.engine.time();
    this->swapper->GetHit();
    // The first flash would have ended at 0.15 s; the second lasts 0.15 s from its own hit.
    this->SecondsShowing(&this->hit);
    // If the first hit's timer still counted, the flash would end about 0.05 s after the second
    // hit, not 0.15 s.
    EXPECT_NEAR(this->w.engine.time() - second, 0.15, kFrame + 1e-6);
    EXPECT_TRUE(this->Shows(&this->standard));
}

// A unit calls GetHit before SetDieMaterial in the same damage call.
TYPED_TEST(Swappers, AKillingHitLeavesTheDeadLook) {
    this->swapper->GetHit();
    this->swapper->SetDieMaterial();
    EXPECT_TRUE(this->swapper->isDead);
    EXPECT_TRUE(this->Shows(&this->dead));
    // Outlasts the 0.15 s flash, whose end must not put the standard material over the dead one.
    this->w.Seconds(1);
    EXPECT_TRUE(this->Shows(&this->dead));
}

TYPED_TEST(Swappers, DyingDuringAFlashEndsIt) {
    this->swapper->GetHit();
    // Still inside the 0.15 s flash, so here death comes some frames after the hit and not in the
    // same call.
    this->w.Seconds(0.05f);
    this->swapper->SetDieMaterial();
    this->w.Seconds(1);
    EXPECT_TRUE(this->Shows(&this->dead));
}

TYPED_TEST(Swappers, HitsOnADeadUnitChangeNothing) {
    this->swapper->SetDieMaterial();
    this->swapper->GetHit();
    EXPECT_TRUE(this->Shows(&this->dead));
    this->w.Seconds(1);
    EXPECT_TRUE(this->Shows(&this->dead));
}

// Taken again from its pool, a unit looks new at once: the dead look is gone before the first
// hit, and a hit flashes and returns to the living look as on a new unit.
TYPED_TEST(Swappers, AUnitBackFromItsPoolLooksNewAtOnce) {
    this->swapper->GetHit();
    this->swapper->SetDieMaterial();
    GameObject* unit = this->swapper->gameObject();
    unit->SetActive(false);
    unit->SetActive(true);
    this->swapper->SetStandardMaterial();
    EXPECT_FALSE(this->swapper->isDead);
    EXPECT_TRUE(this->Shows(&this->standard));
    this->w.Seconds(1);
    EXPECT_TRUE(this->Shows(&this->standard));

    this->swapper->GetHit();
    EXPECT_TRUE(this->Shows(&this->hit));
    this->w.Seconds(0.2f);
    EXPECT_TRUE(this->Shows(&this->standard));
}

TEST(MaterialSwapper, TheBaseKindPaintsNothing) {
    TestWorld w;
    GameObject* unit = w.Make("Unit");
    auto* swapper = unit->AddComponent<MaterialSwapper>();
    Material standard, dead;
    auto* r = w.Make("Body", unit)->AddComponent<MeshRenderer>();
    r->material = &standard;
    swapper->deadMaterial = &dead;
    // Both slots hold a material other than the standard one, so painting by either call would
    // show.
    swapper->hittedMaterial = &dead;
    swapper->GetHit();
    swapper->SetDieMaterial();
    w.Seconds(0.5f);
    EXPECT_EQ(r->material, &standard);
    EXPECT_FALSE(swapper->isDead);
}
