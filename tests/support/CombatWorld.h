#pragma once

#include "game/combat/EntityType.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "support/FlowWorld.h"

namespace testing_support {

// A FlowWorld with physics (the game's layer matrix) and navigation, and small builders for
// ground, boxes and spheres.
class CombatWorld : public FlowWorld {
public:
    CombatWorld() {
        engine.Install<platform::PhysicsSystem>(&physics);
        engine.Install<platform::NavigationSystem>(&navigation);
        std::string error;
        auto* layers = assets.Load<platform::PhysicsLayers>("data/physics/layers.json", &error);
        EXPECT_TRUE(layers && layers->ApplyTo(physics, &error)) << error;
    }
    ~CombatWorld() { engine.UnloadAll(); }

    // Enemy units stand on Units and friendly ones on Allies; each side's sensing spheres sense
    // the other side only.
    static constexpr int kGround = 1, kPlayer = 2, kUnits = 3, kObstacles = 4, kLoot = 5,
                         kSensors = 7, kAllies = 10, kAllySensors = 11, kEnemySensors = 12;
    static constexpr int UnitsOf(game::EntityType side) {
        return side == game::EntityType::Friend ? kAllies : kUnits;
    }

    // A flat walkable ground of `size` x `size` with its top at y = 0.
    platform::GameObject* Ground(float size = 100) {
        auto* g = Make("Ground");
        g->layer = kGround;
        g->transform().SetPosition({0, -0.5f, 0});
        g->AddComponent<platform::BoxCollider>()->size = {size, 1, size};
        auto* surface = w().Make("Surface", g);
        surface->transform().SetLocalPosition({0, 0.5f, 0});
        surface->AddComponent<platform::NavMeshSurface>()->size = {size, size};
        return g;
    }
    // A solid box standing on the ground, also a navigation obstacle.
    platform::GameObject* Box(const platform::Vector3& center, const platform::Vector3& size,
                              int layer = kObstacles) {
        auto* b = Make("Box");
        b->layer = layer;
        b->transform().SetPosition(center);
        b->AddComponent<platform::BoxCollider>()->size = size;
        b->AddComponent<platform::NavMeshObstacle>()->size = size;
        return b;
    }
    platform::GameObject* Trigger(const platform::Vector3& at, float radius, int layer = kSensors) {
        auto* o = Make("Trigger");
        o->layer = layer;
        o->transform().SetPosition(at);
        auto* s = o->AddComponent<platform::SphereCollider>();
        s->radius = radius;
        s->isTrigger = true;
        return o;
    }

    platform::PhysicsSystem physics;
    platform::NavigationSystem navigation;

private:
    CombatWorld& w() { return *this; }
};

}  // namespace testing_support
