/*
 * Calls the upgrade panel directly, mostly without the window, and checks prices, levels, tank
 * stats, save files and the order of announcements. Load starts the panel from whatever files and
 * preferences the test wrote first. The rig turns announcements into lines of a shared log, which
 * tests clear just before the step they look at and then compare as a whole. Stats and prices are
 * whole numbers rounded down at every step, apart from the speed stat, so the expected values
 * depend on the order of upgrades.
 */
#include <gtest/gtest.h>

#include "game/flow/GameStateHandler.h"
#include "game/flow/Game_UI.h"
#include "game/upgrades/SwapTierPanel.h"
#include "game/upgrades/UpgradeRig.h"
#include "platform/core/Log.h"

using namespace game;
using testing_support::UpgradeRig;

namespace {

using UpgradeModel = UpgradeRig;

// Works on a copy, so the shared log stays whole. A line is dropped only when the prefix stands at
// its very start, as rfind from position 0 can match nowhere else.
std::vector<std::string> Without(std::vector<std::string> log, const std::string& prefix) {
    std::erase_if(log, [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
    return log;
}

}  // namespace

TEST_F(UpgradeModel, FirstRunStartsFromDefaultsAndAHealthPurchaseStepsTheRecord) {
    Load();
    for (UpgradeType type : {UpgradeType::Health, UpgradeType::Damage, UpgradeType::Speed}) {
        UpgradeStats s = panel->GetStatsForUI(type);
        EXPECT_EQ(panel->CheckPrise(type), 10);
        EXPECT_EQ(s.level, 1);
        EXPECT_EQ(s.maxLevel, type == UpgradeType::Damage ? 4 : 3);
        EXPECT_EQ(s.pointToTier, 1);
    }
    EXPECT_EQ(panel->playerStats.healthPoint, 200);  // the tank's data
    EXPECT_EQ(panel->playerStats.speedPoint, 8);
    EXPECT_EQ(panel->playerStats.damagePoint, 100);  // the guns' own damage
    EXPECT_FALSE(Exists("HEALTH_SAVE.json"));        // defaults are not written until a change
    // A value outside the enumeration has no price, though the stats lookup below still answers
    // with a record.
    EXPECT_EQ(panel->CheckPrise(static_cast<UpgradeType>(7)), 0);
    EXPECT_EQ(panel->GetStatsForUI(static_cast<UpgradeType>(7)).maxLevel, 4);  // damage's

    // A value that does not divide evenly: 10 % of 15 is 1.5, so the upgrade must give 16, rounded
    // down.
    panel->playerStats.healthPoint = 15;
    log.clear();
    panel->TryUpgrade(UpgradeType::Health);
    UpgradeStats h = panel->GetStatsForUI(UpgradeType::Health);
    EXPECT_EQ(h.prise, 100);
    EXPECT_EQ(h.level, 2);
    EXPECT_EQ(h.subLevel, 0);
    EXPECT_EQ(h.pointToTier, 2);
    EXPECT_EQ(h.upgradesCount, 1);
    EXPECT_EQ(panel->playerStats.healthPoint, 16);
    // The level line carries the tier and then the level, and comes before the new stat value.
    EXPECT_EQ(log, (std::vector<std::string>{"HPLevel(1,2)", "Hp(16)"}));
    EXPECT_TRUE(Exists("HEALTH_SAVE.json"));
    EXPECT_TRUE(Exists("Player_Stats.json"));
    // A purchase writes the record of its own type and the shared stats, not the records of the
    // other types.
    EXPECT_FALSE(Exists("DAMAGE_SAVE.json"));

    log.clear();
    // 3 is the first value past the three types.
    panel->TryUpgrade(static_cast<UpgradeType>(3));  // outside the enumeration: nothing
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(panel->GetStatsForUI(UpgradeType::Health).level, 2);
}

TEST_F(UpgradeModel, PricesRiseByUpAmountInTruncatingIntegers) {
    Load();
    struct Case {
        int prise, upgradesCount, expected;
    };
    // upAmount is 10 in the shipped data.
    const Case cases[] = {{10, 0, 100}, {105, 1, 115}, {99, 3, 108}, {100, 1, 110}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prise);
        panel->speedStats.prise = c.prise;
        panel->speedStats.upgradesCount = c.upgradesCount;
        // Without this the third case would already find speed at its maximum of 3, and TryUpgrade
        // would change nothing.
        panel->speedStats.level = 1;
        panel->TryUpgrade(UpgradeType::Speed);
        EXPECT_EQ(panel->CheckPrise(UpgradeType::Speed), c.expected);
    }
}

TEST_F(UpgradeModel, SubLevelIsOneOnlyAtTheMaximumAndEveryDamageLevelRaisesTheStat) {
    Load();
    std::vector<int> subLevels;
    for (int i = 0; i < 3; ++i) {
        panel->TryUpgrade(UpgradeType::Damage);
        subLevels.push_back(panel->damageStats.subLevel);
    }
    EXPECT_EQ(subLevels, (std::vector<int>{0, 0, 1}));  // levels 2, 3, 4 (the maximum)
    // Each level adds 5 % to the rounded value before it: 100, 105, 110 (from 110.25), 115 (from
    // 115.5).
    EXPECT_EQ(panel->playerStats.damagePoint, 115);
    // For damage the second number is the count of upgrades bought, not the level: the first
    // purchase reaches level 2 but reports 1. The filter removes the tier line logged at start.
    EXPECT_EQ(Without(log, "Tier"),
              (std::vector<std::string>{"DamageLevel(1,1)", "Damage(105)", "DamageLevel(1,2)",
                                        "Damage(110)", "DamageLevel(1,3)", "Damage(115)"}));
    // Back to level 1, since at the maximum the next upgrade would be refused.
    panel->damageStats.level = 1;
    panel->playerStats.damagePoint = 139;
    panel->TryUpgrade(UpgradeType::Damage);
    EXPECT_EQ(panel->playerStats.damagePoint, 145);  // +5 % rounded down
}

// A late upgrade (an ad that ends after the type was bought to its maximum with coins) finds
// nothing to give: no level past the maximum, no file, no announcement.
TEST_F(UpgradeModel, AnUpgradeOfAMaxedTypeChangesAndStoresNothing) {
    Load();
    for (UpgradeType type : {UpgradeType::Health, UpgradeType::Damage, UpgradeType::Speed}) {
        SCOPED_TRACE(static_cast<int>(type));
        // The texts are read after this, so the comparisons cover only the one upgrade too many.
        Max(type);
        const UpgradeStats before = panel->GetStatsForUI(type);
        const std::string file = Read(type == UpgradeType::Health   ? "HEALTH_SAVE.json"
                                      : type == UpgradeType::Damage ? "DAMAGE_SAVE.json"
                                                                    : "SPEED_SAVE.json");
        const std::string stats = Read("Player_Stats.json");
        log.clear();
        panel->TryUpgrade(type);
        EXPECT_EQ(panel->GetStatsForUI(type).level, before.maxLevel);
        EXPECT_EQ(panel->GetStatsForUI(type).upgradesCount, before.upgradesCount);
        EXPECT_EQ(Read(type == UpgradeType::Health   ? "HEALTH_SAVE.json"
                       : type == UpgradeType::Damage ? "DAMAGE_SAVE.json"
                                                     : "SPEED_SAVE.json"),
                  file);
        EXPECT_EQ(Read("Player_Stats.json"), stats);
        EXPECT_TRUE(log.empty());
    }
}

TEST_F(UpgradeModel, ANextTierIsEarnedOnlyWithEveryTypeAtItsMaximum) {
    Load();
    SwapTierPanel* offer = panel->swapTierPanel;
    ASSERT_TRUE(offer && offer->canvasGroup);
    Max(UpgradeType::Damage);
    Max(UpgradeType::Speed);
    panel->TryUpgrade(UpgradeType::Health);  // one short of its maximum
    panel->UpgradeTier();
    // The default of -1 shows that nothing was stored at all, not merely that an old value
    // remained.
    EXPECT_EQ(w.prefs.GetInt("maxTier", -1), -1);
    EXPECT_EQ(offer->canvasGroup->alpha, 0);

    panel->TryUpgrade(UpgradeType::Health);
    panel->UpgradeTier();
    // The earned tier is the one after the current: 1 gives 2.
    EXPECT_EQ(w.prefs.GetInt("maxTier", -1), 2);
    EXPECT_EQ(offer->canvasGroup->alpha, 1);
    EXPECT_EQ(offer->priseText->text, "1500");
    EXPECT_EQ(offer->OfferedTier(), 2);

    // A higher tier earned before must not be lowered to 2 by earning the next one again.
    w.prefs.SetInt("maxTier", 3);
    panel->UpgradeTier();
    EXPECT_EQ(w.prefs.GetInt("maxTier", -1), 3);
}

TEST_F(UpgradeModel, ChangingTierResetsLevelsKeepsPricesAndAnnouncesBeforeStoring) {
    Load();
    Max(UpgradeType::Damage);
    Max(UpgradeType::Health);
    const int damagePrise = panel->CheckPrise(UpgradeType::Damage);
    const int healthPrise = panel->CheckPrise(UpgradeType::Health);
    log.clear();
    panel->ChangeTier(2);
    // The new tank is stronger at once: health and damage grow by the tier's 25 %.
    EXPECT_EQ(log, (std::vector<std::string>{"Tier(1) stored 1", "Hp(302)", "Damage(143)"}));
    EXPECT_EQ(w.prefs.GetInt("currentTier", -1), 2);
    for (UpgradeType type : {UpgradeType::Health, UpgradeType::Damage, UpgradeType::Speed}) {
        UpgradeStats s = panel->GetStatsForUI(type);
        EXPECT_EQ(s.level, 1);
        EXPECT_EQ(s.subLevel, 0);
        EXPECT_EQ(s.pointToTier, 1);
    }
    EXPECT_EQ(panel->CheckPrise(UpgradeType::Damage), damagePrise);
    EXPECT_EQ(panel->CheckPrise(UpgradeType::Health), healthPrise);
    // The levels start again but the count of purchases does not.
    EXPECT_EQ(panel->damageStats.upgradesCount, 3);
    EXPECT_EQ(panel->playerStats.healthPoint, 302);
    EXPECT_NE(Read("Player_Stats.json").find("\"damagePoint\": 143"), std::string::npos);
    // Speed was never upgraded here, so only the tier change can have written this file.
    EXPECT_TRUE(Exists("SPEED_SAVE.json"));  // every record is saved at a tier change

    // The look keeps a damage part for every damage upgrade ever bought: the guns of the
    // first tank stay on the second.
    log.clear();
    panel->TryUpgrade(UpgradeType::Damage);
    // Tier 2, and the three earlier damage upgrades plus this one.
    EXPECT_EQ(log.front(), "DamageLevel(2,4)");
}

TEST_F(UpgradeModel, TheDelayedAnnouncementReportsTheValuesOfItsMoment) {
    Load();
    EXPECT_EQ(log, (std::vector<std::string>{"Tier(0) stored 1"}));  // at start
    log.clear();
    // Changes made between start and the delayed announcement must show in it, so they happen
    // during the wait.
    w.Seconds(0.2f);
    panel->playerStats.healthPoint = 100;
    panel->TryUpgrade(UpgradeType::Health);
    panel->TryUpgrade(UpgradeType::Speed);
    // Removes the lines that the two purchases logged at once, leaving only the delayed ones to
    // see.
    log.clear();
    // 0.45 s after start there is still nothing; the next 0.1 s brings the announcement, so its
    // delay lies between 0.45 and 0.55 s.
    w.Seconds(0.25f);
    EXPECT_TRUE(log.empty());
    w.Seconds(0.1f);
    const float speed = panel->playerStats.speedPoint;
    // All levels come before all stats. Health is 110, from the 100 set during the wait, and
    // damage reports 0 because none was bought.
    EXPECT_EQ(log, (std::vector<std::string>{"DamageLevel(1,0)", "SpeedLevel(1,2)", "HPLevel(1,2)",
                                             "Speed(" + std::to_string(speed) + ")", "Hp(110)",
                                             "Damage(100)"}));
    log.clear();
    w.Seconds(1);
    EXPECT_TRUE(log.empty());  // once
}

TEST_F(UpgradeModel, SavedRecordsAreReadBackAndCarryTheStoredTier) {
    Write("HEALTH_SAVE.json",
          R"({"prise": 121, "level": 3, "maxLevel": 3, "subLevel": 1, "pointToTier": 3,
              "upgradesCount": 5})");
    Write("Player_Stats.json", R"({"speedPoint": 9.5, "healthPoint": 242, "damagePoint": 130})");
    // Set before Load, as the panel takes its tier from the preferences at start.
    w.prefs.SetInt("currentTier", 2);
    Load();
    EXPECT_EQ(panel->CheckPrise(UpgradeType::Health), 121);
    EXPECT_EQ(panel->healthStats.upgradesCount, 5);
    EXPECT_EQ(panel->playerStats.healthPoint, 242);
    EXPECT_EQ(log, (std::vector<std::string>{"Tier(1) stored 2"}));
    log.clear();
    w.Seconds(0.55f);
    // The stats are announced as stored: starting in tier 2 does not add the tier's 25 % again.
    // Damage and speed have no files here, so they report their defaults, 0 upgrades and level 1.
    EXPECT_EQ(log, (std::vector<std::string>{"DamageLevel(2,0)", "SpeedLevel(2,1)", "HPLevel(2,3)",
                                             "Speed(9.500000)", "Hp(242)", "Damage(130)"}));
}

