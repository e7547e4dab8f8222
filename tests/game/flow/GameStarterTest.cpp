/*
 * Puts the consent manager and the scene starter on one object and records which build index is
 * asked for, through a scene source that returns empty scenes. Both components are added while the
 * object is inactive; it is then activated and simulated seconds pass.
 */
#include "game/flow/GameStarter.h"

#include <gtest/gtest.h>

#include "game/ads/GDPRManager.h"
#include "support/FlowWorld.h"

using namespace game;
using testing_support::FlowWorld;

TEST(GameStarter, ChoosesTheSceneFromTheTutorialAndTheBuild) {
    struct Case {
        const char* name;
        int tutorialDone;
        bool hasTutorial;
        bool meatBuild;
        int scene;
    };
    // The special build asks for scene 6 whatever the tutorial flags say; otherwise scene 1 needs
    // a tutorial that is in the build and not yet done, and the rest get 2.
    const Case cases[] = {
        {"first run", 0, true, false, 1},
        {"tutorial done", 1, true, false, 2},
        {"no tutorial in the build", 0, false, false, 2},
        {"special build", 0, true, true, 6},
        {"special build after the tutorial", 1, false, true, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FlowWorld w;
        w.prefs.SetInt("GDPR Accept", 1);
        w.prefs.SetInt("Tutorial", c.tutorialDone);
        int requested = -1;
        w.engine.SetSceneSource([&](int index, std::string&) {
            requested = index;
            return std::make_unique<platform::Scene>("Loaded", index);
        });
        // Inactive, so hasTutorial and meatBuild are set before the starter can run with them.
        auto* boot = w.Make("Boot", nullptr, false);
        boot->AddComponent<GDPRManager>();
        auto* starter = boot->AddComponent<GameStarter>();
        starter->hasTutorial = c.hasTutorial;
        starter->meatBuild = c.meatBuild;
        boot->SetActive(true);
        w.Seconds(0.95f);
        EXPECT_EQ(requested, -1);  // the boot waits one second first
        w.Seconds(0.1f);
        EXPECT_EQ(requested, c.scene);
    }
}

TEST(GameStarter, WithoutConsentNothingLoadsAndOnlyOneLoadStarts) {
    FlowWorld w;
    int loads = 0;
    w.engine.SetSceneSource([&](int index, std::string&) {
        ++loads;
        return std::make_unique<platform::Scene>("Loaded", index);
    });
    auto* boot = w.Make("Boot", nullptr, false);
    boot->AddComponent<GDPRManager>();
    auto* starter = boot->AddComponent<GameStarter>();
    boot->SetActive(true);
    w.Seconds(5);
    EXPECT_EQ(loads, 0);
    // Calling LoadScene directly does not wait for consent, and the second call, made before
    // another frame has run, starts no load of its own.
    starter->LoadScene();
    starter->LoadScene();
    w.Seconds(2);
    EXPECT_EQ(loads, 1);
}
