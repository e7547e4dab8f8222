#include <gtest/gtest.h>

#include "game/player/GunHandler.h"
#include "game/player/TouchInput.h"
#include "game/units/BaseBotAI.h"
#include "game/units/TriggerArea.h"
#include "support/CombatWorld.h"

using namespace game;
using namespace platform;
using testing_support::CombatWorld;

TEST(SensingScenario, AnEnemySoldierTurnsToFaceTheTankDrivingIntoItsSphere) {
    CombatWorld w;
    std::string error;
    auto scene = w.loader.BuildSceneFile("scenes/test_field.json", 7, error);
    ASSERT_TRUE(scene) << error;
    w.engine.SetSceneSource([&](int, std::string&) { return std::move(scene); });
    ASSERT_TRUE(w.engine.LoadSceneNow(7));
    auto* soldier = w.engine.FindObject("EnemySoldier")->GetComponent<BaseRangeAI>();
    GameObject* tank = w.engine.FindObject("Tank");
    // This is about the soldier's senses: the tank holds its fire.
    tank->GetComponentInChildren<GunHandler>()->SetEnabled(false);
    w.Frames(2);
    EXPECT_EQ(soldier->States(), CharacterStates::Idle);
    EXPECT_NEAR(soldier->transform()->eulerAngles().y, 90, 0.5f);  // placed facing +x

    // Drive north, towards the soldier 40 units ahead; its sphere reaches 15.
    TouchInput::Instance()->Joystick()->Drag({0, 1});
    float enteredAt = -1;
    for (int i = 0; i < 60 * 6 && enteredAt < 0; ++i) {
        w.Frames(1);
        if (soldier->Area()->IsHasTarget()) enteredAt = tank->transform().position().z;
    }
    ASSERT_GT(enteredAt, 0);
    EXPECT_NEAR(30 - enteredAt, 15 + 1.7f, 1.0f);  // sphere plus the tank's half length
    TouchInput::Instance()->Joystick()->Release();
    w.Seconds(1);
    EXPECT_EQ(soldier->States(), CharacterStates::Attack);
    // Facing the tank, due south.
    EXPECT_NEAR(soldier->transform()->eulerAngles().y, 180, 2.0f);
}
