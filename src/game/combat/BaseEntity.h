#pragma once

#include "game/combat/CharacterStates.h"
#include "game/combat/IDamageable.h"
#include "game/flow/IPauseHandler.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Singleton.h"

namespace game {

// The common base of the player's tank and every bot: a side, an aim point, whole-point damage
// and pause, both of which the base ignores.
class BaseEntity : public platform::Behaviour, public IDamageable, public IPauseHandler {
public:
    EntityType type = EntityType::Enemy;
    platform::GameObject* unitPos = nullptr;  // the aim point; the entity's own object when unset
    // Invoked by the bot classes when the entity dies, with the dying entity. No listener in the
    // game: the groups and the army hear BaseBotAI::OnBotDied.
    platform::Event<BaseEntity*> OnEntityDied;

    // The player's tank of the loaded scene, set when it is created; nullptr without one. Whatever
    // measures from the tank (the enemy handler, the army) reaches it here, not through the
    // tank's own class.
    static BaseEntity* Player() { return platform::Engine::CurrentService<BaseEntity>(); }

    EntityType entityType() const override { return type; }
    platform::GameObject* Target() const override { return unitPos ? unitPos : gameObject(); }
    void GetDamage(int damagePoints) override {}
    void SetPause(bool isPaused) override {}
    // What the entity is doing; the base stands still.
    virtual CharacterStates State() const { return CharacterStates::Idle; }

    template <class F>
    static void Reflect(F& f) {
        f.Field("entityType", &BaseEntity::type);  // "type" names the component in data
        f.Field("unitPos", &BaseEntity::unitPos);
    }

protected:
    // Makes this the current engine's player (its BaseEntity subsystem) until it goes.
    void ClaimPlayer() { playerSeat.Take(this); }

private:
    platform::SubsystemSeat<BaseEntity> playerSeat;
};

}  // namespace game
