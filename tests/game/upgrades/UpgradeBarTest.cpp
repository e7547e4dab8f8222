/*
 * Clicks through the upgrade window as a player would and checks what that does to the wallet, the
 * levels, the stored files and the faces of the bars. Each test calls Open once with a number of
 * coins, then acts and reads through the small helpers of the fixture. The loaded panel, the
 * wallet and the preferences come from the rig and are shared by the window, so a change made
 * directly on a record shows in the bars once they refresh. Files and preferences that stand for
 * an earlier run are written before Open, because loading reads them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "game/flow/Game_UI.h"
#include "game/flow/RewardedAds.h"
#include "game/upgrades/SwapTierPanel.h"
#include "game/upgrades/UpgradeBar.h"
#include "game/upgrades/UpgradeRig.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Image.h"

using namespace game;
using testing_support::UpgradeRig;

namespace {

// An ad service that remembers what was asked and answers when the test says.
struct FakeAds : RewardedAds {
    // Declaring a FakeAds in a test is enough to receive its ad requests; the tests do so before
    // Open.
    FakeAds() { RegisterAsCurrent(); }
    void ShowReward(OnFinishAd onFinish, const std::string& reward,
                    const std::string& inter) override {
        // Both names go into one string, so a single comparison checks the reward and the inter
        // name together.
        asked.push_back(reward + "/" + inter);
        // Only the latest callback is kept: a second request replaces the first. The ad stays open
        // until the test calls Answer.
        pending = std::move(onFinish);
    }
    void Answer(bool success) {
        // The callback is moved out and the member cleared before the call, so a callback that
        // asks for another ad can store its own, and a second Answer finds nothing to run.
        auto f = std::move(pending);
        pending = nullptr;
        if (f) f(success);
    }
    std::vector<std::string> asked;
    OnFinishAd pending;
};

// The shipped window, opened, with its three bars.
class Bars : public UpgradeRig {
protected:
    // Loading comes first because it brings up the wallet and the window that the next steps use.
    // The coins go in before the window opens, so the bars are first shown with that balance.
    void Open(int coins) {
        Load();
        wallet->AddCoinToStorage(coins);
        Game_UI::Instance()->OpenWindow(WindowType::Upgrade);
        // This order must match the values of UpgradeType, as Bar uses the type as an index into
        // the list: Health 0, Damage 1, Speed 2.
        for (const char* name : {"HealthBar", "DamageBar", "SpeedBar"}) {
            auto* o = flow->Find(std::string("Canvas/Windows/UpgradeWindow/Panel/") + name);
            ASSERT_TRUE(o) << name;
            bars.push_back(o->GetComponent<UpgradeBar>());
            ASSERT_TRUE(bars.back() && bars.back()->button) << name;
        }
    }
    UpgradeBar& Bar(UpgradeType t) { return *bars[static_cast<int>(t)]; }
    ButtonState Face(UpgradeType t) { return Bar(t).button->ButtonState(); }
    // The result tells only that the button took the click. It is true even when nothing is
    // bought, so tests also check the coins and the level.
    bool Click(UpgradeType t) { return Bar(t).button->Button()->Click(); }
    std::string Label(UpgradeType t) {
        return Bar(t).gameObject()->Find("Slider/Level")->GetComponent<platform::Text>()->text;
    }
    platform::Slider& LevelSlider(UpgradeType t) {
        return *Bar(t).gameObject()->Find("Slider")->GetComponent<platform::Slider>();
    }
    std::string Price(UpgradeType t) { return Bar(t).button->priseText->text; }

    // Empty until Open has run, so the helpers above need Open first.
    std::vector<UpgradeBar*> bars;
};

}  // namespace

TEST_F(Bars, TheFaceFollowsTheWalletAndTheRecord) {
    struct Case {
        int coins;
        int healthLevel;
        ButtonState face;
    };
    // Health costs 10 at level 1, so 10 coins are just enough and 9 are one short. Level 3 is its
    // maximum, which wins over the wallet: neither 0 nor 1000 coins change that face.
    const Case cases[] = {{10, 1, ButtonState::Standard},
                          {9, 1, ButtonState::Ads},
                          {0, 3, ButtonState::Max},
                          {1000, 3, ButtonState::Max}};
    Open(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        panel->healthStats.level = c.healthLevel;
        // Taking the difference leaves exactly c.coins. It is negative when the balance must rise:
        // from 0 to 10 it takes -10. The level is set before this line so that the refresh sees
        // it.
        wallet->GetCoinFromStorage(wallet->Coins() - c.coins);  // refreshes every bar
        EXPECT_EQ(Face(UpgradeType::Health), c.face);
        auto* b = Bar(UpgradeType::Health).button;
        // Exactly one of the three state objects may be active, the one that matches the face.
        EXPECT_EQ(b->standardState->activeSelf(), c.face == ButtonState::Standard);
        EXPECT_EQ(b->adsState->activeSelf(), c.face == ButtonState::Ads);
        EXPECT_EQ(b->maxState->activeSelf(), c.face == ButtonState::Max);
    }
    // At the maximum a click takes nothing and changes nothing.
    Bar(UpgradeType::Health).SetSlider();
    EXPECT_EQ(Label(UpgradeType::Health), "MAX");
    EXPECT_EQ(LevelSlider(UpgradeType::Health).normalizedValue(), 1);
    EXPECT_TRUE(Click(UpgradeType::Health));
    EXPECT_EQ(wallet->Coins(), 1000);
    // The count is still 0 because the test set the level directly and no upgrade was ever bought.
    EXPECT_EQ(panel->healthStats.upgradesCount, 0);
}

TEST_F(Bars, BuyingWithCoinsRefreshesTheBarTheOthersAndTheCounter) {
    Open(10);
    EXPECT_EQ(Price(UpgradeType::Health), "10");
    EXPECT_EQ(Label(UpgradeType::Health), "1/3");
    // The slider counts from zero: level 1 is 0 and level 2 is 1.
    EXPECT_EQ(LevelSlider(UpgradeType::Health).value(), 0);
    EXPECT_TRUE(Click(UpgradeType::Health));
    EXPECT_EQ(wallet->Coins(), 0);
    // The default of -1 tells a stored zero from a missing entry.
    EXPECT_EQ(w.prefs.GetInt("Coins", -1), 0);
    EXPECT_EQ(panel->healthStats.level, 2);
    EXPECT_EQ(Label(UpgradeType::Health), "2/3");
    EXPECT_EQ(LevelSlider(UpgradeType::Health).value(), 1);
    EXPECT_EQ(Price(UpgradeType::Health), "100");
    // The wallet is empty now, so the two bars that were not clicked must change their faces too.
    for (UpgradeType t : {UpgradeType::Health, UpgradeType::Damage, UpgradeType::Speed})
        EXPECT_EQ(Face(t), ButtonState::Ads);
}

// A purchase pays in prefs.json and records the upgrade in two save files: the three are stored
// as one group, so when the group cannot be stored (here its journal has no room: a folder
// stands at its name) none of them is, and a restart finds the coins and the upgrade as before.
TEST_F(Bars, APurchaseStoresThePaymentAndTheUpgradeAllOrNothing) {
    // The preferences now live in the rig's files like the save records. This happens before Open,
    // so that the 10 coins are already in prefs.json when the texts to compare are read.
    w.prefs = platform::PreferenceStore(*files);
    Open(10);
    const std::string coinsBefore = Read("prefs.json"), statsBefore = Read("Player_Stats.json");
    std::filesystem::create_directory(tmp.Path() / "journal.json");
    {
        // The capture lives only in this block, so the message must come from the purchase that
        // could not be stored.
        platform::LogCapture log;
        EXPECT_TRUE(Click(UpgradeType::Health));
        EXPECT_EQ(panel->healthStats.level, 2);  // the run goes on with what it bought
        bool said = false;
        for (const auto& l : log.Lines()) said = said || l.find("none of") != std::string::npos;
        EXPECT_TRUE(said);
    }
    EXPECT_EQ(Read("prefs.json"), coinsBefore);
    EXPECT_EQ(Read("Player_Stats.json"), statsBefore);

    // With room for the journal the whole purchase is stored, and the journal goes.
    std::filesystem::remove(tmp.Path() / "journal.json");
    // In memory the first purchase stands: 0 coins and level 2. Adding 110 and paying 100 leaves
    // the 10 coins and level 3 checked below.
    wallet->AddCoinToStorage(110);  // the second level costs 100
    EXPECT_TRUE(Click(UpgradeType::Health));
    // A new store over the same files reads what a restart would find.
    EXPECT_EQ(platform::PreferenceStore(*files).GetInt("Coins", -1), 10);
    EXPECT_NE(Read("Player_Stats.json"), statsBefore);
    EXPECT_NE(Read("HEALTH_SAVE.json").find("\"level\": 3"), std::string::npos)
        << Read("HEALTH_SAVE.json");
    EXPECT_FALSE(Exists("journal.json"));
}

TEST_F(Bars, AStaleStandardFaceWithoutTheCoinsBuysNothingAndShowsNoAd) {
    FakeAds ads;
    Open(5);
    // Forces the face that 5 coins would not give at a price of 10, so the click has to check the
    // wallet itself.
    Bar(UpgradeType::Speed).button->ChangeState(ButtonState::Standard);  // not refreshed yet
    EXPECT_TRUE(Click(UpgradeType::Speed));
    EXPECT_EQ(wallet->Coins(), 5);
    EXPECT_EQ(panel->speedStats.level, 1);
    EXPECT_TRUE(ads.asked.empty());
}

TEST_F(Bars, AnAdPaysForOneUpgradeOnlyWhenWatchedAndWaitsOutItsCooldown) {
    FakeAds ads;
    Open(0);
    ASSERT_EQ(Face(UpgradeType::Damage), ButtonState::Ads);
    EXPECT_TRUE(Click(UpgradeType::Damage));
    EXPECT_EQ(ads.asked, (std::vector<std::string>{"upgrade_r/upgrade_i"}));
    ads.Answer(false);
    EXPECT_EQ(panel->damageStats.level, 1);

    // The face is put back by hand, so it is the cooldown and not the face that stops this click.
    Bar(UpgradeType::Damage).button->ChangeState(ButtonState::Ads);
    EXPECT_TRUE(Click(UpgradeType::Damage));  // within the cooldown: no second offer
    EXPECT_EQ(ads.asked.size(), 1u);
    // By now the cooldown is over, and with no coins the face returns to Ads without help from the
    // test.
    w.Seconds(8.1f);
    EXPECT_EQ(Face(UpgradeType::Damage), ButtonState::Ads);
    EXPECT_TRUE(Click(UpgradeType::Damage));
    ASSERT_EQ(ads.asked.size(), 2u);
    ads.Answer(true);
    EXPECT_EQ(panel->damageStats.level, 2);
    EXPECT_EQ(Label(UpgradeType::Damage), "2/4");
    // The ad paid, so the wallet is not charged.
    EXPECT_EQ(wallet->Coins(), 0);
}

// The player asks for an ad, then buys the type up to its maximum with coins before the ad
// ends: the ad's reward finds nothing left to give, and no file ever holds a level above the
// maximum.
TEST_F(Bars, AnAdThatEndsAfterTheTypeWasMaxedWithCoinsGivesNothing) {
    FakeAds ads;
    Open(0);
    ASSERT_EQ(Face(UpgradeType::Health), ButtonState::Ads);
    EXPECT_TRUE(Click(UpgradeType::Health));
    // This ad is left unanswered while the coins are spent.
    ASSERT_EQ(ads.asked.size(), 1u);
    wallet->AddCoinToStorage(1000);
    w.Seconds(8.1f);  // the ad's cooldown face is over
    // Two purchases, for 10 and 100 coins, take health from level 1 to 3, well within the 1000.
    while (panel->healthStats.level < panel->healthStats.maxLevel) {
        ASSERT_EQ(Face(UpgradeType::Health), ButtonState::Standard);
        EXPECT_TRUE(Click(UpgradeType::Health));
    }
    ASSERT_EQ(Label(UpgradeType::Health), "MAX");
    ads.Answer(true);
    EXPECT_EQ(panel->healthStats.level, 3);
    EXPECT_EQ(Label(UpgradeType::Health), "MAX");
    EXPECT_NE(Read("HEALTH_SAVE.json").find("\"level\": 3"), std::string::npos);
}

TEST_F(Bars, LabelsCountUpToMax) {
    // Enough coins that the face never turns to Ads, so each click in the loops buys a level.
    Open(100000);
    for (UpgradeType t : {UpgradeType::Damage, UpgradeType::Health}) {
        std::vector<std::string> labels{Label(t)};
        while (Face(t) != ButtonState::Max) {
            ASSERT_TRUE(Click(t));
            labels.push_back(Label(t));
        }
        if (t == UpgradeType::Damage)
            EXPECT_EQ(labels, (std::vector<std::string>{"1/4", "2/4", "3/4", "MAX"}));
        else
            EXPECT_EQ(labels, (std::vector<std::string>{"1/3", "2/3", "MAX"}));
    }
}

TEST_F(Bars, MaxingEveryTypeOffersTheNextTankAndBuyingItStartsTheLevelsAgain) {
    Open(100000);
    SwapTierPanel& offer = *panel->swapTierPanel;
    for (UpgradeType t : {UpgradeType::Health, UpgradeType::Damage, UpgradeType::Speed}) {
        // Checked before each type is raised: the offer must stay hidden while even one type is
        // below its maximum.
        EXPECT_EQ(offer.canvasGroup->alpha, 0);
        while (Face(t) != ButtonState::Max) ASSERT_TRUE(Click(t));
    }
    ASSERT_EQ(offer.canvasGroup->alpha, 1);
    EXPECT_EQ(offer.priseText->text, "1500");
    EXPECT_EQ(offer.tierNameText->text, "TIER 2");
    // Kept to show that a new tier resets the levels but not the prices.
    const int prices[] = {panel->CheckPrise(UpgradeType::Health),
                          panel->CheckPrise(UpgradeType::Damage),
                          panel->CheckPrise(UpgradeType::Speed)};

    wallet->GetCoinFromStorage(wallet->Coins() - 1499);  // one short
    EXPECT_TRUE(offer.BuyButton()->Click());
    EXPECT_EQ(wallet->Coins(), 1499);
    EXPECT_EQ(offer.canvasGroup->alpha, 1);
    EXPECT_EQ(w.prefs.GetInt("currentTier", 1), 1);

    wallet->AddCoinToStorage(1);
    EXPECT_TRUE(offer.BuyButton()->Click());
    EXPECT_EQ(wallet->Coins(), 0);
    EXPECT_EQ(offer.canvasGroup->alpha, 0);
    EXPECT_EQ(w.prefs.GetInt("currentTier", 1), 2);
    EXPECT_EQ(offer.PanelStat().tierIsBought, 1);
    EXPECT_EQ(Read("panelStat.json"), "{\n    \"tierIsBought\": 1\n}");
    for (UpgradeType t : {UpgradeType::Health, UpgradeType::Damage, UpgradeType::Speed}) {
        EXPECT_EQ(Face(t), ButtonState::Ads);  // back below the maximum, and no coins
        EXPECT_EQ(Label(t), t == UpgradeType::Damage ? "1/4" : "1/3");
        EXPECT_EQ(panel->CheckPrise(t), prices[static_cast<int>(t)]);
    }
}

TEST_F(Bars, ABoughtTierIsNotOfferedAgainAtStartButTheNextOneIs) {
    // Written before Open, since the offer is decided from the stored state at start.
    Write("panelStat.json", R"({"tierIsBought": 1})");
    w.prefs.SetInt("maxTier", 2);  // earned and bought in an earlier run
    w.prefs.SetInt("currentTier", 2);
    Open(0);
    SwapTierPanel& offer = *panel->swapTierPanel;
    EXPECT_EQ(offer.canvasGroup->alpha, 0);
    // Asking outright for the tier already bought must not bring the offer back, while tier 3 is
    // new and does.
    offer.UnlockButton(2);
    EXPECT_EQ(offer.canvasGroup->alpha, 0);
    offer.UnlockButton(3);
    EXPECT_EQ(offer.canvasGroup->alpha, 1);
    EXPECT_EQ(offer.priseText->text, "4000");
    EXPECT_EQ(offer.OfferedTier(), 3);
}

TEST_F(Bars, AnEarnedTierNotBoughtIsOfferedAgainAtStart) {
    // Tier 2 is earned here, but no panelStat.json records it as bought.
    w.prefs.SetInt("maxTier", 2);
    Open(0);
    EXPECT_EQ(panel->swapTierPanel->canvasGroup->alpha, 1);
    EXPECT_EQ(panel->swapTierPanel->OfferedTier(), 2);
}
