#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"

namespace testing_support {

// A fresh engine with one empty loaded scene, stepped by hand at a fixed frame time.
class TestWorld {
public:
    explicit TestWorld(uint32_t seed = 1) : engine(platform::EngineConfig{0.02f, 0.25f, seed}) {
        engine.CreateScene("Test", 0);
        engine.Install<platform::Tweens>(&tweens);
    }
    // Objects destroyed after this (with the engine) find no tween service to reach.
    ~TestWorld() { engine.Uninstall(&tweens); }

    platform::Engine engine;
    platform::Tweens tweens;
    static constexpr float kFrame = 1.0f / 60.0f;

    platform::Scene& scene() { return *engine.GetActiveScene(); }

    // A live object in the scene (or under `parent`), active unless told otherwise.
    platform::GameObject* Make(const std::string& name, platform::GameObject* parent = nullptr,
                               bool active = true) {
        auto o = std::make_unique<platform::GameObject>(name);
        o->SetActive(active);
        if (parent) return parent->AddChild(std::move(o));
        return scene().AddRoot(std::move(o));
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(kFrame);
    }
    void Seconds(float s) { engine.RunFor(s, kFrame); }
};

}  // namespace testing_support
