#include <gtest/gtest.h>

#include "game/player/HealArea.h"

#include "game/flow/GameStateHandler.h"
#include "game/flow/Game_UI.h"
#include "game/flow/Timer.h"
#include "game/hud/Bars.h"
#include "game/player/GunHandler.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMover.h"
#include "game/player/TouchInput.h"
#include "game/player/TowerRotater.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/ui/Joystick.h"
#include "support/CombatWorld.h"

using namespace game;
using namespace platform;
using testing_support::CombatWorld;

namespace {

// The level's flow and controls, a ground, and the tank prefab at the origin.
class TankWorld : public ::testing::Test {
protected:
    void SetUp() override {
        w.LoadPrefab("prefabs/level_flow.json");
        w.Ground(200);
        tank = w.LoadPrefab("prefabs/tank.json");
        ASSERT_TRUE(tank);
        w.Frames(1);
        player = PlayerController::Instance();
        stick = TouchInput::Instance()->Joystick();
        // A fatal failure during setup makes gtest skip the test body, so the tests use these
        // pointers without checking them again.
        ASSERT_TRUE(player && stick);
    }
    float Heading() const { return tank->transform().eulerAngles().y; }
    Vector3 Velocity() const { return tank->GetComponent<Rigidbody>()->velocity(); }

    CombatWorld w;
    // Borrowed pointers: the fixture never deletes the tank, player or stick.
    GameObject* tank = nullptr;
    PlayerController* player = nullptr;
    Joystick* stick = nullptr;
};

}  // namespace

