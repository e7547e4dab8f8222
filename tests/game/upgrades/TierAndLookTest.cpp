/*
 * Checks the tier tabs, the tank's appearance and stats, and the area that opens the upgrade
 * window. The fixtures build on one another: UpgradeRig brings the level flow, window and wallet,
 * Look adds the tank, and Area adds the upgrade area. Saved files are read while these objects
 * start, so a test calls Write before Build, Spawn or Place. After that it clicks, sends
 * callbacks, deals damage or lets time pass, and reads back active flags, canvas alphas, stats and
 * the saved text.
 */
#include <gtest/gtest.h>

#include "game/flow/GameStateHandler.h"
#include "game/flow/Game_UI.h"
#include "game/player/MeshHandler.h"
#include "game/player/MeshSwapper.h"
#include "game/player/PlayerController.h"
#include "game/player/TouchInput.h"
#include "game/upgrades/SwapTierPanel.h"
#include "game/upgrades/UpgradeArea.h"
#include "game/upgrades/UpgradeRig.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"

using namespace game;
using namespace platform;
using testing_support::UpgradeRig;

namespace {

// A tier tab under the upgrade window with its three faces, its panel and a second panel of
// the window, built before it is created.
class TierTab : public UpgradeRig {
protected:
    void Build(bool isFirstTier = false) {
        Load();
        data.tierBuyPrise = 1500;
        data.tierFileName = "Tier2.json";
        GameObject* root = panel->gameObject();
        // The tab is made inactive so that its fields can all be filled in first. It is switched
        // on at the end of Build and then starts with its data, faces and panel in place.
        GameObject* o = w.Make("Tab", root, false);
        o->AddComponent<Image>();
        button = o->AddComponent<Button>();
        tab = o->AddComponent<TierButton>();
        tab->lockedStated = w.Make("Locked", o);
        tab->priseState = w.Make("Prise", o);
        tab->unlockedState = w.Make("Unlocked", o);
        tab->priseText = w.Make("Label", o)->AddComponent<Text>();
        tab->upgradeData = &data;
        tab->locked = "tab_locked";
        tab->prise = "tab_prise";
        tab->unlocked = "tab_unlocked";
        tab->isFirstTier = isFirstTier;
        own = w.Make("OwnPanel", root)->AddComponent<CanvasGroup>();
        other = w.Make("OtherPanel", root)->AddComponent<CanvasGroup>();
        tab->panel = own;
        panel->panels = {own, other};
        // The other panel is opened to begin with, so a tab that opens its own panel makes a
        // visible change in both alphas.
        panel->OpenPanel(1);
        Game_UI::Instance()->OpenWindow(WindowType::Upgrade);
        o->SetActive(true);
        w.Frames(1);
    }
    // Gives one letter for each active face and a dash for each hidden one. "L--" means locked
    // alone, while two faces shown together would read "LP-" and fail the comparison.
    std::string Faces() const {
        return std::string(tab->lockedStated->activeSelf() ? "L" : "-") +
               (tab->priseState->activeSelf() ? "P" : "-") +
               (tab->unlockedState->activeSelf() ? "U" : "-");
    }

    // The tab keeps a pointer to this, so it is a member of the fixture and not a local of Build.
    TierUpgradeData data;
    TierButton* tab = nullptr;
    Button* button = nullptr;
    CanvasGroup* own = nullptr;
    CanvasGroup* other = nullptr;
};

}  // namespace

