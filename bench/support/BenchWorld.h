#pragma once

#include <memory>
#include <string>

#include "app/RegisterTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/SceneLoader.h"
#include "platform/data/TypeRegistry.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsSystem.h"

namespace bench {

// An engine with the game's types, physics (the game's layer matrix) and navigation, an empty
// scene, and the assets; the benchmarks build their fields on it.
struct BenchWorld {
    explicit BenchWorld(uint32_t seed, const char* sceneName)
        : engine(platform::EngineConfig{0.02f, 0.25f, seed}),
          assets(TANK_ASSETS_DIR),
          loader(assets) {
        static bool registered = false;
        if (!registered) {
            app::RegisterTypes(platform::TypeRegistry::Global());
            registered = true;
        }
        engine.Install<platform::PhysicsSystem>(&physics);
        engine.Install<platform::NavigationSystem>(&navigation);
        std::string error;
        if (auto* layers = assets.Load<platform::PhysicsLayers>("data/physics/layers.json", &error))
            layers->ApplyTo(physics, &error);
        scene = &engine.CreateScene(sceneName, 0);
    }
    ~BenchWorld() { engine.UnloadAll(); }  // the objects go before the systems they use

    // A walkable ground of `size` x `size` with its top at y = 0.
    void Ground(float size) {
        auto ground = std::make_unique<platform::GameObject>("Ground");
        ground->layer = 1;
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<platform::BoxCollider>()->size = {size, 1, size};
        auto walk = std::make_unique<platform::GameObject>("Walkable");
        walk->transform().SetLocalPosition({0, 0.5f, 0});
        walk->AddComponent<platform::NavMeshSurface>()->size = {size, size};
        ground->AddChild(std::move(walk));
        scene->AddRoot(std::move(ground));
    }
    // A pool made from a prefab under assets/.
    // The field's twelve blocks, in a staggered row across the middle, for paths to bend round.
    void ObstacleRow() {
        for (int i = 0; i < 12; ++i) {
            auto block = loader.InstantiatePrefab("prefabs/obstacle_block.json");
            block->transform().SetPosition({-90.0f + 16.0f * i, 0, (i % 2 ? 20.0f : -20.0f)});
            scene->AddRoot(std::move(block));
        }
    }

    void Pool(const char* name, const char* prefab, int size) {
        scene->pools().Declare(
            name, [this, path = std::string(prefab)] { return loader.InstantiatePrefab(path); },
            size);
    }

    platform::Engine engine;
    platform::PhysicsSystem physics;
    platform::NavigationSystem navigation;
    platform::AssetDatabase assets;
    platform::SceneLoader loader;
    platform::Scene* scene = nullptr;
};

}  // namespace bench