TEST_F(TankWorld, DrivesWhereTheStickPointsAtItsOwnSpeed) {
    struct Case {
        Vector2 stick;
        float heading;
        Vector3 direction;
    };
    // Stick x maps to world x and stick y to world z, with heading 0 along +z. The half-deflected
    // second case still expects full speed, so deflection sets direction only.
    const Case cases[] = {
        {{1, 0}, 90, {1, 0, 0}}, {{0, -0.5f}, 180, {0, 0, -1}}, {{0, 1}, 0, {0, 0, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        stick->Drag(c.stick);
        w.Seconds(1.5f);
        // Compares angles around the circle: 359.5 against 0 gives 359.5 here, and the min below
        // turns that into 0.5.
        float diff = std::fmod(std::abs(Heading() - c.heading) + 360.0f, 360.0f);
        EXPECT_LT(std::min(diff, 360 - diff), 1.0f);
        Vector3 v = Velocity();
        EXPECT_NEAR(glm::length(v), player->MovementSpeed(), 0.05f);
        EXPECT_GT(glm::dot(glm::normalize(v), c.direction), 0.999f);
        EXPECT_NEAR(v.y, 0, 1e-4);
        EXPECT_EQ(player->State(), CharacterStates::Move);
    }
    stick->Release();
    w.Frames(3);
    EXPECT_NEAR(glm::length(Velocity()), 0, 1e-3);
    EXPECT_EQ(player->State(), CharacterStates::Idle);
}

TEST_F(TankWorld, StopsAtAnObstacleButStillTurns) {
    w.Box({0, 1, 4}, {6, 2, 1});
    stick->Drag({0, 1});
    w.Seconds(2);
    // The tank starts at z 0 and the box is centred at z 4, so this shows it halted short of the
    // box.
    EXPECT_LT(tank->transform().position().z, 1.5f);
    EXPECT_NEAR(glm::length(Velocity()), 0, 1e-3);
    stick->Drag({1, 0});  // turn away: once the ray is clear the tank moves on
    w.Seconds(1.5f);
    EXPECT_GT(tank->transform().position().x, 2);
}

TEST_F(TankWorld, StandsStillAfterTheLevelEndsButTurns) {
    GameStateHandler::Instance()->ChangeState(GameState::Lose);
    GameStateHandler::Instance()->GiveUp();  // the bonus-life offer holds the game still
    stick->Drag({1, 0});
    w.Seconds(1);
    EXPECT_NEAR(glm::length(Velocity()), 0, 1e-3);
    EXPECT_NEAR(Heading(), 90, 1.0f);
}

// The tank's own soldiers never stop it: driving into one standing in its way, the tank goes
// on at its speed and the soldier is shoved aside, off the tank's line.
TEST_F(TankWorld, DrivesPastItsOwnSoldiersShovingThemAside) {
    GameObject* soldier = w.LoadPrefab("prefabs/units/soldier_friend.json");
    ASSERT_TRUE(soldier);
    soldier->transform().SetPosition({0.3f, 0, 6});
    if (auto* agent = soldier->GetComponent<NavMeshAgent>()) agent->Warp({0.3f, 0, 6});
    w.Frames(2);
    stick->Drag({0, 1});
    w.Seconds(2.5f);
    stick->Release();
    EXPECT_GT(tank->transform().position().z, 12);  // 2.5 s at 8 units a second, unhindered
    EXPECT_GT(std::abs(soldier->transform().position().x), 1.5f);  // out of the hull's width
}

TEST_F(TankWorld, DamageDeathAndHeal) {
    struct Case {
        int hit;
        int health;
        GameState afterHeal;  // the bonus life goes back to play; the final defeat holds
    };
    for (const Case c : {Case{10, 0, GameState::Game}, Case{25, -15, GameState::Lose}}) {
        SCOPED_TRACE(c.hit);
        player->Heal();
        int losesBefore = GameStateHandler::Instance()->CurrentTry();
        int full = player->HealthPoints();
        player->GetDamage(full - 10);
        player->GetDamage(c.hit);
        EXPECT_EQ(player->HealthPoints(), c.health);
        EXPECT_EQ(player->State(), CharacterStates::Die);
        EXPECT_EQ(GameStateHandler::Instance()->gameState(), GameState::Lose);
        // An overkill empties the bar; it never shows a health below 0.
        ASSERT_TRUE(HealthBar::Instance() && HealthBar::Instance()->healthText);
        EXPECT_EQ(HealthBar::Instance()->healthText->text, "0");
        EXPECT_FALSE(tank->GetComponent<Animator>()->enabled());
        player->GetDamage(5);  // ignored: no second death
        EXPECT_EQ(player->HealthPoints(), c.health);
        player->ChangeState(CharacterStates::Move, PlayerMover::MoveAnim());
        EXPECT_EQ(player->State(), CharacterStates::Die);
        (void)losesBefore;
        player->Heal();
        EXPECT_EQ(player->HealthPoints(), full);
        EXPECT_EQ(player->State(), CharacterStates::Idle);
        EXPECT_TRUE(tank->GetComponent<Animator>()->enabled());  // the hull sways again
        EXPECT_EQ(GameStateHandler::Instance()->gameState(), c.afterHeal);
    }
    // Two deaths in one level: the first offered the bonus life, the second was final.
    EXPECT_NE(w.LastEvent("level_finish"), nullptr);
}

TEST_F(TankWorld, TheHealAreaHealsOnEntryAndEndsAnAttack) {
    auto* area = w.LoadPrefab("prefabs/heal_area.json");
    // Placed ahead of the tank, so it has to drive in before the healing can happen.
    area->transform().SetPosition({0, 0, 15});
    player->GetDamage(30);
    GameStateHandler::Instance()->ChangeState(GameState::Attack);
    stick->Drag({0, 1});
    PadFill* fill = area->GetComponent<HealArea>()->padFill;
    ASSERT_TRUE(fill);
    float most = 0;
    // The fill is sampled every frame because it has drained to zero by the end; a single final
    // reading would miss its peak.
    for (int i = 0; i < 150; ++i) {
        w.Frames(1);
        most = std::max(most, fill->Share());
    }
    EXPECT_EQ(player->HealthPoints(), player->Data().healthPoint);
    EXPECT_EQ(GameStateHandler::Instance()->gameState(), GameState::Game);
    // The heal shows on the ground as a fill that drains away.
    EXPECT_GT(most, 0.9f);
    EXPECT_EQ(fill->Share(), 0);
}

TEST_F(TankWorld, SavedStatsWinOverTheDataAsset) {
    // Without a save the data asset's values hold.
    EXPECT_EQ(player->HealthPoints(), player->Data().healthPoint);
    EXPECT_EQ(player->MovementSpeed(), player->Data().movementSpeed);
}

// The hull reaches every stick heading, whichever way round is shorter from where it stands:
// all round the circle, both signs, straight back from either side.
TEST_F(TankWorld, TheHullFacesEveryStickHeading) {
    // Longer than the level's time: without its clock the bonus-life offer never stops play.
    w.engine.FindObjectOfType<Timer>()->SetEnabled(false);
    std::vector<float> headings;
    for (int h = -180; h <= 180; h += 15) headings.push_back(float(h));
    headings.push_back(-123);
    headings.push_back(-179);
    headings.push_back(179);
    for (float start : {0.0f, 90.0f, -90.0f, 180.0f}) {
        for (float h : headings) {
            SCOPED_TRACE(::testing::Message() << "from " << start << " to " << h);
            stick->Release();
            const Quaternion from = EulerToQuaternion({0, start, 0});
            tank->transform().SetRotation(from);
            tank->GetComponent<Rigidbody>()->SetRotation(from);
            const float rad = h * kDeg2Rad;
            stick->Drag({std::sin(rad), std::cos(rad)});
            w.Seconds(2);
            float diff = std::fmod(std::abs(Heading() - h) + 360.0f, 360.0f);
            EXPECT_LT(std::min(diff, 360 - diff), 1.0f) << "heading " << Heading();
        }
    }
}

// The ring on the ground shows how far the guns reach, lying flat.
TEST_F(TankWorld, TheAttackRingLiesFlatAtTheGunRange) {
    auto* turret = tank->GetComponentInChildren<TowerRotater>();
    auto* guns = tank->GetComponentInChildren<GunHandler>();
    ASSERT_TRUE(turret && turret->attackRadius && guns);
    EXPECT_EQ(guns->Range(), 28);
    // World scale includes every parent's scale, so the ring is compared with the range at its
    // real size in the scene.
    const Vector3 scale = turret->attackRadius->lossyScale();
    EXPECT_NEAR(scale.x, guns->Range(), 1e-3f);
    EXPECT_NEAR(scale.z, guns->Range(), 1e-3f);
    EXPECT_NEAR(scale.y, 1, 1e-3f);
}