TEST_F(TierTab, ALockedTabGoesOnSaleAndOnceBoughtOpensItsPanel) {
    Build();
    EXPECT_EQ(tab->CurrentState(), TierButtonState::Locked);
    EXPECT_EQ(Faces(), "L--");
    EXPECT_EQ(tab->GetComponent<Image>()->sprite, "tab_locked");
    // A locked tab refuses the click itself, unlike one on sale that the player cannot afford,
    // whose click returns true but buys nothing.
    EXPECT_FALSE(button->Click());
    EXPECT_EQ(tab->priseText->text, "1500");

    tab->UnlockButton();
    EXPECT_EQ(tab->CurrentState(), TierButtonState::Prise);
    EXPECT_EQ(Faces(), "-P-");
    EXPECT_FALSE(Exists("TierButton_Tier2.json"));  // not saved until bought
    // One coin short of the 1500 price: the state and the wallet must both stay as they were.
    wallet->AddCoinToStorage(1499);
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(tab->CurrentState(), TierButtonState::Prise);
    EXPECT_EQ(wallet->Coins(), 1499);

    // The balance now equals the price exactly, which is enough, and the purchase leaves 0.
    wallet->AddCoinToStorage(1);
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(wallet->Coins(), 0);
    EXPECT_EQ(tab->CurrentState(), TierButtonState::Unlocked);
    EXPECT_EQ(Faces(), "--U");
    EXPECT_EQ(own->alpha, 1);
    EXPECT_EQ(other->alpha, 0);
    // The comparison is on the whole text, so the indentation of the saved file counts as well as
    // the value. State 2 is the unlocked one, as the next test shows by loading it.
    EXPECT_EQ(Read("TierButton_Tier2.json"), "{\n    \"tierButtonState\": 2\n}");
}

TEST_F(TierTab, ATabRestoredUnlockedOpensItsPanelWithoutCharging) {
    Write("TierButton_Tier2.json", R"({"tierButtonState": 2})");
    Build();
    // More than the price, so a wrong charge would show up as 3500.
    wallet->AddCoinToStorage(5000);
    EXPECT_EQ(tab->CurrentState(), TierButtonState::Unlocked);
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(own->alpha, 1);
    EXPECT_EQ(wallet->Coins(), 5000);
}

TEST_F(TierTab, TheFirstTiersTabStartsUnlockedAndADamagedFileMeansTheDefault) {
    // 9 is not a state a tab can have, so the saved value is dropped. The default then depends on
    // isFirstTier: unlocked here, locked for the tab in the first test.
    Write("TierButton_Tier2.json", R"({"tierButtonState": 9})");
    Build(true);
    EXPECT_EQ(tab->CurrentState(), TierButtonState::Unlocked);
}

namespace {

// The shipped tank beside the level's flow and its upgrade window.
class Look : public UpgradeRig {
protected:
    // The flow and window are loaded before the tank, so the saved upgrades are there when it
    // starts. One frame runs before its parts are looked up.
    void Spawn() {
        w.Ground(200);
        Load();
        tank = w.LoadPrefab("prefabs/tank.json");
        ASSERT_TRUE(tank);
        w.Frames(1);
        handler = tank->GetComponent<MeshHandler>();
        player = tank->GetComponent<PlayerController>();
        ASSERT_TRUE(handler && player);
        ASSERT_EQ(handler->tiers.size(), 3u);
    }
    // A path that does not exist fails the test instead of passing for a hidden part. Only the
    // object's own flag is read, so a part can count as shown while its parent is hidden.
    bool Shown(const char* path) const {
        GameObject* o = tank->Find(path);
        EXPECT_TRUE(o) << path;
        return o && o->activeSelf();
    }
    // Every part of every swapper that is shown, by path from the tank.
    std::vector<std::string> ShownParts() const {
        // Empty slots are skipped. The parts come out in the order of the lists, so two results
        // can be compared directly to prove that nothing changed.
        std::vector<std::string> out;
        for (MeshSwapper* s : handler->meshSwappers)
            for (auto* list : {&s->hpObjects, &s->speedObjects, &s->damageObjects})
                for (GameObject* o : *list)
                    if (o && o->activeSelf()) out.push_back(o->Path());
        return out;
    }

    GameObject* tank = nullptr;
    MeshHandler* handler = nullptr;
    PlayerController* player = nullptr;
};

}  // namespace

