/*
 * Checks the coin balance, the kill statistics shown at the end of a level, and the JSON records
 * written by the saver. The wallet and statistics tests load the level prefab into a fresh world
 * and run one frame so that its components start, then drive them through their singletons. A
 * balance is compared in the wallet itself, in the saved "Coins" preference and in some tests in
 * the counter's text, so the three cannot drift apart unnoticed. The saver tests install a file
 * store over a temporary folder first, because the saver's calls are not handed one.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/flow/Cheats.h"
#include "game/flow/CoinDisplay.h"
#include "game/flow/CoinWallet.h"
#include "game/flow/GameStateHandler.h"
#include "game/flow/GameStatistic.h"
#include "game/flow/Saver.h"
#include "game/flow/StatisticDisplay.h"
#include "platform/core/Log.h"
#include "platform/storage/TempDir.h"
#include "support/FlowWorld.h"

using namespace game;
using testing_support::FlowWorld;

namespace {
// Looks the display up on every call, so it follows the world that is current in the calling test.
platform::Text* CoinText() {
    return CoinDisplay::Instance()->currencyText;
}
}  // namespace

TEST(CoinWallet, PaysInAndOutPersistsAndNotifies) {
    FlowWorld w;
    w.LoadPrefab("prefabs/level_flow.json");
    EXPECT_EQ(CoinText()->text, "0");  // the counter shows 0 before the wallet starts
    w.Frames(1);
    auto* wallet = CoinWallet::Instance();
    int notified = 0;
    wallet->UpdateCoinsValue.Subscribe([&] { ++notified; });
    wallet->AddCoinToStorage(5);
    EXPECT_EQ(CoinText()->text, "5");
    EXPECT_EQ(w.prefs.GetInt("Coins", -1), 5);
    wallet->GetCoinFromStorage(4);
    wallet->GetCoinFromStorage(1);
    EXPECT_EQ(CoinText()->text, "0");
    // One notification per change: 5 paid in, then 4 and 1 taken out, which brings the balance
    // back to 0.
    EXPECT_EQ(notified, 3);
}

// Space's 1000 coins are a development cheat: a player's build (no cheats service) gives none.
TEST(CoinWallet, SpaceGivesCoinsOnlyWithTheCheatsOn) {
    for (const bool cheatsOn : {false, true}) {
        SCOPED_TRACE(cheatsOn ? "--cheats" : "a player's build");
        FlowWorld w;
        // Built in both passes but installed in only one, so the first pass tests an absent
        // service, not one that is switched off.
        game::Cheats cheats{true};
        if (cheatsOn) w.engine.Install<game::Cheats>(&cheats);
        w.LoadPrefab("prefabs/level_flow.json");
        w.Frames(1);
        auto* wallet = CoinWallet::Instance();
        w.input.PressKey(platform::Key::Space);
        w.Frames(1);
        EXPECT_EQ(wallet->Coins(), cheatsOn ? 1000 : 0);
        w.Frames(1);  // the key went down in one frame only
        EXPECT_EQ(wallet->Coins(), cheatsOn ? 1000 : 0);
        EXPECT_EQ(w.prefs.GetInt("Coins", 0), cheatsOn ? 1000 : 0);
    }
}

TEST(CoinWallet, ReadsTheSavedBalanceAtStart) {
    FlowWorld w;
    // Must be set before the first frame, since the wallet reads its balance when it starts.
    w.prefs.SetInt("Coins", 250);
    w.LoadPrefab("prefabs/level_flow.json");
    w.Frames(1);
    EXPECT_EQ(CoinWallet::Instance()->Coins(), 250);
    EXPECT_EQ(CoinText()->text, "250");
}

TEST(CoinWallet, StopsAtTheEndsOfTheSavedRangeInsteadOfWrapping) {
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    constexpr int kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        int start;
        int add;  // negative: taken out
        int expected;
    };
    // Sums that fit are exact: kMax + kMin is -1. Others stop at the nearer end: kMax - 500 + 1000
    // would pass kMax by 500, and -5 - kMax would fall 4 below kMin.
    const Case cases[] = {
        {kMax - 500, 1000, kMax}, {kMax, kMax, kMax}, {kMin + 10, -100, kMin}, {kMin, kMin, kMin},
        {kMax, kMin, -1},         {0, kMin, kMin},    {-5, -kMax, kMin},       {100, -50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << " + " << c.add);
        FlowWorld w;
        w.prefs.SetInt("Coins", c.start);
        w.LoadPrefab("prefabs/level_flow.json");
        w.Frames(1);
        auto* wallet = CoinWallet::Instance();
        // The sign picks the call: -100 becomes taking out 100. kMin has no positive counterpart
        // in an int, so negating it would overflow; it is passed to the paying-in call as it is.
        if (c.add >= 0)
            wallet->AddCoinToStorage(c.add);
        else if (c.add == kMin)  // taking out kMin is paying in more than kMax
            wallet->AddCoinToStorage(c.add);
        else
            wallet->GetCoinFromStorage(-c.add);
        EXPECT_EQ(wallet->Coins(), c.expected);
        EXPECT_EQ(w.prefs.GetInt("Coins", 0), c.expected);
    }
}

TEST(GameStatistic, CountsByKindAndShowsAtTheEnd) {
    FlowWorld w;
    w.LoadPrefab("prefabs/level_flow.json");
    w.Frames(1);
    auto* stats = GameStatistic::Instance();
    auto* display = StatisticDisplay::Instance();
    auto* group = display->GetComponent<platform::CanvasGroup>();
    EXPECT_EQ(group->alpha, 0);
    for (int i = 0; i < 12; ++i) stats->AddToStatistic(DeadType::Stickman);
    for (int i = 0; i < 3; ++i) stats->AddToStatistic(DeadType::Vehicle);
    stats->AddToStatistic(DeadType::Tower);
    // A value that must add to none of the three counters: the texts below stay at 12, 3 and 1.
    stats->AddToStatistic(static_cast<DeadType>(7));
    GameStateHandler::Instance()->ChangeState(GameState::Lose);
    EXPECT_EQ(group->alpha, 0);  // the first defeat shows no statistics
    GameStateHandler::Instance()->ChangeState(GameState::Win);
    EXPECT_EQ(group->alpha, 1);
    EXPECT_EQ(display->soldierText->text, "12");
    EXPECT_EQ(display->vehicleText->text, "3");
    EXPECT_EQ(display->towerText->text, "1");
}

namespace {
struct PlayerStats {
    float speedPoint = 0;
    float healthPoint = 0;
    float damagePoint = 0;
    // A template, so the same list of fields serves whichever visitor the saver passes. The order
    // of the calls is also the order of the members in the saved text.
    template <class F>
    static void Reflect(F& f) {
        f.Field("speedPoint", &PlayerStats::speedPoint);
        f.Field("healthPoint", &PlayerStats::healthPoint);
        f.Field("damagePoint", &PlayerStats::damagePoint);
    }
};

class SaverTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = platform::DataFolder::Open(dir);
        // Stops before the empty optional is dereferenced; a fatal failure here also keeps the
        // test body from running.
        ASSERT_TRUE(folder);
        files.emplace(*folder);
        w.engine.Install<platform::FileStore>(&*files);
    }
    // Declared before dir, which is initialised from its path.
    platform::testing::TempDir tmp;
    const std::filesystem::path dir = tmp.Path();
    FlowWorld w;
    std::optional<platform::DataFolder> folder;
    std::optional<platform::FileStore> files;
};
}  // namespace

TEST_F(SaverTest, SavesWholeRecordsAndLoadsThemBack) {
    Saver::Save(PlayerStats{7.5f, 110, 0}, "Player_Stats.json");
    auto text = Saver::Load("Player_Stats.json");
    ASSERT_TRUE(text);
    EXPECT_LT(text->find("speedPoint"), text->find("healthPoint"));
    EXPECT_LT(text->find("healthPoint"), text->find("damagePoint"));
    PlayerStats back;
    ASSERT_TRUE(Saver::LoadInto("Player_Stats.json", back));
    EXPECT_EQ(back.speedPoint, 7.5f);
    EXPECT_EQ(back.healthPoint, 110);

    Saver::Save(PlayerStats{1, 2, 3}, "Player_Stats.json");
    ASSERT_TRUE(Saver::LoadInto("Player_Stats.json", back));
    // The first record had 0 here, so the 3 can only come from the second save replacing it.
    EXPECT_EQ(back.damagePoint, 3);

    EXPECT_FALSE(Saver::Load("never_saved.json").has_value());
}

TEST_F(SaverTest, TornOrForeignFilesGiveDefaultsWithALogLine) {
    // Three kinds of content: an object cut off before its closing brace, valid JSON that is an
    // array instead of an object, and a whole object with just one of the three members.
    files->Write("HEALTH_SAVE.json", "{\"healthPoint\": 1");
    files->Write("DAMAGE_SAVE.json", "[1, 2, 3]");
    files->Write("SPEED_SAVE.json", "{\"speedPoint\": 4}");
    platform::LogCapture log;
    // Shared by all three loads, so the healthPoint of 0 expected at the end also means that the
    // torn file's 1 is not left in it.
    PlayerStats s;
    EXPECT_FALSE(Saver::LoadInto("HEALTH_SAVE.json", s));
    EXPECT_FALSE(Saver::LoadInto("DAMAGE_SAVE.json", s));
    EXPECT_EQ(log.Count("damaged"), 2);
    ASSERT_TRUE(Saver::LoadInto("SPEED_SAVE.json", s));  // a missing member stays zero
    EXPECT_EQ(s.speedPoint, 4);
    EXPECT_EQ(s.healthPoint, 0);
    // A name that would leave the data folder is refused.
    Saver::Save(PlayerStats{}, "../outside.json");
    EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "outside.json"));
}

TEST_F(SaverTest, ABadMemberIsDroppedAloneAndTheFileNamed) {
    // The game's record keeps whole numbers in its int fields.
    struct Stats {
        float speedPoint = 0;
        int healthPoint = 0;
        int damagePoint = 0;
        // Not a template as in PlayerStats, because a class local to a function cannot have member
        // templates.
        static void Reflect(platform::Fields<Stats>& f) {
            f.Field("speedPoint", &Stats::speedPoint);
            f.Field("healthPoint", &Stats::healthPoint);
            f.Field("damagePoint", &Stats::damagePoint);
        }
    };
    files->Write("Player_Stats.json",
                 R"({"speedPoint": 9, "healthPoint": 110.0, "damagePoint": 2})");
    platform::LogCapture log;
    Stats s;
    ASSERT_TRUE(Saver::LoadInto("Player_Stats.json", s));
    EXPECT_EQ(s.speedPoint, 9);
    // 110.0 is written with a fraction, so it does not fit an int field: the member keeps its
    // default while its neighbours 9 and 2 still load.
    EXPECT_EQ(s.healthPoint, 0);
    EXPECT_EQ(s.damagePoint, 2);
    // Asserted, since the checks below index the first line. Searching backwards from position 0
    // can match only at the start, so a result of 0 means the line begins with that text.
    ASSERT_EQ(log.Lines().size(), 1u);
    // The next save drops the member for good: the file as it was is kept beside it.
    EXPECT_EQ(log.Lines()[0].rfind("Saver: Player_Stats.json: dropped 1 member(s) that do not fit, "
                                   "first Player_Stats.json: /healthPoint: expected an integer; "
                                   "kept as Player_Stats.json.damaged-",
                                   0),
              0u)
        << log.Lines()[0];
    // The copy's name ends in a suffix the test cannot predict, so it is taken from the log as
    // everything after the last space.
    const auto copy = log.Lines()[0].substr(log.Lines()[0].rfind(' ') + 1);
    EXPECT_EQ(files->Read(copy), R"({"speedPoint": 9, "healthPoint": 110.0, "damagePoint": 2})");
}
