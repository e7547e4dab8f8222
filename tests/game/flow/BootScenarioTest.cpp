#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/GameApp.h"
#include "game/flow/GameStateHandler.h"
#include "game/flow/Game_UI.h"
#include "platform/core/Log.h"
#include "platform/services/AdService.h"
#include "platform/storage/TempDir.h"
#include "platform/ui/Text.h"

using namespace game;

namespace {

// A whole game headless with its own fresh data folder, as the executable runs it.
class Boot : public ::testing::Test {
protected:
    void TearDown() override { app.reset(); }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
    }
    // A missing file reads as an empty string, so a comparison with "" passes both for no file and
    // for an empty one.
    std::string Read(const std::string& name) {
        std::ifstream in(dir / name);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    app::GameApp& Start(const std::string& script = "", int scene = 0) {
        app::Options o;
        o.headless = true;
        o.dataDir = dir.string();
        o.scene = scene;
        if (!script.empty()) {
            Write("script.json", script);
            o.inputFile = (dir / "script.json").string();
        }
        app = std::make_unique<app::GameApp>(o);
        std::string error;
        EXPECT_TRUE(app->Init(error)) << error;
        return *app;
    }
    void Run(float seconds) {
        // The microsecond taken off keeps a clock that lands a rounding error below the target
        // from running one more frame.
        double end = app->engine().time() + seconds - 1e-6;
        while (app->engine().time() < end) app->Frame();
    }
    int ActiveScene() { return app->engine().GetActiveScene()->buildIndex(); }

    platform::testing::TempDir tmp;
    // Initialised from tmp, so tmp has to stay declared above it.
    const std::filesystem::path dir = tmp.Path();
    std::unique_ptr<app::GameApp> app;
};

}  // namespace

TEST_F(Boot, WaitsAtTheConsentPanelOnAFreshInstall) {
    Start();
    Run(5);
    EXPECT_EQ(ActiveScene(), 0);
    EXPECT_EQ(
        app->engine().FindObject("ConsentCanvas")->GetComponent<platform::CanvasGroup>()->alpha, 1);
    EXPECT_EQ(Read("analytics.jsonl"), "");
}

TEST_F(Boot, AcceptingConsentLoadsTheTutorialASecondLater) {
    platform::LogCapture log;
    Start(R"({"events": [{"t": 0.5, "click": "ConsentCanvas/Panel/PrivacyPolicyButton"},
                         {"t": 0.5, "click": "ConsentCanvas/Panel/AcceptButton"}]})");
    // The click at 0.5 s plus the one-second wait puts the load near 1.5 s; the checks at 1.45 s
    // and 1.55 s lie on either side.
    Run(1.45f);
    EXPECT_EQ(app->prefs().GetInt("GDPR Accept", 0), 1);
    EXPECT_EQ(ActiveScene(), 0);
    Run(0.1f);
    EXPECT_EQ(ActiveScene(), 1);
    EXPECT_TRUE(log.Contains("Scene 1 loaded: Tutorial"));
    EXPECT_EQ(app->browser().Opened().size(), 1u);
    Run(0.1f);
    std::string events = Read("analytics.jsonl");
    EXPECT_NE(
        events.find(R"({"event":"level_start","params":{"level_number":1,"level_name":"01_Desert",)"
                    R"("level_count":1,"level_diff":"easy","level_loop":0,"level_random":0,)"
                    R"("level_type":"classic","game_mode":"classic"}})"),
        std::string::npos)
        << events;
}

// Declining is an answer too: the boot goes on, the panel is not asked again, and the ads load
// and show as they would, only not personalised.
TEST_F(Boot, DecliningConsentPlaysOnWithAdsThatAreNotPersonalised) {
    platform::LogCapture log;
    Start(R"({"events": [{"t": 0.5, "click": "ConsentCanvas/Panel/DeclineButton"}]})");
    Run(1.6f);
    EXPECT_EQ(ActiveScene(), 1);
    EXPECT_EQ(app->prefs().GetInt("GDPR Accept", 0), -1);
    auto* ads = app->engine().Service<platform::AdService>();
    EXPECT_TRUE(ads->ConsentAnswered());
    EXPECT_FALSE(ads->Personalised());
    Run(6);  // the ads load and the banner comes up
    EXPECT_TRUE(ads->IsBannerShown());
    EXPECT_TRUE(ads->IsLoaded(platform::AdType::REWARDED));
    EXPECT_EQ(ads->ShowRewardedVideo(this, nullptr, "upgrade_r"), platform::AdResultCode::OK);
    EXPECT_TRUE(log.Contains("at upgrade_r started (not personalised)"));

    // The next start goes straight on to the tutorial.
    app.reset();
    Start();
    Run(1.2f);
    EXPECT_EQ(ActiveScene(), 1);
    EXPECT_FALSE(app->engine().Service<platform::AdService>()->Personalised());
}

