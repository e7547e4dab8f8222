#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/combat/IDamageable.h"
#include "game/combat/Projectile.h"
#include "game/flow/PauseManager.h"
#include "game/units/BaseBotAI.h"
#include "support/CombatWorld.h"

namespace testing_support {

// Something to shoot at: a side, a solid capsule and a record of every hit it took.
class Dummy : public platform::Behaviour, public game::IDamageable {
public:
    game::EntityType side = game::EntityType::Enemy;
    std::vector<int> hits;

    game::EntityType entityType() const override { return side; }
    platform::GameObject* Target() const override { return gameObject(); }
    void GetDamage(int damagePoints) override { hits.push_back(damagePoints); }
    int Total() const {
        int t = 0;
        for (int h : hits) t += h;
        return t;
    }
};

// The level's services on a ground, with the game's projectile pools, hit effect pools and a
// loot pool, and builders for targets. Objects made here sit on their side's units layer.
class WeaponWorld : public CombatWorld {
public:
    WeaponWorld() {
        LoadPrefab("prefabs/level_flow.json");
        Ground(200);
        scene().pools().Declare(
            "Loot",
            [] {
                auto o = std::make_unique<platform::GameObject>("Loot");
                o->layer = kLoot;
                o->AddComponent<platform::SphereCollider>()->radius = 0.3f;
                o->AddComponent<platform::Rigidbody>();
                return o;
            },
            0);
        for (const char* name : {"Shell Hit", "Bullet Hit", "Rocket Hit"})
            scene().pools().Declare(
                name,
                [this, name] {
                    auto o = std::make_unique<platform::GameObject>(name);
                    effects.push_back(o.get());
                    return o;
                },
                0);
    }

    // A pool of the prefab's projectiles; with `data`, every one of them flies by it.
    void ProjectilePool(const std::string& name, const std::string& prefab,
                        const game::ProjectileData* data = nullptr) {
        scene().pools().Declare(
            name,
            [this, prefab, data] {
                auto o = loader.InstantiatePrefab(prefab);
                if (o && data) o->GetComponent<game::Projectile>()->projectileData = data;
                return o;
            },
            0);
    }
    void GamePools() {
        ProjectilePool("Tank Shell", "prefabs/projectiles/tank_shell.json");
        ProjectilePool("Automat Projectile", "prefabs/projectiles/automat_bullet.json");
        ProjectilePool("Rocket", "prefabs/projectiles/rocket.json");
    }
    int InFlight(const std::string& pool) {
        return scene().pools().CountAll(pool) - scene().pools().CountInactive(pool);
    }
    // A projectile taken from `pool` and placed at `at`, not yet set off.
    game::Projectile* Take(const std::string& pool, const platform::Vector3& at) {
        return engine.TakeFromPool<game::Projectile>(pool, at);
    }

    Dummy* Target(const platform::Vector3& at, game::EntityType side, float radius = 0.5f) {
        auto* o = Make(side == game::EntityType::Enemy ? "Enemy" : "Friend");
        o->layer = UnitsOf(side);
        o->transform().SetPosition(at);
        auto* c = o->AddComponent<platform::CapsuleCollider>();
        c->radius = radius;
        c->height = 2;
        auto* d = o->AddComponent<Dummy>();
        d->side = side;
        return d;
    }

    // A bare bot of `side`: no agent, no sensing sphere, its own position its aim point.
    template <class Bot = game::BaseRangeAI>
    Bot* MakeBot(const platform::Vector3& at, game::EntityType side = game::EntityType::Enemy) {
        auto* o = Make("Bot", nullptr, false);
        o->layer = UnitsOf(side);
        o->transform().SetPosition(at);
        auto* c = o->AddComponent<platform::CapsuleCollider>();
        c->radius = 0.5f;
        c->height = 2;
        auto* b = o->AddComponent<Bot>();
        b->type = side;
        o->SetActive(true);
        return b;
    }

    game::PauseManager& Pause() { return *game::PauseManager::Instance(); }

    std::vector<platform::GameObject*> effects;  // hit effects, in the order the pools made them
};

}  // namespace testing_support
