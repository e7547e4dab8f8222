#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"

namespace platform {
class Button;
class CanvasGroup;
class GameObject;
class Joystick;
}  // namespace platform

namespace game {

class GameStateHandler;

class BarracksBuilder;
class CameraTarget;
class EnemyGroup;
class QuestWayPointer;
class TutorialTargets;
class TutorialUI;

// The first run's level. It holds most of the level back and opens it one step at a time, each
// step run once by a player action and then unsubscribed from it:
//   0 at start: the battle pad's look hidden, the remaining groups held back;
//   1 the first drag of the joystick: the driving hint goes, the first group is the goal;
//   2 the first group cleared: the upgrade area opens, 10 coins are given, the hand points at
//     the damage upgrade and the menu cannot be left yet;
//   3 the damage upgrade bought: the menu can be left and nothing more can be bought;
//   4 the menu left: the barrack's build place opens;
//   5 the barrack built: the rest of the groups and the battle pad, and "Tutorial" is 1.
// The buttons of steps 3 and 4 are both subscribed from the start; step 3 comes first because
// the exit button takes no taps between steps 2 and 3. The script is never saved: a restart
// plays it again from step 0, whatever "Tutorial" holds.
//
// Held-back groups must have registered with the enemy handler before they are deactivated
// (a group registers at its start), or the level is won with the first group. A group whose
// start has not run yet when the tutorial's does is deactivated a frame later.
// Listens for its life (from Awake), its exit and damage-upgrade buttons; from Start, the
// joystick's OnDragging; then, step by step, the first group's AllEnemyDead and the barracks
// builder's OnFactoryBuilded; from the last step until the army is sent, the game state's
// OnAttackStarted.
class Tutorial : public platform::Behaviour {
public:
    static constexpr const char* kTutorialKey = "Tutorial";
    static constexpr int kGift = 10;  // coins given for the first upgrade

    TutorialUI* tutorialUI = nullptr;
    EnemyGroup* enemyGroup = nullptr;      // fought right after the driving hint
    std::vector<EnemyGroup*> enemyGroups;  // held back until the last step
    platform::Joystick* joystick = nullptr;
    QuestWayPointer* questWayPointer = nullptr;   // the upgrade area, then the build place
    platform::GameObject* upgradeArea = nullptr;  // inactive until step 2
    platform::GameObject* barrack = nullptr;      // the build place, inactive until step 4
    platform::CanvasGroup* attackArea = nullptr;  // the battle pad's look
    platform::Button* upDamageButton = nullptr;
    platform::Button* exitButton = nullptr;
    BarracksBuilder* barracksBuilder = nullptr;

    // The step the script waits for (1 to 5), or 6 once it is over.
    int Step() const { return step; }

    void Awake() override;
    void Start() override;
    void OnDisable() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("tutorialUI", &Tutorial::tutorialUI).Required();
        f.Field("enemyGroup", &Tutorial::enemyGroup).Required();
        f.Field("enemyGroups", &Tutorial::enemyGroups);
        f.Field("joystick", &Tutorial::joystick).Required();
        f.Field("questWayPointer", &Tutorial::questWayPointer);
        f.Field("upgradeArea", &Tutorial::upgradeArea).Required();
        f.Field("barrack", &Tutorial::barrack).Required();
        f.Field("attackArea", &Tutorial::attackArea).Required();
        f.Field("upDamageButton", &Tutorial::upDamageButton).Required();
        f.Field("exitButton", &Tutorial::exitButton).Required();
        f.Field("barracksBuilder", &Tutorial::barracksBuilder).Required();
    }

private:
    void CloseOnDragPanel(bool dragging);
    void ShowUpgradeArea(EnemyGroup* group);
    void ShowExit();
    void ShowBarracks();
    void ShowBattleArea();
    void HideBattleSign();
    // Deactivates every held-back group that has registered; false while one has not.
    bool HoldBackGroups();
    platform::Routine HoldBackLater();

    TutorialTargets* tutorialTargets = nullptr;
    CameraTarget* cameraTarget = nullptr;
    int step = 1;
    GameStateHandler* attackState = nullptr;  // heard from the last step until the army goes
};

}  // namespace game
