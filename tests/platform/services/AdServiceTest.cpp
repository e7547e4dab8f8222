/*
 * Drives AdService frame by frame with a controllable network and checks loading, showing,
 * cooldown, banners and loss of connection. Notifications and finish callbacks all land in one
 * list of text lines, so a test can check both what happened and in which order. Time passes only
 * through Tick, which makes results exact to the frame. Taking the lines empties the list, so each
 * check sees just what came since the last one.
 */
#include "platform/services/AdService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

constexpr float kFrame = 1.0f / 60;

// A network that is always up unless forced offline, and every notification and callback
// written down as one line each, in the order they came.
class AdServiceTest : public ::testing::Test {
protected:
    explicit AdServiceTest(AdSettings settings = {}) : ads(settings, network) {
        // Builds a subscriber that writes its own label first. Loading notices carry no placement,
        // which leaves a trailing space, or two spaces before "offline"; the expected lines must
        // match that exactly.
        auto record = [this](const char* what) {
            return [this, what](const AdInfo& i) {
                events.push_back(Format("{0} {1} {2} {3}{4}", what, AdService::TypeName(i.AdType),
                                        i.Availability, i.Placement,
                                        i.HasInternet ? "" : " offline"));
            };
        };
        ads.OnAdAvailable.Subscribe(record("available"));
        ads.OnAdStarted.Subscribe(record("started"));
        ads.OnAdShown.Subscribe(record("shown"));
    }

    // Time is added up in double, and the small slack stops a rounding error from causing one tick
    // too many. Run(1) is 60 ticks at the default frame.
    void Run(float seconds, float frame = kFrame) {
        for (double t = 0; t + 1e-6 < seconds; t += frame) ads.Tick(frame);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) ads.Tick(kFrame);
    }
    AdService::OnFinish Callback() {
        return
            [this](bool finished) { events.push_back(finished ? "finish true" : "finish false"); };
    }
    // The lines since the last call.
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    LogCapture log;
    // Must stay declared before ads, which is constructed with it: members are built in the order
    // of declaration.
    NetworkReachability network{[] { return true; }, [] { return 0.0; }};
    AdService ads;
    std::vector<std::string> events;
};

using Lines = std::vector<std::string>;

// Switches the kinds on or off and leaves the other settings, such as load and play times, at
// their defaults.
AdSettings Only(bool rewarded, bool interstitial, bool banner) {
    AdSettings s;
    s.rewarded = rewarded;
    s.interstitial = interstitial;
    s.banner = banner;
    return s;
}

// With a single kind enabled, the lines of the other kinds do not mix into the expected ones.
class RewardedOnly : public AdServiceTest {
protected:
    RewardedOnly() : AdServiceTest(Only(true, false, false)) {}
};

class InterstitialOnly : public AdServiceTest {
protected:
    InterstitialOnly() : AdServiceTest(Only(false, true, false)) {}
};

}  // namespace

// The first load starts on construction and takes 60 frames. Ten more seconds add nothing, since a
// loaded ad is announced once.
TEST_F(AdServiceTest, EachKindLoadsOnceAfterLoadSeconds) {
    Frames(59);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(ads.IsLoaded(AdType::REWARDED));
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"available rewarded available ", "available interstitial available ",
                             "available banner available "}));
    Run(10);
    EXPECT_TRUE(Take().empty());
}

TEST_F(RewardedOnly, WatchedToTheEndRewardsOnceThenLoadsTheNext) {
    Run(1);
    Take();
    ASSERT_EQ(ads.ShowRewardedVideo(this, Callback(), "double_coins"), AdResultCode::OK);
    // The start is reported from within the show call, before any further tick.
    EXPECT_EQ(Take(), Lines{"started rewarded started double_coins"});
    EXPECT_TRUE(ads.IsShowing());

    Frames(179);  // playSeconds is 3: one frame short
    EXPECT_TRUE(Take().empty());
    Frames(1);
    // The shown notice goes out before the requester's callback, in the same tick.
    EXPECT_EQ(Take(), (Lines{"shown rewarded watched double_coins", "finish true"}));
    EXPECT_FALSE(ads.IsShowing());

    Frames(59);
    EXPECT_TRUE(Take().empty());
    // Loading the next ad starts when this one ends. The refused request in the last frame neither
    // restarts nor delays it.
    EXPECT_EQ(ads.ShowRewardedVideo(this, Callback(), "again"), AdResultCode::NotLoaded);
    Frames(1);
    EXPECT_EQ(Take(), Lines{"available rewarded available "});
    Run(10);
    EXPECT_TRUE(Take().empty());
}

