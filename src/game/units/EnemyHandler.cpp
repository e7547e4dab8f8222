/*
 * Groups enter through AddGroup, which raises botsCount and subscribes to their clearing; each
 * clearing lowers the count, and the one that brings it to zero requests the win. Apart from that,
 * a routine keeps turning the way pointer to the nearest living group. Both work on the same list,
 * from which groups are not removed.
 */
#include "game/units/EnemyHandler.h"

#include "game/combat/BaseEntity.h"
#include "game/flow/GameStateHandler.h"
#include "game/hud/WayPointer.h"
#include "game/units/EnemyGroup.h"
#include "game/units/Extentions.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace game {

void EnemyHandler::Start() {
    // NearestEnemyPos measures from this stored tank, so it returns nullptr until Start has run.
    playerController = BaseEntity::Player();
    StartRoutine(AimEnemyPointer());
}

platform::Routine EnemyHandler::AimEnemyPointer() {
    // Every 0.2 s, the first time 0.2 s after start; a level without the pointer skips it.
    EnemyWayPointer* pointer = EnemyWayPointer::Instance();
    if (!pointer) co_return;
    for (;;) {
        co_await platform::Seconds{0.2f};
        pointer->SetTarget(NearestEnemyPos());
    }
}

void EnemyHandler::AddGroup(EnemyGroup* enemyGroup) {
    groups.push_back(enemyGroup);
    enemyGroup->AllEnemyDead.Subscribe(this, &EnemyHandler::OnGroupCleared);
    ++botsCount;
}

void EnemyHandler::OnGroupCleared(EnemyGroup* group) {
    --botsCount;
    group->AllEnemyDead.Unsubscribe(this, &EnemyHandler::OnGroupCleared);
    // With three groups registered, the first two clearings leave 2 and 1 and return here; the
    // third leaves 0 and goes on to the win.
    if (botsCount > 0) return;
    if (GameStateHandler* state = GameStateHandler::Instance()) state->ChangeState(GameState::Win);
    platform::Log::Info("All Enemy Dead !");
}

platform::GameObject* EnemyHandler::NearestEnemyPos() const {
    if (!playerController) return nullptr;
    EnemyGroup* nearest = Extentions::Nearest(
        groups, playerController->transform()->position(), [](const EnemyGroup& g) {
            // A group held back (switched off) is not there to be fought.
            return g.EnemyCount() >= 1 && g.gameObject()->activeInHierarchy();
        });
    return nearest ? nearest->gameObject() : nullptr;
}

}  // namespace game
