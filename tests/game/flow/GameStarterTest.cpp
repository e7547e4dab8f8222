#include "game/flow/GameStarter.h"

#include <gtest/gtest.h>

#include "game/ads/GDPRManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "support/FlowWorld.h"

using namespace game;
using testing_support::FlowWorld;

// Past the tutorial, level n is the scene n - 1 wins lead to by the win window's rule from the
// first level played: the tutorial where the build has one, else the first map. A tutorial
// already done is not played again; a damaged counter, or one past any game's reach, counts as
// the first level's.
TEST(GameStarter, ChoosesTheSceneFromTheTutorialTheBuildAndTheLevelReached) {
    struct Case {
        const char* name;
        int tutorialDone;
        bool hasTutorial;
        bool meatBuild;
        int levelNumber;
        int scene;
    };
    const Case cases[] = {
        {"first run", 0, true, false, 1, 1},
        {"tutorial done", 1, true, false, 1, 2},
        {"no tutorial in the build", 0, false, false, 1, 2},
        {"special build", 0, true, true, 1, 6},
        {"special build after the tutorial", 1, false, true, 1, 6},
        {"an unfinished tutorial comes first", 0, true, false, 8, 1},
        {"level 2: the first map after the tutorial", 1, true, false, 2, 2},
        {"level 3", 1, true, false, 3, 3},
        {"level 5", 1, true, false, 5, 5},
        {"level 6", 1, true, false, 6, 4},
        {"level 7", 1, true, false, 7, 5},
        {"level 8", 1, true, false, 8, 4},
        {"level 4 without a tutorial", 0, false, false, 4, 5},
        {"level 5 without a tutorial", 0, false, false, 5, 4},
        {"level 8 without a tutorial", 0, false, false, 8, 5},
        {"a counter of 0", 1, true, false, 0, 2},
        {"a negative counter", 1, false, false, -7, 2},
        {"a million wins", 1, true, false, 1000001, 5},
        {"a counter past any game's reach", 1, true, false, 2147483647, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FlowWorld w;
        w.prefs.SetInt("GDPR Accept", 1);
        w.prefs.SetInt("Tutorial", c.tutorialDone);
        w.prefs.SetInt("levelNumber", c.levelNumber);
        int requested = -1;
        w.engine.SetSceneSource([&](int index, std::string&) {
            requested = index;
            return std::make_unique<platform::Scene>("Loaded", index);
        });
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
        EXPECT_EQ(w.prefs.GetInt("levelNumber", 0), c.levelNumber);  // the counter stays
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
    auto* consent = boot->AddComponent<GDPRManager>();
    auto* starter = boot->AddComponent<GameStarter>();
    // The panel the boot scene shows until the player answers.
    consent->canvasGroup = boot->AddComponent<platform::CanvasGroup>();
    for (platform::Button** b : {&consent->privacyPolicyButton, &consent->termsButton,
                                 &consent->acceptButton, &consent->declineButton})
        *b = w.Make("Button", boot)->AddComponent<platform::Button>();
    consent->gameStarter = starter;
    boot->SetActive(true);
    w.Seconds(5);
    EXPECT_EQ(loads, 0);
    starter->LoadScene();
    starter->LoadScene();
    w.Seconds(2);
    EXPECT_EQ(loads, 1);
}