TEST_F(RewardedOnly, RefusedShowsCallNothing) {
    EXPECT_EQ(ads.ShowRewardedVideo(this, Callback(), "early"), AdResultCode::NotLoaded);
    Run(1);
    Take();
    EXPECT_EQ(ads.ShowInterstitial(this, Callback(), "off"), AdResultCode::Disabled);
    // A null callback is allowed: the ad plays and is reported as usual, just without a finish
    // line.
    ASSERT_EQ(ads.ShowRewardedVideo(this, nullptr, "first"), AdResultCode::OK);
    EXPECT_EQ(ads.ShowRewardedVideo(this, Callback(), "second"), AdResultCode::AlreadyShowing);
    // Long enough for 3 s of play and 1 s of loading, so a stray callback from a refused request
    // would show up as well.
    Run(5);
    EXPECT_EQ(Take(), (Lines{"started rewarded started first", "shown rewarded watched first",
                             "available rewarded available "}));
    EXPECT_TRUE(log.Contains("refused: NotLoaded"));
}

TEST_F(RewardedOnly, ClosedEarlyReportsFalse) {
    Run(1);
    Take();
    ASSERT_EQ(ads.ShowRewardedVideo(this, Callback(), "revive"), AdResultCode::OK);
    Run(1);
    ads.CloseAd();
    // Closing reports at once, without waiting for a tick, and says "closed" where a full view
    // says "watched".
    EXPECT_EQ(Take(), (Lines{"started rewarded started revive", "shown rewarded closed revive",
                             "finish false"}));
    Run(5);
    EXPECT_EQ(Take(), Lines{"available rewarded available "});
}

TEST_F(RewardedOnly, ForgottenRequesterIsNotCalledBack) {
    Run(1);
    // These serve only as two distinct addresses, since a requester is known by its pointer.
    int owner = 0, other = 0;
    ASSERT_EQ(ads.ShowRewardedVideo(&owner, Callback(), "shop"), AdResultCode::OK);
    ads.Forget(&other);
    ads.Forget(nullptr);
    ads.Forget(&owner);
    Run(3);
    const Lines got = Take();
    EXPECT_EQ(std::count(got.begin(), got.end(), "finish true"), 0);
    // Forgetting the owner drops its callback but does not stop the ad, and subscribers still hear
    // that it was watched.
    EXPECT_EQ(std::count(got.begin(), got.end(), "shown rewarded watched shop"), 1);
}

TEST_F(AdServiceTest, CallbackMayShowTheNextAdAtOnce) {
    Run(1);
    Take();
    // Starts with a value the chained call should not return, so a callback that never ran fails
    // the check.
    AdResultCode chained = AdResultCode::Disabled;
    ASSERT_EQ(ads.ShowRewardedVideo(
                  this, [&](bool) { chained = ads.ShowInterstitial(this, Callback(), "after"); },
                  "level_end"),
              AdResultCode::OK);
    Run(3);
    EXPECT_EQ(chained, AdResultCode::OK);
    Run(3);
    // The rewarded ad must count as finished before its callback runs, or the chained show would
    // be refused as AlreadyShowing. Its next load takes 1 s, so it is announced while the 3 s
    // interstitial still plays. The one finish line belongs to the interstitial, as the first
    // callback writes none.
    EXPECT_EQ(Take(),
              (Lines{"started rewarded started level_end", "shown rewarded watched level_end",
                     "started interstitial started after", "available rewarded available ",
                     "shown interstitial watched after", "finish true"}));
}

TEST_F(InterstitialOnly, CooldownRunsFromTheStartOfTheLastOne) {
    Run(1);
    ASSERT_EQ(ads.ShowInterstitial(this, Callback(), "a"), AdResultCode::OK);
    Run(10);  // played 3 s, loaded again 1 s later
    EXPECT_TRUE(ads.IsLoaded(AdType::INTER));
    // Loaded but too soon gives NotReady, which callers can tell apart from NotLoaded.
    EXPECT_EQ(ads.ShowInterstitial(this, Callback(), "b"), AdResultCode::NotReady);
    // Larger frames save ticks. The 10 s already run and these 19.9 s make 29.9 since "a" started;
    // the last 0.1 s completes the 30 s cooldown. Counted from the end of the ad, "d" would still
    // be refused.
    Run(19.9f, 0.1f);
    EXPECT_EQ(ads.ShowInterstitial(this, Callback(), "c"), AdResultCode::NotReady);
    Run(0.1f, 0.1f);
    EXPECT_EQ(ads.ShowInterstitial(this, Callback(), "d"), AdResultCode::OK);
    Run(3);
    const Lines got = Take();
    EXPECT_EQ(std::count(got.begin(), got.end(), "finish true"), 2);
    EXPECT_EQ(std::count(got.begin(), got.end(), "shown interstitial watched d"), 1);
}

