/*
 * Checks how a parked tank pays for a barrack, frame by frame, until the building replaces its
 * build place. A test sets the wallet, parks the tank on the place and steps frames, comparing the
 * coins lost, the price still due, the label and the fill. The amount per step is a whole-number
 * percentage of what is still due, so rounding shapes the exact sequences expected here. Progress
 * is also written to a price file, which a barrack created later reads back; tests that need a
 * given state write or produce that file first.
 */
#include <gtest/gtest.h>

#include "game/base/BarracksBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "support/BaseRig.h"

using namespace game;
using platform::Vector3;
using testing_support::BaseRig;

namespace {

class Building : public ::testing::Test, public BaseRig {
protected:
    // The coins the wallet lost in each of `frames` frames; stops after the frame in which the
    // barrack became built.
    std::vector<int> Payments(BarracksBuilder* b, int frames) {
        std::vector<int> out;
        // IsBuilded is tested before the frame runs, so the completing frame is still recorded, as
        // a payment of 0. The frame limit keeps a barrack that never completes from hanging the
        // test.
        for (int i = 0; i < frames && !b->IsBuilded(); ++i) {
            int before = Wallet()->Coins();
            w.Frames(1);
            out.push_back(before - Wallet()->Coins());
        }
        return out;
    }
    static std::vector<int> Head(const std::vector<int>& v, size_t n) {
        // The length is capped so that a short run gives a failed comparison instead of reading
        // past the end.
        return {v.begin(), v.begin() + std::min(n, v.size())};
    }
    std::string Label(BarracksBuilder* b) { return b->priseText->text; }
    static int Sum(const std::vector<int>& v) {
        int s = 0;
        for (int x : v) s += x;
        return s;
    }
};

}  // namespace

TEST_F(Building, AThousandIsPaidInStepsOfOneTwoAndThreePercentThenCoinByCoin) {
    platform::GameObject* barrack = Barrack({0, 0, 0}, 1000);
    BarracksBuilder* b = Builder(barrack);
    Coins(5000);
    EXPECT_EQ(Label(b), "1000");
    Park({0, 0.8f, 0});
    std::vector<int> paid = Payments(b, 400);
    // Until the tank is first reported, nothing is paid.
    while (!paid.empty() && paid.front() == 0) paid.erase(paid.begin());
    // Four payments are made at each percentage, rounded down. At 1 %, 1000 gives 10, then 990,
    // 981 and 972 give 9 each, leaving 963. At 2 % that gives 19, then 18 three times, leaving
    // 890. At 3 % it gives 26, 25, 25 and 24.
    EXPECT_EQ(Head(paid, 12), (std::vector<int>{10, 9, 9, 9, 19, 18, 18, 18, 26, 25, 25, 24}));
    // 169 payments, then the completing tick, which pays nothing.
    ASSERT_EQ(paid.size(), 170u);
    EXPECT_EQ(paid.back(), 0);
    EXPECT_EQ(Wallet()->Coins(), 4000);
    EXPECT_TRUE(b->IsBuilded());
    EXPECT_TRUE(b->factory->activeSelf());
    EXPECT_FALSE(b->buildPlace->activeSelf());
    EXPECT_TRUE(Factory(barrack)->Spawning());
    EXPECT_NE(Read("Rifleman_BarrackPrise.json").find("\"isBuilded\": true"), std::string::npos);
}

// With 5 due the coins go one by one. The fifth payment brings the label to 0, and the building
// appears in the frame after it, which is the single frame counted here.
TEST_F(Building, TheLabelShowsZeroForOneFrameBeforeTheBuildingAppears) {
    BarracksBuilder* b = Builder(Barrack({0, 0, 0}, 5));
    Coins(100);
    Park({0, 0.8f, 0});
    int zeroFrames = 0;
    for (int i = 0; i < 60 && !b->IsBuilded(); ++i) {
        w.Frames(1);
        if (Label(b) == "0" && !b->IsBuilded()) {
            ++zeroFrames;
            EXPECT_FALSE(b->factory->activeSelf());
        }
    }
    EXPECT_TRUE(b->IsBuilded());
    EXPECT_EQ(zeroFrames, 1);
}