TEST_F(Look, TheTierCallbackShowsOneModelWithItsTurretAndGuns) {
    Spawn();
    EXPECT_TRUE(Shown("Hull/Tier1"));
    // The callback counts tiers from zero, so 1 means Tier2. The SetHPMesh, SetDamageMesh and
    // SetSpeedMesh calls in the next test count from one.
    panel->OnTierChanged.Invoke(1);
    EXPECT_FALSE(Shown("Hull/Tier1"));
    EXPECT_TRUE(Shown("Hull/Tier2"));
    EXPECT_FALSE(Shown("Hull/Tier3"));
    EXPECT_TRUE(Shown("Hull/Turret/Tier2Turret"));
    EXPECT_FALSE(Shown("Hull/Turret/Tier1Turret"));
    EXPECT_TRUE(Shown("Hull/Turret/MainGun/Tier2Barrel"));
    EXPECT_TRUE(Shown("Hull/Turret/MachineGun/Tier2Mesh"));
    EXPECT_FALSE(Shown("Hull/Turret/MachineGun/Tier1Mesh"));
    handler->ChangeTier(7);  // a damaged tier index keeps what is shown
    EXPECT_TRUE(Shown("Hull/Tier2"));
}

TEST_F(Look, LevelsShowTheirPartsOnlyEverAddingAndOnlyForTiersOneToThree) {
    Spawn();
    const std::vector<std::string> before = ShownParts();
    // These are the values just outside 1 to 3 on both sides, and a negative one. They must be
    // ignored and not used as an index.
    for (int tier : {0, 4, -1}) {
        handler->SetHPMesh(tier, 3);
        handler->SetDamageMesh(tier, 3);
        handler->SetSpeedMesh(tier, 3);
    }
    // The tier is valid here, but level 0 has no parts to show.
    handler->SetDamageMesh(2, 0);
    EXPECT_EQ(ShownParts(), before);

    // Level 3 shows three damage parts: the machine gun, the PTRK and the second tier's brake. The
    // first tier's own brake stays hidden although the tank is still on that tier.
    handler->SetDamageMesh(2, 3);
    EXPECT_TRUE(Shown("Hull/Turret/MachineGun"));
    EXPECT_TRUE(Shown("Hull/Turret/PTRK"));
    EXPECT_TRUE(Shown("Hull/Turret/MainGun/Tier2Barrel/Brake"));
    EXPECT_FALSE(Shown("Hull/Turret/MainGun/Tier1Barrel/Brake"));

    handler->SetSpeedMesh(1, 3);
    EXPECT_TRUE(Shown("Hull/Tier1/Exhausts"));
    handler->SetSpeedMesh(1, 1);  // lower after higher: nothing hidden
    EXPECT_TRUE(Shown("Hull/Tier1/Exhausts"));
    EXPECT_TRUE(Shown("Hull/Tier1/TrackGuards"));
    // The level is cut to the length of the list, so the parts there are get shown and nothing is
    // read past the end.
    handler->SetHPMesh(3, 99);  // more than the list holds
    EXPECT_TRUE(Shown("Hull/Tier3/ArmourSide"));
}

TEST_F(Look, TheGunsOfTheDamageLevelsFireOnlyOnceShownAfterTheAnnouncement) {
    // Saved at level 3 of 4, so one damage part, the brake, must remain hidden even at the end.
    Write("DAMAGE_SAVE.json", R"({"prise": 121, "level": 3, "maxLevel": 4, "subLevel": 0,
                                  "pointToTier": 3, "upgradesCount": 2})");
    Spawn();
    // The saved level is not applied to the model at once. After the first frame the guns are
    // still off, and they appear within the next 0.6 s.
    EXPECT_FALSE(Shown("Hull/Turret/MachineGun"));
    EXPECT_FALSE(Shown("Hull/Turret/PTRK"));
    w.Seconds(0.6f);
    EXPECT_TRUE(Shown("Hull/Turret/MachineGun"));  // level 3: two damage parts
    EXPECT_TRUE(Shown("Hull/Turret/PTRK"));
    EXPECT_FALSE(Shown("Hull/Turret/MainGun/Tier1Barrel/Brake"));
}