TEST_F(AdServiceTest, OfflineNothingLoadsAndEachKindSaysSoOnce) {
    network.SetForcedOffline(true);
    Run(10);
    EXPECT_EQ(Take(), (Lines{"available rewarded not_available  offline",
                             "available interstitial not_available  offline",
                             "available banner not_available  offline"}));
    EXPECT_EQ(ads.ShowRewardedVideo(this, Callback(), "x"), AdResultCode::NotLoaded);
    EXPECT_EQ(ads.ShowInterstitial(this, Callback(), "x"), AdResultCode::NotLoaded);
    // The wish for a banner is remembered while none can be shown, so it appears after the
    // reconnection below without a second call.
    ads.ToggleBanner(true, BannerPosition::BottomCenter);
    EXPECT_FALSE(ads.IsBannerShown());
    EXPECT_TRUE(Take().empty());

    // Back online: loading starts then, not before.
    network.SetForcedOffline(false);
    Frames(60);
    EXPECT_TRUE(Take().empty());
    // Coming back online takes 61 frames to the first notices, one more than the 60 after
    // construction.
    Frames(1);
    EXPECT_EQ(Take().size(), 3u);
    EXPECT_TRUE(ads.IsBannerShown());
}

TEST_F(AdServiceTest, GoingOfflineDropsLoadedAdsButNotTheOnePlaying) {
    Run(1);
    ads.ToggleBanner(true, BannerPosition::TopCenter);
    EXPECT_TRUE(ads.IsBannerShown());
    ASSERT_EQ(ads.ShowRewardedVideo(this, Callback(), "p"), AdResultCode::OK);
    Take();

    network.SetForcedOffline(true);
    Run(1);
    // The rewarded ad is missing here because it is playing: its own loss is announced only after
    // it has ended.
    EXPECT_EQ(Take(), (Lines{"available interstitial not_available  offline",
                             "available banner not_available  offline"}));
    EXPECT_FALSE(ads.IsBannerShown());
    // Together with the second above this makes 3.5 s, past the 3 s of play. The viewer still gets
    // the reward although the network is gone.
    Run(2.5f);
    EXPECT_EQ(Take(), (Lines{"shown rewarded watched p offline", "finish true",
                             "available rewarded not_available  offline"}));
    Run(10);
    EXPECT_TRUE(Take().empty());
}

TEST_F(AdServiceTest, BannerShowsWhenWantedAndLoaded) {
    ads.ToggleBanner(true, BannerPosition::TopRight);
    // Wanting a banner before it has loaded is no error; it appears by itself once loaded, in the
    // position asked for.
    EXPECT_FALSE(ads.IsBannerShown());
    Run(1);
    EXPECT_TRUE(ads.IsBannerShown());
    EXPECT_EQ(ads.GetBannerPosition(), BannerPosition::TopRight);
    ads.ToggleBanner(false, BannerPosition::TopRight);
    EXPECT_FALSE(ads.IsBannerShown());
}

TEST(AdService, ExistsOnlyWithSomeKindEnabled) {
    NetworkReachability network{[] { return true; }, [] { return 0.0; }};
    EXPECT_TRUE(AdService(Only(false, false, true), network).Exists());
    AdService none(Only(false, false, false), network);
    EXPECT_FALSE(none.Exists());
    int notices = 0;
    none.OnAdAvailable.Subscribe([&](const AdInfo&) { ++notices; });
    for (int i = 0; i < 120; ++i) none.Tick(kFrame);
    EXPECT_EQ(notices, 0);
    // With no kind enabled the service still accepts calls, ticks without notices and refuses
    // shows as Disabled.
    EXPECT_EQ(none.ShowRewardedVideo(nullptr, nullptr, "x"), AdResultCode::Disabled);
}

TEST(AdService, ResultNames) {
    // These names also turn up in log messages, such as the "refused: NotLoaded" checked above, so
    // renaming one changes the log text.
    const std::pair<AdResultCode, std::string_view> cases[] = {
        {AdResultCode::OK, "OK"},
        {AdResultCode::NotLoaded, "NotLoaded"},
        {AdResultCode::NotReady, "NotReady"},
        {AdResultCode::AlreadyShowing, "AlreadyShowing"},
        {AdResultCode::Disabled, "Disabled"},
    };
    for (const auto& [code, name] : cases) EXPECT_EQ(ResultName(code), name);
    EXPECT_EQ(int(AdResultCode::OK), 0);
}

}  // namespace platform
