#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/GameApp.h"
#include "game/flow/GameStateHandler.h"
#include "game/flow/Timer.h"
#include "platform/core/Log.h"
#include "platform/storage/TempDir.h"
#include "support/TextFiles.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Count;
using testsupport::ReadAll;

// Every file of a data folder by name, with its bytes.
std::map<std::string, std::string> Files(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& f : fs::directory_iterator(dir))
        if (f.is_regular_file()) out[f.path().filename().string()] = ReadAll(f.path());
    return out;
}

// How the first play of a level ended, as the player saw it.
struct LevelEnd {
    bool won = false;
    bool revived = false;  // won on the bonus life, after a first defeat
    bool final = false;    // won, or lost after the bonus life: the play is over
    float timeLeft = 0;    // share of the level's clock left at that end
};

// Headless runs of the whole game, as the executable runs them, each on a data folder of its
// own that starts as `prefs` says.
class Pilot : public ::testing::Test {
protected:
    fs::path Folder(const std::string& name, const std::string& prefs) {
        fs::path d = tmp.Path() / name;
        fs::create_directories(d);
        if (!prefs.empty()) std::ofstream(d / "prefs.json") << prefs;
        return d;
    }
    app::GameApp& Start(app::Options o) {
        o.headless = true;
        game = std::make_unique<app::GameApp>(o);
        std::string error;
        EXPECT_TRUE(game->Init(error)) << error;
        return *game;
    }
    // Frames until `seconds` of game time, or until `done` holds.
    void Run(double seconds, const std::function<bool()>& done = {}) {
        while (game->engine().time() < seconds - 1e-6 && !game->Failure()) {
            game->Frame();
            if (done && done()) break;
        }
        ASSERT_FALSE(game->Failure()) << *game->Failure();
    }
    bool Won() const {
        auto* state = game::GameStateHandler::Instance();
        return state && state->gameState() == game::GameState::Win;
    }

    // How each level's first play ends, by scene, from now on (see LevelEnd).
    void Watch() {
        ends.clear();
        watcher = std::make_unique<EndWatcher>(ends);
        game->engine().Install(watcher.get());
    }

    // The game goes first: its scenes' unloading still reaches the watcher.
    ~Pilot() override { game.reset(); }

    platform::testing::TempDir tmp;
    std::unique_ptr<app::GameApp> game;
    std::map<int, LevelEnd> ends;

private:
    // Looks at the level's state after each frame; changes nothing.
    struct EndWatcher : platform::EngineSystem {
        explicit EndWatcher(std::map<int, LevelEnd>& ends) : ends(ends) {}
        void OnSceneActivating(platform::Scene& scene) override {
            const int index = scene.buildIndex();
            open = !ends.count(index);  // only the first play of each scene counts
            fell = false;
            last = game::GameState::Game;
        }
        void OnFrameEnd() override {
            platform::Engine& e = *platform::Engine::Current();
            game::GameStateHandler* handler = game::GameStateHandler::Instance();
            const platform::Scene* scene = e.GetActiveScene();
            if (!handler || !scene) return;
            const game::GameState state = handler->gameState();
            if (open && state != last &&
                (state == game::GameState::Win || state == game::GameState::Lose)) {
                LevelEnd& end = ends[scene->buildIndex()];
                end.won = state == game::GameState::Win;
                end.revived = end.won && fell;
                end.final = end.won || fell;
                if (const game::Timer* timer = e.FindObjectOfType<game::Timer>())
                    end.timeLeft = timer->time > 0 ? float(timer->currentTime) / timer->time : 0;
                fell = fell || !end.won;
                open = !end.final;
            }
            last = state;
        }
        std::map<int, LevelEnd>& ends;
        bool open = true;
        bool fell = false;
        game::GameState last = game::GameState::Game;
    };
    std::unique_ptr<EndWatcher> watcher;
};

constexpr const char* kConsented = R"({"GDPR Accept": 1, "AdServiceConsent": 1})";
// Consent given and the rate-us question answered: a level's end shows only the win or the
// loss.
constexpr const char* kConsentedAndRated =
    R"({"GDPR Accept": 1, "AdServiceConsent": 1, "rate_us": 1})";

// The pilot playing from `scene` (0: the boot) with `seed` on the data folder `dir`.
app::Options Piloted(const fs::path& dir, int scene, uint32_t seed) {
    app::Options o;
    o.dataDir = dir.string();
    o.scene = scene;
    o.seed = seed;
    o.autoplay = true;
    return o;
}

}  // namespace