// Files an older game wrote: a level past the maximum (an ad upgrade that landed on a maxed
// type) is held at the maximum, and a damage stat that no gun read is rebuilt from the damage
// upgrades those files record.
TEST_F(UpgradeModel, OlderSavesAreReadAsTheUpgradesTheyRecord) {
    Write("HEALTH_SAVE.json",
          R"({"prise": 133, "level": 4, "maxLevel": 3, "subLevel": 2, "pointToTier": 4,
              "upgradesCount": 3})");
    Write("DAMAGE_SAVE.json",
          R"({"prise": 121, "level": 4, "maxLevel": 4, "subLevel": 1, "pointToTier": 4,
              "upgradesCount": 3})");
    Write("Player_Stats.json", R"({"speedPoint": 8, "healthPoint": 266, "damagePoint": 0})");
    // Must exist before Load, which is when the files are read and the messages logged.
    platform::LogCapture capture;
    Load();
    UpgradeStats h = panel->GetStatsForUI(UpgradeType::Health);
    // Level and pointToTier are brought down from 4 to 3, while subLevel and the count of
    // purchases stay as the file has them.
    EXPECT_EQ(h.level, 3);
    EXPECT_EQ(h.subLevel, 2);
    EXPECT_EQ(h.pointToTier, 3);
    EXPECT_EQ(h.upgradesCount, 3);
    EXPECT_EQ(capture.Count("level 4 of 3"), 1);
    EXPECT_EQ(panel->playerStats.damagePoint, 115);  // three damage levels: 100, 105, 110, 115
    // Only the damage stat is rebuilt; a usable health value is kept.
    EXPECT_EQ(panel->playerStats.healthPoint, 266);
}