// One percent of 71 to 99 rounds down to 0, so the percentage has to advance on empty payments
// too, or such a price would stay unpaid forever. After four tries 2 % of 71 is 1.42, which pays
// 1, and from 70 down the coin-by-coin rule takes over.
TEST_F(Building, SeventyOneToNinetyNineDueAtOnePercentPaysNothingButThePercentageAdvances) {
    struct Case {
        int due;
        std::vector<int> first;
    };
    const Case cases[] = {
        {71, {0, 0, 0, 0, 1}},   // 2 % of 71
        {90, {0, 0, 0, 0, 1}},   // 2 % of 90
        {99, {0, 0, 0, 0, 1}},   // 2 % of 99
        {70, {1, 1, 1, 1, 1}},   // coin by coin from 70 down
        {100, {1, 0, 0, 0, 1}},  // 1 % of 100, then 1 % of 99
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.due);
        // The barracks stand 40 apart, at x from -80 to 80, so the tank parked at one doesn't pay
        // for its neighbour.
        platform::GameObject* barrack =
            Barrack({40.0f * n - 80, 0, -40}, c.due, "prefabs/base/barrack_rifleman.json",
                    "Case" + std::to_string(n));
        ++n;
        BarracksBuilder* b = Builder(barrack);
        Coins(1000);
        Park(barrack->transform().position() + Vector3{0, 0.8f, 0});
        // The tank is reported in its first physics step there; payments run from then on.
        while (!b->InBuildProgress()) w.Frames(1);
        std::vector<int> paid = Payments(b, 4);
        // The wait above already used up the first payment, so it is worked out from the price.
        // For 100, 98 is due after the four recorded frames, which paid 1 in total, so the first
        // payment was 100 - 98 - 1 = 1.
        paid.insert(paid.begin(), c.due - b->CurrentPrise() - Sum(paid));
        EXPECT_EQ(Head(paid, 5), c.first);
        Park({60, 0.8f, 60});
        w.Frames(3);
    }
}

TEST_F(Building, DrivingThroughPaysNothingStoppingInsidePays) {
    BarracksBuilder* b = Builder(Barrack({0, 0, 0}, 500));
    Coins(1000);
    Park({-12, 0.8f, 0});
    w.Frames(5);
    Stick()->Drag({1, 0});
    // Ten seconds at most; the assertion below then tells a tank that got stuck from one that
    // drove through.
    for (int i = 0; i < 60 * 10 && tank->transform().position().x < 12; ++i) w.Frames(1);
    ASSERT_GT(tank->transform().position().x, 10);  // through and out the other side
    Stick()->Release();
    w.Frames(30);
    EXPECT_EQ(b->CurrentPrise(), 500);
    EXPECT_EQ(Wallet()->Coins(), 1000);
    EXPECT_FALSE(b->InBuildProgress());
    Park({0, 0.8f, 0});
    w.Frames(5);
    EXPECT_LT(b->CurrentPrise(), 500);
    EXPECT_TRUE(b->InBuildProgress());
}

TEST_F(Building, LeavingStopsThePaymentAndComingBackStartsAgainAtOnePercent) {
    BarracksBuilder* b = Builder(Barrack({0, 0, 0}, 1000));
    Coins(5000);
    Park({0, 0.8f, 0});
    std::vector<int> paid = Payments(b, 12);
    int due = b->CurrentPrise();
    // The four payments at 1 % take 37 and leave 963, so anything under 962 means that a 2 %
    // payment has been made.
    ASSERT_LT(due, 1000 - 19 * 2);  // into the 2 % steps
    Park({30, 0.8f, 0});
    w.Frames(10);
    EXPECT_FALSE(b->InBuildProgress());
    EXPECT_EQ(b->CurrentPrise(), due);
    Park({0, 0.8f, 0});
    paid = Payments(b, 12);
    while (!paid.empty() && paid.front() == 0) paid.erase(paid.begin());
    ASSERT_FALSE(paid.empty());
    // With 944 due, for example, a fresh start pays 9, where carrying on at 2 % would pay 18.
    EXPECT_EQ(paid.front(), due / 100);
}

TEST_F(Building, AnEmptyWalletEmptiesAndThenWaitsASecondAtATime) {
    BarracksBuilder* b = Builder(Barrack({0, 0, 0}, 1000));
    Coins(15);
    Park({0, 0.8f, 0});
    w.Frames(10);
    // 10 at 1 %, then the 5 left of the 9 due.
    EXPECT_EQ(Wallet()->Coins(), 0);
    EXPECT_EQ(b->CurrentPrise(), 985);
    Wallet()->AddCoinToStorage(100);
    // The new coins are there at once but aren't taken, because the wait that began with the empty
    // wallet is still running.
    w.Frames(30);  // within the second's wait
    EXPECT_EQ(b->CurrentPrise(), 985);
    w.Seconds(1.1f);
    EXPECT_LT(b->CurrentPrise(), 985);
}

