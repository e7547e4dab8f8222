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

// Level n is the scene n - 1 wins lead to by the win window's rule, from the first level played:
// the tutorial where the build has one, else the first map. A tutorial already done is not
// played again; a damaged counter, or one past any game's reach, counts as the first level's.
TEST(GameStarter, TheSavedLevelNumberChoosesTheSceneTheNextLevelRuleReaches) {
    struct Case {
        int levelNumber;
        bool hasTutorial;
        int scene;
    };
    const Case cases[] = {
        {1, true, 2},  {2, true, 2},   {3, true, 3},       {5, true, 5},
        {6, true, 4},  {7, true, 5},   {8, true, 4},       {1, false, 2},
        {4, false, 5}, {5, false, 4},  {6, false, 5},      {8, false, 5},
        {0, true, 2},  {-7, false, 2}, {1000001, true, 5}, {2147483647, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "level " << c.levelNumber << ", tutorial " << c.hasTutorial);
        FlowWorld w;
        w.prefs.SetInt("GDPR Accept", 1);
        w.prefs.SetInt("Tutorial", 1);
        w.prefs.SetInt("levelNumber", c.levelNumber);
        int requested = -1;
        w.engine.SetSceneSource([&](int index, std::string&) {
            requested = index;
            return std::make_unique<platform::Scene>("Loaded", index);
        });
        auto* boot = w.Make("Boot", nullptr, false);
        boot->AddComponent<GDPRManager>();
        boot->AddComponent<GameStarter>()->hasTutorial = c.hasTutorial;
        boot->SetActive(true);
        w.Seconds(1.1f);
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
    boot->AddComponent<GDPRManager>();
    auto* starter = boot->AddComponent<GameStarter>();
    boot->SetActive(true);
    w.Seconds(5);
    EXPECT_EQ(loads, 0);
    starter->LoadScene();
    starter->LoadScene();
    w.Seconds(2);
    EXPECT_EQ(loads, 1);
}