TEST_F(Boot, AFinishedTutorialGoesStraightToTheFirstLevel) {
    Write("prefs.json", R"({"GDPR Accept": 1, "Tutorial": 1})");
    Start();
    Run(0.9f);
    EXPECT_EQ(ActiveScene(), 0);
    Run(0.2f);
    EXPECT_EQ(ActiveScene(), 2);
}

// The player wins the first map, taps on to the next and quits; the next launch goes on at that
// map with the level it showed, and a player far along comes back to the map of the level the
// label names.
TEST_F(Boot, ARelaunchContinuesAtTheMapOfTheLevelReached) {
    Write("prefs.json", R"({"GDPR Accept": 1, "Tutorial": 1, "levelNumber": 2, "rate_us": 1})");
    Start(R"({"events": [{"t": 5.0, "click": "Level/Canvas/Windows/WinWindow/NextLevelButton"}]})");
    Run(2);
    ASSERT_EQ(ActiveScene(), 2);
    GameStateHandler::Instance()->ChangeState(GameState::Win);  // the last enemy falls
    Run(4);
    ASSERT_EQ(ActiveScene(), 3);
    app.reset();

    Start();
    Run(1.2f);
    EXPECT_EQ(ActiveScene(), 3);
    EXPECT_EQ(Read("prefs.json").find("\"levelNumber\": 3") != std::string::npos, true)
        << Read("prefs.json");
    app.reset();

    Write("prefs.json", R"({"GDPR Accept": 1, "Tutorial": 1, "levelNumber": 8})");
    Start();
    Run(1.2f);
    EXPECT_EQ(ActiveScene(), 4);
    EXPECT_NE(Read("analytics.jsonl").find(R"("event":"level_start","params":{"level_number":8)"),
              std::string::npos);
}

TEST_F(Boot, FirstDefeatByTimeOpensTheBonusLifeWindowWithoutAnEvent) {
    Write("prefs.json", R"({"GDPR Accept": 1})");
    Start("", 2);
    auto* timer = app->engine().FindObject("Level/Services");
    ASSERT_TRUE(timer);
    Run(181);
    auto* handler = GameStateHandler::Instance();
    EXPECT_EQ(handler->gameState(), GameState::Lose);
    EXPECT_EQ(Game_UI::Instance()->windowType, WindowType::BonusLife);
    // The tank is whole: the offer says the time ran out.
    EXPECT_EQ(app->engine()
                  .FindObject("Level/Canvas/Windows/BonusLifeWindow/Reason")
                  ->GetComponent<platform::Text>()
                  ->text,
              "TIME IS UP");
    EXPECT_EQ(Read("analytics.jsonl").find("level_finish"), std::string::npos);
    EXPECT_NE(Read("analytics.jsonl").find("level_start"), std::string::npos);
}

// A cut-off prefs.json keeps what it still says whole (the consent) and the defaults for the rest
// (the cut coins); the damaged file is kept beside the new one.
TEST_F(Boot, CorruptPreferencesKeepWhatTheyStillSayAndTheDamagedFile) {
    Write("prefs.json", "{\"GDPR Accept\": 1, \"Coins\": 12");
    platform::LogCapture log;
    Start();
    Run(2);
    EXPECT_EQ(ActiveScene(), 1);  // consent was given: the boot goes on to the first level
    EXPECT_EQ(app->prefs().GetInt("Coins", -1), -1);
    bool named = false;
    for (const auto& l : log.Lines())
        named = named || l.find("prefs.json is not valid JSON") != std::string::npos;
    EXPECT_TRUE(named);
    bool kept = false;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        kept = kept || e.path().filename().string().rfind("prefs.json.damaged-", 0) == 0;
    EXPECT_TRUE(kept);
}