TEST_F(Look, DeathTurnsEveryRendererDeadAndAHealBringsTheLivingLookBack) {
    Spawn();
    ASSERT_TRUE(handler->deadMat);
    // Guards the loops below, which would pass without checking anything if the list were empty.
    ASSERT_GT(handler->meshes.size(), 20u);
    player->GetDamage(100000);
    for (MeshRenderer* r : handler->meshes) EXPECT_EQ(r->material, handler->deadMat);
    // Healing works on a destroyed tank as well: it restores the material and the full 200 health.
    player->Heal();
    for (MeshRenderer* r : handler->meshes) EXPECT_EQ(r->material, handler->standardMat);
    EXPECT_EQ(player->HealthPoints(), 200);
}

TEST_F(Look, TheTankTakesHealthAndSpeedFromTheUpgradesAndFromTheSavedStats) {
    Write("Player_Stats.json", R"({"speedPoint": 9.0, "healthPoint": 242, "damagePoint": 0})");
    Spawn();
    EXPECT_EQ(player->HealthPoints(), 242);
    EXPECT_EQ(player->MovementSpeed(), 9.0f);
    // Leaves 42 of 242, so the 266 expected next shows both the higher maximum and the refill.
    player->GetDamage(200);
    panel->TryUpgrade(UpgradeType::Health);  // a health upgrade also refills the tank
    EXPECT_EQ(player->HealthPoints(), 266);
    // Speed goes from 9.0 to 9.135, a gain of 1.5 percent on the saved value, not on the default
    // of 8.
    panel->TryUpgrade(UpgradeType::Speed);
    EXPECT_FLOAT_EQ(player->MovementSpeed(), 9.135f);
    // More than the 266 the tank has. Healing must return to the upgraded health, not to the 242
    // it started with.
    player->GetDamage(300);
    player->Heal();  // back to the saved health
    EXPECT_EQ(player->HealthPoints(), 266);
}

TEST_F(Look, ImpossibleSavedStatsGiveTheTankItsOwnDefaults) {
    // A negative speed is plainly wrong; a health of 50 is positive but below the tank's own 200,
    // and is replaced too.
    Write("Player_Stats.json", R"({"speedPoint": -3, "healthPoint": 50, "damagePoint": 0})");
    Spawn();
    EXPECT_EQ(player->HealthPoints(), 200);
    EXPECT_EQ(player->MovementSpeed(), 8.0f);
}

namespace {

// The tank on open ground and the shipped upgrade area ahead of it (or under it).
class Area : public Look {
protected:
    // The tank is spawned at its own place and only the area is moved, so the position given
    // decides whether the tank starts inside it.
    void Place(Vector3 at) {
        Spawn();
        GameObject* a = w.LoadPrefab("prefabs/upgrades/upgrade_area.json");
        ASSERT_TRUE(a);
        a->transform().SetPosition(at);
        area = a->GetComponent<UpgradeArea>();
        ASSERT_TRUE(area && area->slider && area->sliderGroup);
        tank->GetComponent<Animator>()->SetEnabled(false);
        stick = TouchInput::Instance()->Joystick();
        w.Frames(1);
    }
    // The two frames after the release let the tank take in the centred stick before the test
    // looks at it.
    void Drive(Vector2 dir, float seconds) {
        stick->Drag(dir);
        w.Seconds(seconds);
        stick->Release();
        w.Frames(2);
    }

    UpgradeArea* area = nullptr;
    Joystick* stick = nullptr;
};

}  // namespace