TEST_F(UpgradeModel, DamagedOrImpossibleSavesGiveTheDefaultsWithALogLine) {
    struct Case {
        const char* file;
        const char* text;
    };
    // One fault for each file: a negative price, a level below 1, an array instead of an object,
    // and a tank without health. A damage of 0 alone would not reject the stats, as the older
    // saves above show.
    const Case cases[] = {
        {"HEALTH_SAVE.json", R"({"prise": -5, "level": 2})"},
        {"DAMAGE_SAVE.json", R"({"prise": 100, "level": 0, "maxLevel": 4})"},
        {"SPEED_SAVE.json", "[1, 2]"},
        {"Player_Stats.json", R"({"speedPoint": 8, "healthPoint": 0, "damagePoint": 0})"},
    };
    for (const Case& c : cases) Write(c.file, c.text);
    platform::LogCapture capture;
    Load();
    EXPECT_EQ(panel->GetStatsForUI(UpgradeType::Health).prise, 10);
    EXPECT_EQ(panel->GetStatsForUI(UpgradeType::Damage).level, 1);
    EXPECT_EQ(panel->GetStatsForUI(UpgradeType::Speed).maxLevel, 3);
    EXPECT_EQ(panel->playerStats.healthPoint, 200);
    // The three well-formed files with bad values count here; the array is the one reported as
    // damaged.
    EXPECT_EQ(capture.Count("out of range"), 3);
    EXPECT_EQ(capture.Count("damaged"), 1);
}

