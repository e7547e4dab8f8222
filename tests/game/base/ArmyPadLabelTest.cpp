#include <gtest/gtest.h>

#include "game/base/BarracksBuilder.h"
#include "game/units/BotStateProvider.h"
#include "game/units/StartBattleArea.h"
#include "platform/ui/Text.h"
#include "support/BaseRig.h"

using namespace game;
using testing_support::BaseRig;

namespace {

// A barrack of the base beside the battle pad, both in the scene from the start as in a level.
class PadSign : public ::testing::Test, public BaseRig {
protected:
    void SetUp() override {
        barrack = Barrack({-20, 0, 0}, 5);
        w.LoadPrefab("prefabs/base/battle_hud.json");
        pad = w.LoadPrefab("prefabs/base/battle_pad.json");
        w.Frames(2);
    }
    std::string Sign() {
        return pad->transform().Find("Label")->gameObject()->GetComponent<platform::Text>()->text;
    }

    platform::GameObject* barrack = nullptr;
    platform::GameObject* pad = nullptr;
};

}  // namespace

// Before a barrack stands the sign asks for one; once one is built and until its first soldier
// parks, it says soldiers are coming rather than asking for a barrack that is already there.
TEST_F(PadSign, SaysSoldiersAreComingOnceABarrackIsBuilt) {
    EXPECT_EQ(Sign(), "ARMY PAD: BUILD A BARRACK");
    Coins(100);
    Park({-20, 0.8f, 0});
    for (int i = 0; i < 120 && !Builder(barrack)->IsBuilded(); ++i) w.Frames(1);
    ASSERT_TRUE(Builder(barrack)->IsBuilded());
    Park({60, 0.8f, 60});
    w.Seconds(0.6f);
    ASSERT_TRUE(BotStateProvider::Instance()->BotsOnBase().empty());
    EXPECT_EQ(Sign(), "ARMY PAD: SOLDIERS COMING");
    // The factory's first soldier parks: the sign counts it.
    for (int i = 0; i < 20 && BotStateProvider::Instance()->BotsOnBase().empty(); ++i)
        w.Seconds(0.5f);
    ASSERT_FALSE(BotStateProvider::Instance()->BotsOnBase().empty());
    w.Seconds(0.6f);
    EXPECT_EQ(Sign(), "SEND ARMY: 1 READY");
}