TEST_F(Building, ARestartResumesThePriceOrShowsTheBarrackBuilt) {
    {
        BarracksBuilder* b = Builder(Barrack({0, 0, 0}, 1000));
        Coins(50);
        Park({0, 0.8f, 0});
        w.Frames(20);
        // The payments are 10, 9, 9 and 9, then the last 13 coins towards the 19 due, so 50 in
        // all.
        EXPECT_EQ(b->CurrentPrise(), 950);
    }
    // A new level load reads the file.
    Park({60, 0.8f, 60});
    // This is a second object elsewhere, but it reads the same price file, whose 950 wins over the
    // 1000 passed in.
    BarracksBuilder* again = Builder(Barrack({0, 0, 50}, 1000));
    EXPECT_EQ(again->CurrentPrise(), 950);
    EXPECT_EQ(again->priseText->text, "950");
    EXPECT_FALSE(again->IsBuilded());
    // The build place's fill shows the share paid before the restart.
    EXPECT_FLOAT_EQ(again->padFill->Share(), 0.05f);

    // The file has to be in place before the barrack is created, since that is when it is read.
    Write("Rifleman_BarrackPrise.json",
          R"({"_prise": 0, "_barrackName": "Rifleman_BarrackPrise.json", "isBuilded": true})");
    platform::GameObject* built = Barrack({0, 0, -50}, 1000);
    EXPECT_TRUE(Builder(built)->IsBuilded());
    EXPECT_TRUE(Builder(built)->factory->activeSelf());
    EXPECT_FALSE(Builder(built)->buildPlace->activeSelf());
    EXPECT_TRUE(Factory(built)->Spawning());
    // The built barrack's place no longer reports the tank: no second completion.
    int reports = 0;
    // Subscribed once the barrack already stands, so a report can come only from a second
    // completion.
    Builder(built)->OnFactoryBuilded.Subscribe([&] { ++reports; });
    Coins(100);
    Park({0, 0.8f, -50});
    w.Frames(30);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(Wallet()->Coins(), 100);
}

TEST_F(Building, CompletionIsReportedOnce) {
    BarracksBuilder* b = Builder(Barrack({0, 0, 0}, 3));
    int reports = 0;
    b->OnFactoryBuilded.Subscribe([&] { ++reports; });
    Coins(100);
    Park({0, 0.8f, 0});
    w.Frames(20);
    Park({30, 0.8f, 0});
    w.Frames(5);
    Park({0, 0.8f, 0});
    w.Frames(20);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(Wallet()->Coins(), 97);
}

// The fill on the build place grows with the share of the price paid: hidden before the first
// coin, full just before the building stands.
TEST_F(Building, TheBuildPlacesFillShowsTheSharePaid) {
    BarracksBuilder* b = Builder(Barrack({0, 0, 0}, 200));
    PadFill* fill = b->padFill;
    ASSERT_TRUE(fill);
    auto* drawn = fill->GetComponent<platform::MeshRenderer>();
    // Taken before any payment, as the fill's x scale is later set to this size times the share
    // paid.
    const Vector3 full = fill->transform()->localScale();
    EXPECT_FALSE(drawn->enabled());
    Coins(1000);
    Park({0, 0.8f, 0});
    float last = 0;
    for (int i = 0; i < 400 && !b->IsBuilded(); ++i) {
        w.Frames(1);
        // The completing frame is left out, so last keeps the share of the frame before it. That
        // frame has nothing due, which is why the final check can ask for exactly 1.
        if (b->IsBuilded()) break;
        const float paid = 1 - b->CurrentPrise() / 200.0f;
        ASSERT_FLOAT_EQ(fill->Share(), paid);
        ASSERT_GE(fill->Share(), last);
        last = fill->Share();
        if (paid > 0) {
            EXPECT_TRUE(drawn->enabled());
            EXPECT_FLOAT_EQ(fill->transform()->localScale().x, full.x * paid);
        }
    }
    EXPECT_TRUE(b->IsBuilded());
    EXPECT_FLOAT_EQ(last, 1);
}