TEST_F(Area, StayingFillsTheBarAndOpensTheWindowOncePerVisit) {
    Place({0, 0, 0});
    // Partway through the filling: the bar is visible and has moved, but the window is still
    // closed.
    w.Seconds(0.4f);
    EXPECT_EQ(area->sliderGroup->alpha, 1);
    EXPECT_GT(area->slider->value(), 0.1f);
    EXPECT_FALSE(panel->IsOpened());
    // This makes 0.9 s in all. At 60 frames a second, 46 steps take about 0.77 s, so the bar fills
    // between the two checks.
    w.Seconds(0.5f);  // 46 steps of one frame each
    EXPECT_TRUE(panel->IsOpened());
    EXPECT_EQ(area->sliderGroup->alpha, 0);
    EXPECT_EQ(Game_UI::Instance()->windowType, WindowType::Upgrade);

    EXPECT_TRUE(panel->closeButton->Click());
    // More than twice the filling time. Closing the window does not start the bar again; the tank
    // has to leave first.
    w.Seconds(2);  // still inside: not again
    EXPECT_FALSE(panel->IsOpened());
    EXPECT_EQ(area->sliderGroup->alpha, 0);
}

TEST_F(Area, LeavingCancelsAndComingBackStartsFromEmpty) {
    Place({0, 0, 9});
    Drive({0, 1}, 0.9f);  // in
    ASSERT_TRUE(area->PlayerInArea());
    EXPECT_EQ(area->sliderGroup->alpha, 1);
    // The tank is set outside directly, since driving out could take longer than the bar needs to
    // fill.
    tank->transform().SetPosition({0, 0.8f, -10});  // out before the bar is full
    w.Frames(3);
    EXPECT_FALSE(area->PlayerInArea());
    EXPECT_EQ(area->sliderGroup->alpha, 0);
    // Longer than a whole filling, so a bar that was only hidden and still running would open the
    // window here.
    w.Seconds(1);
    EXPECT_FALSE(panel->IsOpened());

    tank->transform().SetPosition({0, 0.8f, 9});
    // Waits for the area to notice the tank and stops at the first frame that does. The bar has
    // then hardly begun, and any progress kept from the first visit would exceed 0.05.
    for (int i = 0; i < 10 && !area->PlayerInArea(); ++i) w.Frames(1);
    ASSERT_TRUE(area->PlayerInArea());
    EXPECT_LT(area->slider->value(), 0.05f);
    w.Seconds(1);
    EXPECT_TRUE(panel->IsOpened());
}

// The level ends while the bar fills (the army kills the last enemy): the win window stays, and
// its button still leads on.
TEST_F(Area, ABarThatFillsAfterTheWinOpensNothing) {
    Place({0, 0, 0});
    // Long enough to start the bar but too short to fill it, so the level is won in the middle.
    w.Seconds(0.2f);
    ASSERT_TRUE(area->PlayerInArea());
    GameStateHandler::Instance()->ChangeState(GameState::Win);
    Game_UI::Instance()->OpenWindow(WindowType::Win);
    w.Seconds(1);
    EXPECT_FALSE(panel->IsOpened());
    EXPECT_NE(Game_UI::Instance()->windowType, WindowType::Upgrade);
    EXPECT_EQ(area->sliderGroup->alpha, 0);
}

TEST_F(Area, WhileTheWindowIsOpenOrForOtherBodiesNothingStarts) {
    Place({0, 0, 30});
    // The box stands inside the area without being the player, and a full second with it there
    // must not even show the bar.
    w.Box({0, 1, 30}, {1, 1, 1}, testing_support::CombatWorld::kUnits);  // a unit standing in
    w.Seconds(1);
    EXPECT_EQ(area->sliderGroup->alpha, 0);
    // The window is opened before the tank arrives, so the entry itself is ignored: PlayerInArea
    // stays false although the tank stands in the middle.
    Game_UI::Instance()->OpenWindow(WindowType::Upgrade);
    tank->transform().SetPosition({0, 0.8f, 30});
    w.Seconds(1);
    EXPECT_FALSE(area->PlayerInArea());
    EXPECT_EQ(area->sliderGroup->alpha, 0);
}
