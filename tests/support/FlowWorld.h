/*
 * Wires the engine inherited from TestWorld to service objects held as plain members, so a test
 * loads a prefab, steps frames and then reads the services directly. The engine sits in the base
 * class and outlives these members, which is why the destructor unloads the objects itself. A
 * derived world that installs services of its own must unload in its own destructor too, because
 * its members are gone before this one runs.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameApp.h"
#include "app/RegisterTypes.h"
#include "game/flow/Analytics.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/SceneLoader.h"
#include "platform/data/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/services/AdService.h"
#include "platform/services/AnalyticsReporter.h"
#include "platform/services/Browser.h"
#include "platform/services/Haptics.h"
#include "platform/services/NetworkReachability.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/StringTable.h"
#include "support/TestWorld.h"

namespace testing_support {

// A test world with every platform service the game calls, kept in memory, and the game's
// types registered; `LoadPrefab` puts real prefabs from assets/ into the scene.
class FlowWorld : public TestWorld {
public:
    explicit FlowWorld(platform::AdSettings adSettings = {})
        : network([this] { return online; }, [this] { return engine.realtimeSinceStartup(); }),
          ads(adSettings, network) {
        // The registry is global to the process while worlds are made per test, so the types are
        // registered by the first world only.
        static bool registered = false;
        if (!registered) {
            app::RegisterTypes(platform::TypeRegistry::Global());
            registered = true;
        }
        game::Analytics::Reset();
        engine.Install<platform::PreferenceStore>(&prefs);
        engine.Install<platform::AnalyticsReporter>(&analytics);
        engine.Install<platform::Haptics>(&haptics);
        engine.Install<platform::Browser>(&browser);
        engine.Install<platform::NetworkReachability>(&network);
        engine.Install<platform::AdService>(&ads);
        engine.Install<platform::Input>(&input);
        std::string why;
        // EXPECT rather than ASSERT, because a constructor cannot hold gtest's fatal checks; a
        // failed load is reported and setup goes on.
        EXPECT_TRUE(
            strings.LoadFile(app::GameApp::DefaultAssetsDir() + "/data/ui/strings.json", &why))
            << why;
        engine.Install<platform::StringTable>(&strings);
        engine.Install(&adClock);
    }

    // The objects go before the services they use.
    ~FlowWorld() { engine.UnloadAll(); }

    // The scene owns the returned object. A prefab that fails to load marks the test as failed and
    // gives null.
    platform::GameObject* LoadPrefab(const std::string& path) {
        std::string error;
        auto tree = loader.InstantiatePrefab(path, &error);
        EXPECT_TRUE(tree) << error;
        return tree ? scene().AddRoot(std::move(tree)) : nullptr;
    }

    // Names of the events sent so far, in order.
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& e : analytics.Sent()) names.push_back(e.name);
        return names;
    }
    const platform::SentEvent* LastEvent(const std::string& name) const {
        const platform::SentEvent* found = nullptr;
        // No early exit: later matches overwrite earlier ones, so after A, B, A a search for A
        // gives the third event. Null if none was sent.
        for (const auto& e : analytics.Sent())
            if (e.name == name) found = &e;
        return found;
    }

    // Read through a callback whenever the network service asks, so a test may flip it mid-run.
    bool online = true;
    platform::PreferenceStore prefs;
    platform::StringTable strings;  // the shipped tables, English chosen
    platform::AnalyticsReporter analytics;
    platform::Haptics haptics;
    platform::Browser browser{true};
    // Must stay declared before `ads`, which is constructed from it.
    platform::NetworkReachability network;
    platform::AdService ads;
    platform::Input input;
    platform::AssetDatabase assets{app::GameApp::DefaultAssetsDir()};
    platform::SceneLoader loader{assets};

private:
    // Ticks the ad service by the engine's unscaled time instead of the step passed in, so a
    // changed time scale does not slow or stop ads.
    struct AdClock : platform::EngineSystem {
        explicit AdClock(platform::AdService& a) : ads(a) {}
        platform::AdService& ads;
        void OnUpdate(float) override {
            ads.Tick(platform::Engine::Current()->unscaledDeltaTime());
        }
    };
    AdClock adClock{ads};
};

}  // namespace testing_support