// The combat ground: four groups of every kind. The pilot drives to each, fights, sweeps up the
// coins and wins; the rate-us question is answered and the win window's button is tapped.
TEST_F(Pilot, WinsTheCombatGroundThroughTheControlsAlone) {
    platform::LogCapture log;
    const fs::path dir = Folder("data", kConsented);
    Start(Piloted(dir, 7, 11));
    Run(150, [&] { return Won(); });
    ASSERT_TRUE(Won()) << game->pilot()->Doing();
    Run(game->engine().time() + 8);
    const std::string events = ReadAll(dir / "analytics.jsonl");
    EXPECT_EQ(Count(events, R"("result":"win")"), 1);
    EXPECT_EQ(Count(events, R"("event":"rate_us")"), 1);
    EXPECT_TRUE(log.Contains("Autopilot: taps NextLevelButton"));
    EXPECT_GT(game->prefs().GetInt("Coins", 0), 0);
}

// A tank that cannot survive: the first death offers the bonus life and the pilot takes the ad,
// which heals it; the second is final and the pilot restarts the level.
TEST_F(Pilot, TakesTheBonusLifeAdAndRestartsAfterTheFinalDefeat) {
    platform::LogCapture log;
    const fs::path dir = Folder("data", kConsentedAndRated);
    std::ofstream(dir / "Player_Stats.json")
        << R"({"speedPoint": 8, "healthPoint": 8, "damagePoint": 0})";
    Start(Piloted(dir, 7, 4));
    Run(240,
        [&] { return log.Contains("Scene 7 loaded: Combat") && log.Count("Scene 7 loaded") > 1; });
    const std::string events = ReadAll(dir / "analytics.jsonl");
    EXPECT_TRUE(log.Contains("Autopilot: taps AdButton"));
    EXPECT_EQ(Count(events, R"("event":"video_ads_watch")"), 1) << events;
    EXPECT_EQ(Count(events, R"("result":"lose")"), 1) << events;
    EXPECT_TRUE(log.Contains("Autopilot: taps RestartButton"));
    EXPECT_EQ(log.Count("Scene 7 loaded"), 2);
}

// The difficulty curve as the pilot meets it (scripts/difficulty prints the same table over
// several seeds). Each cell is the first play of a level: won or lost at last (a first defeat
// offers the bonus life, which the pilot takes), and the share of the level's clock left then.
//
// Shopping, the pilot plays the campaign from the first level on one data folder, so coins,
// upgrades and barracks carry over as a player's do: it wins every level on its first life
// with at least a quarter of the time left.
TEST_F(Pilot, WithUpgradesAndAnArmyEveryLevelIsWonWithTimeToSpare) {
    platform::LogCapture log;
    const fs::path dir = Folder("data", kConsentedAndRated);
    Start(Piloted(dir, 2, 1));
    Watch();
    // Each level's clock at most once, the next level's load between them.
    Run(2000, [&] { return ends.count(5) && ends.at(5).final; });
    for (int scene : {2, 3, 4, 5}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(ends.count(scene)) << game->pilot()->Doing();
        const LevelEnd& end = ends.at(scene);
        EXPECT_TRUE(end.won);
        EXPECT_FALSE(end.revived) << "the tank fell once";
        EXPECT_GE(end.timeLeft, 0.25f) << end.timeLeft;
    }
    EXPECT_TRUE(log.Contains("Autopilot: sending the army"));
}