TEST_F(UpgradeModel, SaveFilesArePrettyJsonWithMembersInRecordOrder) {
    Load();
    panel->TryUpgrade(UpgradeType::Health);
    // The whole text is compared, so a new, renamed or moved member, another indent or a final
    // line break fails the test.
    EXPECT_EQ(Read("HEALTH_SAVE.json"),
              "{\n"
              "    \"prise\": 100,\n"
              "    \"level\": 2,\n"
              "    \"maxLevel\": 3,\n"
              "    \"subLevel\": 0,\n"
              "    \"pointToTier\": 2,\n"
              "    \"upgradesCount\": 1\n"
              "}");
    // Speed is a float and keeps its decimal point even for a whole value; the other two are
    // integers.
    EXPECT_EQ(Read("Player_Stats.json"),
              "{\n"
              "    \"speedPoint\": 8.0,\n"
              "    \"healthPoint\": 220,\n"
              "    \"damagePoint\": 100\n"
              "}");
}

TEST_F(UpgradeModel, TheWindowOpensWithTheSwitcherAndClosesWithItsButton) {
    Load();
    Game_UI* ui = Game_UI::Instance();
    GameStateHandler* state = GameStateHandler::Instance();
    ASSERT_TRUE(ui && state && panel->window && panel->closeButton);
    EXPECT_FALSE(panel->IsOpened());
    EXPECT_EQ(panel->window->alpha, 0);
    // Drops the tier line from start, so that only the opening is compared.
    log.clear();
    ui->OpenWindow(WindowType::Upgrade);
    EXPECT_TRUE(panel->IsOpened());
    EXPECT_EQ(panel->window->alpha, 1);
    EXPECT_TRUE(panel->window->interactable);
    // Opening the window also moves the game into its upgrade state, and closing must undo both.
    EXPECT_EQ(state->gameState(), GameState::OnUpgrade);
    EXPECT_EQ(log, (std::vector<std::string>{"WindowOpened"}));

    EXPECT_TRUE(panel->closeButton->Click());
    EXPECT_FALSE(panel->IsOpened());
    EXPECT_EQ(panel->window->alpha, 0);
    // Alpha only hides the window; it must also stop blocking raycasts, or it would still catch
    // touches meant for the game.
    EXPECT_FALSE(panel->window->blocksRaycasts);
    EXPECT_EQ(ui->windowType, WindowType::Game);
    EXPECT_EQ(state->gameState(), GameState::Game);
}
