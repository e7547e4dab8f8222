#pragma once

#include <vector>

#include "game/combat/IDamageable.h"
#include "game/units/TowerData.h"
#include "platform/core/Behaviour.h"

namespace platform {
class BoxCollider;
class MeshCollider;
class Rigidbody;
}  // namespace platform

namespace game {

class BaseBotAI;

// A destructible enemy structure with a bot on top. Intact it collides through one box; at
// death it breaks into loose pieces and strikes its bot.
class Tower : public platform::Behaviour, public IDamageable, public ISmashable {
public:
    EntityType type = EntityType::Enemy;
    platform::GameObject* unitPos = nullptr;
    const TowerData* towerData = nullptr;
    BaseBotAI* bot = nullptr;
    std::vector<platform::Rigidbody*> rbs;
    std::vector<platform::MeshCollider*> meshes;

    EntityType entityType() const override { return type; }
    platform::GameObject* Target() const override { return unitPos ? unitPos : gameObject(); }
    void GetDamage(int damagePoints) override;
    void GetSmash() override;
    int HealthPoint() const { return healthPoint; }
    bool IsBroken() const { return broken; }

    void Awake() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("entityType", &Tower::type);
        f.Field("unitPos", &Tower::unitPos);
        f.Field("towerData", &Tower::towerData);
        f.Field("bot", &Tower::bot);
        f.Field("rbs", &Tower::rbs);
        f.Field("meshes", &Tower::meshes);
    }

private:
    void Die();

    platform::BoxCollider* boxCollider = nullptr;
    int healthPoint = 0;
    bool broken = false;
};

}  // namespace game
