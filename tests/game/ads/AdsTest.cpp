/*
 * Drives the ad, banner, privacy and rate-us flows through real prefabs inside a FlowWorld, which
 * stands in for the ad service, network, preferences, analytics and browser. A test sets the
 * starting conditions (ad kinds, consent, stored answer, network) first, loads the prefabs, and
 * only then reaches the managers through their Instance() calls. It then calls a manager or clicks
 * a button, advances the world with Seconds or Frames, and reads the result from the window type,
 * log, stored keys or sent events. Worlds are built anew for each test, and for each case in the
 * looped tests except the consent steps, so answers do not leak between them.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "game/ads/ADManager.h"
#include "game/ads/BannerManager.h"
#include "game/ads/GDPRManager.h"
#include "game/ads/GDPRPanel.h"
#include "game/ads/RateUsPanel.h"
#include "game/flow/GameStateHandler.h"
#include "game/flow/Game_UI.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "support/FlowWorld.h"

using namespace game;
using testing_support::FlowWorld;

namespace {
// Only the three kind switches are set; the other settings, such as playSeconds, keep their
// defaults.
platform::AdSettings Kinds(bool reward, bool inter, bool banner) {
    platform::AdSettings s;
    s.rewarded = reward;
    s.interstitial = inter;
    s.banner = banner;
    return s;
}

// The ad services prefab, consent given, ads loaded.
struct AdWorld {
    // Consent is given before the prefab loads, so the managers start with it in place. The 1.5
    // seconds let the enabled ad kinds load, and the manager is fetched last because the prefab
    // brings it in.
    explicit AdWorld(platform::AdSettings s) : w(s) {
        w.ads.SetUserConsent(true);
        w.LoadPrefab("prefabs/ad_services.json");
        w.Seconds(1.5f);
        ads = ADManager::Instance();
    }
    FlowWorld w;
    // Points into the world held by w, so it must not be used after this struct is gone.
    ADManager* ads = nullptr;
};
}  // namespace

// The three rows walk the fallback chain: a rewarded ad is used without asking for an
// interstitial, an interstitial earns the reward just as well, and with neither the callback gets
// false.
TEST(ADManager, RewardedVideoFirstInterstitialInsteadThenNothing) {
    struct Case {
        const char* name;
        platform::AdSettings kinds;
        bool asksInter;
        bool answeredAtOnce;  // false at once, in the same call
        bool reward;          // what the callback finally gets
    };
    const Case cases[] = {
        {"rewarded loaded", Kinds(true, true, false), false, false, true},
        {"only an interstitial", Kinds(false, true, false), true, false, true},
        {"nothing", Kinds(false, false, false), true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdWorld a(c.kinds);
        // Created after the world has started, so that start-up messages do not count towards the
        // checks below.
        platform::LogCapture log;
        int calls = 0;
        bool got = false;
        a.ads->ShowReward([&](bool ok) { ++calls, got = ok; }, ADManager::REWARD_BONUS_LIFE,
                          ADManager::INTER_BONUS_LIFE);
        EXPECT_EQ(log.Contains("Inter Code"), c.asksInter);
        // A refusal arrives inside ShowReward itself, while a real ad answers only after it has
        // played, so the count here is 1 for the "nothing" row and 0 for the other two.
        EXPECT_EQ(calls, c.answeredAtOnce ? 1 : 0);
        a.w.Seconds(4.0f);
        // Still exactly one call after four seconds: the refused row is not answered a second
        // time, and the played rows are answered once.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(got, c.reward);
        EXPECT_EQ(log.Contains("Not Show"), c.answeredAtOnce);
    }
}

// With no ad kind enabled the refusal comes within the call, so no time has to pass; the null
// callback must be tolerated on that path.
TEST(ADManager, NoCallbackOnlyLogs) {
    AdWorld a(Kinds(false, false, false));
    platform::LogCapture log;
    a.ads->ShowReward(nullptr, ADManager::REWARD_UPGRADE, ADManager::INTER_UPGRADE);
    EXPECT_TRUE(log.Contains("Reward Code"));
    EXPECT_TRUE(log.Contains("Not Show"));
}

TEST(ADManager, NotificationsBecomeAnalyticsEventsAndUnknownTypesAreIgnored) {
    AdWorld a(Kinds(true, true, true));
    a.ads->ShowReward([](bool) {}, ADManager::REWARD_BONUS_LIFE, ADManager::INTER_BONUS_LIFE);
    a.w.Seconds(4.0f);
    const auto* started = a.w.LastEvent("video_ads_started");
    ASSERT_TRUE(started);
    // Parameters are read by position: ad kind, placement, then state, so reordering them in the
    // event breaks these checks.
    EXPECT_EQ(std::get<std::string>(started->params[0].second), "reward");
    EXPECT_EQ(std::get<std::string>(started->params[1].second), "bonus_life_r");
    EXPECT_EQ(std::get<std::string>(started->params[2].second), "started");
    EXPECT_TRUE(a.w.LastEvent("video_ads_watch"));

    // The ad shown above has already sent events, so the unknown type is judged by the count
    // staying the same, not by it being zero.
    size_t before = a.w.analytics.Sent().size();
    platform::LogCapture log;
    platform::AdInfo odd;
    odd.AdType = static_cast<platform::AdType>(7);
    // Raises the service's notification directly, without showing an ad, to pass a type the
    // manager has no case for.
    a.w.ads.OnAdShown.Invoke(odd);
    EXPECT_EQ(a.w.analytics.Sent().size(), before);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(BannerManager, ShowsOnceTheServiceAndTheNetworkAreThere) {
    FlowWorld w;
    // The network is cut before the prefab loads, so the banner's very first check already fails.
    w.online = false;
    w.ads.SetUserConsent(true);
    w.LoadPrefab("prefabs/ad_services.json");
    platform::LogCapture log;
    w.Seconds(7.0f);
    // Seven seconds offline give exactly two failed checks, which pins the retry pace as well as
    // the message; the four seconds online that follow are enough for another try.
    EXPECT_EQ(log.Count("internet is lost"), 2);
    EXPECT_FALSE(w.ads.IsBannerShown());
    w.online = true;
    w.Seconds(4.0f);
    EXPECT_TRUE(w.ads.IsBannerShown());
    EXPECT_EQ(w.ads.GetBannerPosition(), platform::BannerPosition::BottomCenter);
}

TEST(ADManager, SurvivesSceneLoads) {
    FlowWorld w;
    w.LoadPrefab("prefabs/ad_services.json");
    // Both managers come from the prefab loaded into the earlier scene, so their instances must
    // outlive the change of scene.
    w.engine.CreateScene("Next", 2);
    EXPECT_TRUE(ADManager::Instance());
    EXPECT_TRUE(BannerManager::Instance());
}

TEST(RateUsPanel, EveryAnswerCountsOpensTheEndWindowAndIsReported) {
    struct Case {
        const char* button;
        int reported;
        bool opensStore;
    };
    // Closing with ExitButton is an answer too: it reports 0 and stores the flag like the others.
    // Of these three, only the rating of 5 sends the player to the store.
    const Case cases[] = {
        {"ExitButton", 0, false}, {"NotVeryButton", 1, false}, {"ExcellentButton", 5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        FlowWorld w;
        w.LoadPrefab("prefabs/level_flow.json");
        w.Frames(1);
        GameStateHandler::Instance()->ChangeState(GameState::Win);
        // With no answer stored, a win brings up the question first; the Win window follows only
        // after a button is clicked.
        ASSERT_EQ(Game_UI::Instance()->windowType, WindowType::RateUs);
        auto* b = w.scene().Find(std::string("Level/Canvas/Windows/RateUsWindow/") + c.button);
        ASSERT_TRUE(b->GetComponent<platform::Button>()->Click());
        EXPECT_EQ(Game_UI::Instance()->windowType, WindowType::Win);
        EXPECT_EQ(w.prefs.GetInt("rate_us", 0), 1);
        const auto* e = w.LastEvent("rate_us");
        ASSERT_TRUE(e);
        EXPECT_EQ(std::get<int32_t>(e->params[1].second), c.reported);
        EXPECT_EQ(w.browser.Opened().size(), c.opensStore ? 1u : 0u);
    }
}

// The privacy window of a level shows the answer as it stands and changes it either way; each
// choice goes back to the settings.
// "Later" is no answer: the end window opens, nothing is reported and the question comes back.
TEST(RateUsPanel, LaterOpensTheEndWindowAndAsksAgainNextTime) {
    FlowWorld w;
    w.LoadPrefab("prefabs/level_flow.json");
    w.Frames(1);
    GameStateHandler::Instance()->ChangeState(GameState::Win);
    ASSERT_EQ(Game_UI::Instance()->windowType, WindowType::RateUs);
    ASSERT_TRUE(w.scene()
                    .Find("Level/Canvas/Windows/RateUsWindow/LaterButton")
                    ->GetComponent<platform::Button>()
                    ->Click());
    EXPECT_EQ(Game_UI::Instance()->windowType, WindowType::Win);
    // Tests for the key itself, since reading it with a default of 0 could not tell a missing
    // answer from a stored 0.
    EXPECT_FALSE(w.prefs.HasKey("rate_us"));
    EXPECT_FALSE(w.LastEvent("rate_us"));
}

TEST(GDPRPanel, ChangesTheConsentEitherWayAndGoesBackToSettings) {
    FlowWorld w;
    // The stored 1 has to be there before the prefab loads, so that the window opens on an
    // accepted answer.
    w.prefs.SetInt("GDPR Accept", 1);
    w.LoadPrefab("prefabs/level_flow.json");
    w.Frames(1);
    Game_UI::Instance()->OpenWindow(WindowType::GDPR);
    auto* panel = w.scene().Find("Level/Canvas/Windows/GDPRWindow");
    auto* status = panel->Find("Status")->GetComponent<platform::Text>();
    EXPECT_EQ(status->text, "Personalised ads: ON");
    panel->Find("PrivacyPolicyButton")->GetComponent<platform::Button>()->Click();
    panel->Find("TermsOfServiceButton")->GetComponent<platform::Button>()->Click();
    ASSERT_EQ(w.browser.Opened().size(), 2u);
    EXPECT_EQ(w.browser.Opened()[0], "https://tankstudio.games/privacy-policy");
    EXPECT_EQ(w.browser.Opened()[0], w.browser.Opened()[1]);

    // Starting from accepted, declining comes first so that both steps really change something: 1
    // becomes -1, then -1 becomes 1.
    const std::tuple<const char*, int, bool, const char*> steps[] = {
        {"DeclineButton", -1, false, "Personalised ads: OFF"},
        {"AcceptButton", 1, true, "Personalised ads: ON"}};
    for (auto [button, stored, consent, shown] : steps) {
        SCOPED_TRACE(button);
        // Each choice leaves for the settings, so the window is opened again for every step.
        Game_UI::Instance()->OpenWindow(WindowType::GDPR);
        panel->Find(button)->GetComponent<platform::Button>()->Click();
        EXPECT_EQ(Game_UI::Instance()->windowType, WindowType::Settings);
        EXPECT_EQ(w.prefs.GetInt("GDPR Accept", 0), stored);
        EXPECT_EQ(w.ads.HasUserConsent(), consent);
        // Declining leaves no consent but still counts as answered, which is why -1 is stored and
        // not 0, the default for no answer.
        EXPECT_TRUE(w.ads.ConsentAnswered());
        EXPECT_EQ(status->text, shown);
    }
}

// WATCH AD with nothing to show says so in the ads alert, whose button goes back to the offer;
// with an ad, "AD PLAYING..." covers the screen until the reward arrives.
TEST(ADManager, TheAlertSaysNoAdAndTheOverlayShowsThePlayingAd) {
    for (const bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "an ad loaded" : "no ad");
        // Interstitials stay off in both rounds, so without a rewarded ad there is no fallback and
        // the request is refused.
        FlowWorld w(Kinds(loaded, false, false));
        w.ads.SetUserConsent(true);
        w.LoadPrefab("prefabs/ad_services.json");
        platform::GameObject* level = w.LoadPrefab("prefabs/level_flow.json");
        w.Seconds(1.5f);
        // Visible means fully opaque: a group part-way through a fade counts as not shown. Paths
        // here start below the level object, so they leave out the "Level/" prefix that scene-wide
        // lookups need.
        auto shown = [&](const char* path) {
            return level->Find(path)->GetComponent<platform::CanvasGroup>()->alpha == 1;
        };
        GameStateHandler::Instance()->Lose(LoseReason::TankDestroyed);
        ASSERT_EQ(Game_UI::Instance()->windowType, WindowType::BonusLife);
        ASSERT_TRUE(level->Find("Canvas/Windows/BonusLifeWindow/AdButton")
                        ->GetComponent<platform::Button>()
                        ->Click());
        w.Frames(1);
        if (!loaded) {
            EXPECT_EQ(Game_UI::Instance()->windowType, WindowType::AdsAlert);
            EXPECT_FALSE(shown("Canvas/AdPlaying"));
            ASSERT_TRUE(level->Find("Canvas/Windows/AdsAlertWindow/CloseButton")
                            ->GetComponent<platform::Button>()
                            ->Click());
            EXPECT_EQ(Game_UI::Instance()->windowType, WindowType::BonusLife);
            continue;
        }
        EXPECT_TRUE(shown("Canvas/AdPlaying"));
        // The wait is taken from the service's own play time plus half a second, so it stays long
        // enough if that setting changes.
        w.Seconds(w.ads.Settings().playSeconds + 0.5f);
        EXPECT_FALSE(shown("Canvas/AdPlaying"));
        EXPECT_EQ(Game_UI::Instance()->windowType, WindowType::Game);  // the life was given
    }
}
