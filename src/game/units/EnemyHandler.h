#pragma once

#include <vector>

#include "platform/core/Singleton.h"

namespace platform {
class GameObject;
}

namespace game {

class EnemyGroup;
class BaseEntity;

// The level's enemy groups: declares the win when every registered group has been cleared and
// finds the nearest group that still has a living member.
// Listens each registered group's AllEnemyDead, until it is cleared.
class EnemyHandler : public platform::Singleton<EnemyHandler> {
public:
    // In order of registration; cleared groups stay (with no living member).
    const std::vector<EnemyGroup*>& Groups() const { return groups; }
    // Registered groups not yet cleared (groups, not bots, despite the name).
    int BotsCount() const { return botsCount; }

    // Called by every group at its start; a group deactivated before then never registers.
    void AddGroup(EnemyGroup* enemyGroup);
    // The root object of the nearest group with a living member, measured from the tank;
    // nullptr when none is left or there is no tank.
    platform::GameObject* NearestEnemyPos() const;

    void Start() override;

    template <class F>
    static void Reflect(F&) {}

private:
    void OnGroupCleared(EnemyGroup* group);
    platform::Routine AimEnemyPointer();

    std::vector<EnemyGroup*> groups;
    int botsCount = 0;
    BaseEntity* playerController = nullptr;
};

}  // namespace game
