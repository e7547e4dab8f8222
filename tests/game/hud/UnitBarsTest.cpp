#include "game/hud/UnitBars.h"

#include <gtest/gtest.h>

#include "game/combat/BaseEntity.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "support/FlowWorld.h"

using namespace game;
using testing_support::FlowWorld;

namespace {

// Two bars for three units.
class HurtUnits : public ::testing::Test {
protected:
    HurtUnits() {
        root = w.Make("Bars", nullptr, false);
        bars = root->AddComponent<UnitBars>();
        for (int i = 0; i < 2; ++i) {
            auto* b = w.Make("Bar" + std::to_string(i), root);
            b->AddComponent<platform::RectTransform>();
            b->AddComponent<platform::Slider>();
            b->AddComponent<platform::WorldAnchor>();
        }
        root->SetActive(true);
        for (int i = 0; i < 3; ++i) units[i] = w.Make("Unit")->AddComponent<BaseEntity>();
    }
    FlowWorld w;
    platform::GameObject* root = nullptr;
    UnitBars* bars = nullptr;
    BaseEntity* units[3] = {};
};

}  // namespace

TEST_F(HurtUnits, AHitShowsABarUntilItGoesQuiet) {
    EXPECT_EQ(bars->Showing(), 0);
    bars->Report(units[0], 30, 100);
    bars->Report(units[0], 20, 100);  // the same bar again
    EXPECT_EQ(bars->Showing(), 1);
    w.Seconds(2.0f);
    bars->Report(units[0], 10, 100);  // a hit keeps it up
    w.Seconds(2.0f);
    EXPECT_EQ(bars->Showing(), 1);
    // That makes 3.5 s since the last hit, and the bar is gone. It was still up 2 s after that
    // hit, although the first one was 4 s old by then.
    w.Seconds(1.5f);
    EXPECT_EQ(bars->Showing(), 0);
}

TEST_F(HurtUnits, BarsRunOutDeathAndDepartureFreeThem) {
    bars->Report(units[0], 50, 100);
    bars->Report(units[1], 50, 100);
    bars->Report(units[2], 50, 100);  // no bar left: unshown
    EXPECT_EQ(bars->Showing(), 2);
    bars->Report(units[0], 0, 100);  // died
    EXPECT_EQ(bars->Showing(), 1);
    units[1]->gameObject()->SetActive(false);  // gone back to its pool
    w.Frames(1);
    EXPECT_EQ(bars->Showing(), 0);
    // The unit that was turned away before gets a bar now that both are free.
    bars->Report(units[2], 40, 100);
    EXPECT_EQ(bars->Showing(), 1);
}

// A unit deleted outright (destroyed, not pooled): from the end of that frame its bar's anchor
// names nothing, the bars read nothing of the unit, and the bar is free for another.
TEST_F(HurtUnits, ADeletedUnitLeavesItsBarNamingNothing) {
    bars->Report(units[0], 50, 100);
    bars->Report(units[1], 50, 100);
    auto* anchor =
        root->transform().Children()[0]->gameObject()->GetComponent<platform::WorldAnchor>();
    ASSERT_EQ(anchor->target.Get(), units[0]->gameObject());
    platform::GameObject::Destroy(units[0]->gameObject());
    w.Frames(1);
    EXPECT_EQ(anchor->target.Get(), nullptr);
    w.Frames(1);
    EXPECT_EQ(bars->Showing(), 1);
    bars->Report(units[2], 40, 100);
    EXPECT_EQ(bars->Showing(), 2);
    EXPECT_EQ(anchor->target.Get(), units[2]->gameObject());
}