// Without shopping (no upgrades, no barracks, no army, but every heal trip and the bonus life)
// the first two maps are still won by driving in, and the later two are lost: the first life
// runs out there, and the bonus life's second clock is not enough either.
TEST_F(Pilot, DrivingInAloneWinsTheFirstMapsAndLosesTheLaterOnes) {
    const struct {
        int scene;
        bool won;
    } cases[] = {{2, true}, {3, true}, {4, false}, {5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        platform::LogCapture log;
        const fs::path dir = Folder("scene" + std::to_string(c.scene), kConsentedAndRated);
        app::Options o = Piloted(dir, c.scene, 1);
        o.autoplayShops = false;
        Start(o);
        Watch();
        // Two clocks of at most 420 s, the bonus life's restart between them.
        Run(900, [&] { return ends.count(c.scene) && ends.at(c.scene).final; });
        ASSERT_TRUE(ends.count(c.scene) && ends.at(c.scene).final) << game->pilot()->Doing();
        const LevelEnd end = ends.at(c.scene);
        EXPECT_EQ(end.won, c.won);
        game.reset();
        const std::string events = ReadAll(dir / "analytics.jsonl");
        EXPECT_EQ(Count(events, R"("event":"level_finish")"), 1) << events;
        EXPECT_EQ(Count(events, R"("result":"lose")"), c.won ? 0 : 1) << events;
        if (!c.won) {
            EXPECT_EQ(Count(events, R"("event":"video_ads_watch")"), 1)
                << "the bonus life was taken";
        }
        EXPECT_FALSE(log.Contains("Autopilot: sending the army"));
        EXPECT_FALSE(log.Contains("Autopilot: going to the upgrade area"));
    }
}

// A session the pilot plays, recorded, then replayed from the recording alone with the same
// seed and a copy of the starting folder: the same analytics lines and the same save files,
// byte for byte. This is how a player's report of a bug becomes a test.
TEST_F(Pilot, ARecordedSessionReplaysToTheSameFiles) {
    const fs::path played = Folder("played", kConsented);
    const fs::path replayed = Folder("replayed", kConsented);
    const fs::path recording = tmp.Path() / "session.json";
    constexpr double kSeconds = 60;

    app::Options o = Piloted(played, 7, 23);
    o.recordFile = recording.string();
    Start(o);
    Run(kSeconds);
    const bool won = Won();
    game.reset();  // writes the recording
    ASSERT_TRUE(fs::exists(recording));

    app::Options r;
    r.dataDir = replayed.string();
    r.scene = 7;
    r.seed = 23;
    r.inputFile = recording.string();
    Start(r);
    Run(kSeconds);
    EXPECT_EQ(Won(), won);
    game.reset();

    const auto a = Files(played), b = Files(replayed);
    ASSERT_GE(a.size(), 2u);  // preferences (coins among them), analytics, any saves
    EXPECT_GT(Count(a.at("analytics.jsonl"), R"("event":"level_finish")"), 0)
        << "the session should reach the end of the level";
    for (const auto& [name, bytes] : a) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(b.count(name));
        EXPECT_EQ(b.at(name), bytes);
    }
    EXPECT_EQ(b.size(), a.size());
}

// A new player's whole road on a fresh data folder: the consent panel, the tutorial, the levels
// 2 to 5, then 4 again as the win window's rule has it. Each level is won (five wins, each
// finish carrying the next level's number), and the next boot skips the tutorial.
TEST_F(Pilot, PlaysTheCampaignFromTheFirstBootAndTheNextBootGoesOnWhereItStopped) {
    platform::LogCapture log;
    const fs::path dir = Folder("data", "");
    Start(Piloted(dir, 0, 1));
    // Every level's timer allows 300 s at most; the bonus life may add as much again.
    Run(5 * 600, [&] { return log.Count("Scene 4 loaded") >= 2; });
    ASSERT_EQ(log.Count("Scene 4 loaded"), 2) << game->pilot()->Doing();
    Run(game->engine().time() + 1);  // the level starts
    for (const char* scene :
         {"Scene 1 loaded: Tutorial", "Scene 2 loaded", "Scene 3 loaded", "Scene 5 loaded"})
        EXPECT_EQ(log.Count(scene), 1) << scene;
    EXPECT_EQ(game->prefs().GetInt("Tutorial", 0), 1);

    const std::string events = ReadAll(dir / "analytics.jsonl");
    EXPECT_EQ(Count(events, R"("event":"level_start")"), 6);
    EXPECT_EQ(Count(events, R"("result":"win")"), 5);
    EXPECT_EQ(Count(events, R"("result":"lose")"), 0);
    for (int n = 2; n <= 6; ++n)
        EXPECT_EQ(Count(events, "{\"event\":\"level_finish\",\"params\":{\"level_number\":" +
                                    std::to_string(n) + ","),
                  1)
            << n;
    // Each level played ends once: one finish after each start, the last still being played.
    const std::string level = R"("event":"level_)", start = R"("event":"level_start")";
    std::string order;
    for (size_t at = events.find(level); at != std::string::npos; at = events.find(level, at + 1))
        order += events.compare(at, start.size(), start) == 0 ? 'S' : 'F';
    EXPECT_EQ(order, "SFSFSFSFSFS") << events;
    game.reset();

    // The next boot goes on at the map of the level reached: level 6 is the fourth map again.
    platform::LogCapture again;
    app::Options next;
    next.dataDir = dir.string();
    Start(next);
    Run(3, [&] { return again.Contains("Scene 4 loaded"); });
    EXPECT_TRUE(again.Contains("Scene 4 loaded: Level 3"));
    EXPECT_FALSE(again.Contains("Scene 1 loaded"));
    EXPECT_FALSE(again.Contains("Scene 2 loaded"));
}
