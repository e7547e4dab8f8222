#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"

namespace game {

class BaseBotAI;
class BaseEntity;
class BotStateProvider;

// A cluster of enemy bots under one object: it knows its members, counts the living and reports
// once when the last of them dies. While no friendly combatant is within 75 units its living
// members' models are hidden, one member per frame, so far-away enemies are not drawn; hidden
// bots still sense, fight and die as usual.
// Listens for its life (from Awake), each member's OnBotDied.
class EnemyGroup : public platform::Behaviour {
public:
    static constexpr float kShowDistance = 75;  // units; a combatant at exactly 75 shows

    // Every bot on the group's object and on the active objects below it, in hierarchy order,
    // as they were when the group was created.
    std::vector<BaseBotAI*> enemies;
    platform::Event<EnemyGroup*> AllEnemyDead;
    // Measured by the last visibility cycle; 100 when there was no friendly combatant.
    float distance = 0;

    // Members not in Die, counted afresh at every call.
    int EnemyCount() const;

    // The friendly combatants on the field the visibility cycle measures to: the army command's
    // Units list (the tank and the allies sent into battle), read anew every cycle. Until one is
    // handed over the list is empty and every living member hides.
    void SetUnits(const std::vector<BaseEntity*>* list) { units = list ? list : &kNoUnits; }

    void Awake() override;
    void Start() override;

    template <class F>
    static void Reflect(F&) {}

protected:
    void Register();

private:
    void OnBotDied(BaseBotAI* bot);
    platform::Routine Optimisation();

    BotStateProvider* botStateProvider = nullptr;
    inline static const std::vector<BaseEntity*> kNoUnits;
    const std::vector<BaseEntity*>* units = &kNoUnits;
};

}  // namespace game
