#pragma once

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"

#include "game/combat/StandOnPad.h"
#include "game/effects/PadFill.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"

namespace platform {
class BoxCollider;
class CanvasGroup;
class GameObject;
class Slider;
}  // namespace platform

namespace game {

class BotStateProvider;
class GameStateHandler;

// The battle-start pad. The tank entering it while bots are parked and no army is out starts a
// fill of the slider (0.45 in steps of 0.01, each after 0.01 s of real time); staying to the end
// sends the army (the game enters Attack). Leaving early cancels; the pad waits again once the
// last attacker has died. A tank already on the pad when bots arrive must leave and come back.
// Listens while enabled, the bot state provider's OnAllSupportsDead.
class StartBattleArea : public StandOnPad {
public:
    static constexpr float kFull = 0.45f;
    static constexpr float kStep = 0.01f;
    static constexpr float kStepSeconds = 0.01f;  // real time

    platform::GameObject* waitState = nullptr;    // shown while waiting for a command
    platform::GameObject* attackState = nullptr;  // shown while the army is out
    platform::Slider* slider = nullptr;
    platform::CanvasGroup* sliderGroup = nullptr;
    PadFill* padFill = nullptr;  // the fill drawn on the pad itself

    // The army was sent. No listener in the game: the bots hear the game state's
    // OnAttackStarted.
    platform::Event<> OnBattleStarted;

    bool PlayerInArea() const { return onPad; }
    bool BotsInAttack() const { return botsInAttack; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("waitState", &StartBattleArea::waitState).Required();
        f.Field("attackState", &StartBattleArea::attackState).Required();
        f.Field("slider", &StartBattleArea::slider);
        f.Field("sliderGroup", &StartBattleArea::sliderGroup);
        f.Field("padFill", &StartBattleArea::padFill).Required();
    }

protected:
    void ShowFill(float share, bool shown) override;
    void Filled() override;

private:
    void OnAllSupportsDead();

    BotStateProvider* botStateProvider = nullptr;
    GameStateHandler* stateHandler = nullptr;
    platform::BoxCollider* boxCollider = nullptr;
    BotStateProvider* subscribed = nullptr;
    bool botsInAttack = false;
};

}  // namespace game
