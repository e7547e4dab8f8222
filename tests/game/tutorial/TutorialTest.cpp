#include "game/tutorial/Tutorial.h"

#include <gtest/gtest.h>

#include "game/base/BarracksBuilder.h"
#include "game/effects/PadFill.h"
#include "game/flow/CoinWallet.h"
#include "game/flow/GameStateHandler.h"
#include "game/flow/Game_UI.h"
#include "game/hud/WayPointer.h"
#include "game/tutorial/RegisterTutorialTypes.h"
#include "game/tutorial/TutorialTargets.h"
#include "game/tutorial/TutorialUI.h"
#include "game/units/BaseBotAI.h"
#include "game/units/EnemyGroup.h"
#include "game/units/EnemyHandler.h"
#include "game/units/RegisterUnitsTypes.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text.h"
#include "support/CombatWorld.h"

using namespace game;
using namespace platform;
using testing_support::CombatWorld;

namespace {

// A tutorial level reduced to what the script touches: the level's flow, the tank, a first
// group and a held-back one of one soldier each, the hint widgets, the three upgrade buttons
// and the exit button, the joystick, the upgrade area and the build place. The barrack is
// reported built by its own callback list; building it is the base's business.
class TutorialLevel : public ::testing::Test {
protected:
    // `tutorialFirst`: the tutorial's object comes before the groups, so its start runs
    // before theirs.
    void Build(bool tutorialFirst) {
        RegisterUnitsTypes(TypeRegistry::Global());
        w.LoadPrefab("prefabs/level_flow.json");
        w.Ground(100);
        ASSERT_TRUE(w.LoadPrefab("prefabs/tank.json"));
        GameObject* script = nullptr;
        // Wired while inactive, as a loaded scene is: it wakes with its references set.
        if (tutorialFirst) script = w.Make("Tutorial", nullptr, false);
        first = Group("FirstGroup", {0, 0, 30});
        held = Group("HeldGroup", {30, 0, 30});
        if (!tutorialFirst) script = w.Make("Tutorial", nullptr, false);

        GameObject* hud = w.Make("Hud", nullptr, false);
        hints = hud->AddComponent<CanvasGroup>();
        ui = hud->AddComponent<TutorialUI>();
        ui->dragToMovePanel = w.Make("DragToMove", hud)->AddComponent<CanvasGroup>();
        ui->enemyPointer = w.Make("EnemyPointer", hud)->AddComponent<CanvasGroup>();
        ui->homePointer = w.Make("HomePointer", hud)->AddComponent<CanvasGroup>();
        ui->questPointer = w.Make("QuestPointer", hud)->AddComponent<CanvasGroup>();
        ui->upgradeHand = w.Make("UpgradeHand", hud)->AddComponent<Image>();
        ui->exitHand = w.Make("ExitHand", hud)->AddComponent<Image>();
        ui->enemyPointer->alpha = ui->homePointer->alpha = ui->questPointer->alpha = 0;
        ui->upgradeHand->SetEnabled(false);
        ui->exitHand->SetEnabled(false);
        health = Add<Button>("HealthButton", hud);
        damage = Add<Button>("DamageButton", hud);
        speed = Add<Button>("SpeedButton", hud);
        exit = Add<Button>("ExitButton", hud);
        ui->upgradeButtons = {health, damage, speed};
        for (Button* b : {health, damage, speed}) b->onClick.Subscribe([this] { ++bought; });
        stick = Add<Joystick>("Joystick", hud);

        w.Make("UpgradeTarget");
        w.Make("BuyTarget");
        w.Make("AttackTarget");
        upgradeArea = w.Make("UpgradeArea", nullptr, false);
        barrack = w.Make("BuildPlace", nullptr, false);
        builder = Builder(barrack);
        quest = QuestPointer(hud, {upgradeArea, barrack});
        pad = Add<CanvasGroup>("BattlePadLook");

        script->AddComponent<TutorialTargets>();
        tutorial = script->AddComponent<Tutorial>();
        tutorial->tutorialUI = ui;
        tutorial->enemyGroup = first;
        tutorial->enemyGroups = {held};
        tutorial->joystick = stick;
        tutorial->upgradeArea = upgradeArea;
        tutorial->barrack = barrack;
        tutorial->attackArea = pad;
        tutorial->upDamageButton = damage;
        tutorial->exitButton = exit;
        tutorial->barracksBuilder = builder;
        tutorial->questWayPointer = quest;
        hud->SetActive(true);
        script->SetActive(true);
        w.Frames(3);
    }
    template <class T>
    T* Add(const std::string& name, GameObject* parent = nullptr) {
        return w.Make(name, parent)->AddComponent<T>();
    }
    // The arrow at the quest's places, with its two pictures.
    QuestWayPointer* QuestPointer(GameObject* hud, std::vector<GameObject*> places) {
        GameObject* o = w.Make("QuestArrow", hud);
        auto* q = o->AddComponent<QuestWayPointer>();
        q->pointerImage = o->AddComponent<Image>();
        q->icon = w.Make("Icon", o);
        q->iconImage = q->icon->AddComponent<Image>();
        q->positions.assign(places.begin(), places.end());
        return q;
    }
    // A builder with the parts a barrack's prefab gives it.
    BarracksBuilder* Builder(GameObject* place) {
        GameObject* o = w.Make("Builder", place, false);
        auto* b = o->AddComponent<BarracksBuilder>();
        b->factory = w.Make("Building", place);
        b->unitPos = w.Make("Parking", place);
        b->buildPlace = w.Make("Pad", place);
        b->priseText = Add<Text>("Label", place);
        b->padFill = Add<PadFill>("Fill", place);
        o->SetActive(true);
        return b;
    }
    EnemyGroup* Group(const std::string& name, const Vector3& at) {
        GameObject* root = w.Make(name, nullptr, false);
        root->transform().SetPosition(at);
        EnemyGroup* g = root->AddComponent<EnemyGroup>();
        auto bot = w.loader.InstantiatePrefab("prefabs/units/soldier_enemy.json");
        root->AddChild(std::move(bot));
        root->SetActive(true);
        return g;
    }
    static void Clear(EnemyGroup* g) {
        for (BaseBotAI* bot : g->enemies) bot->GetDamage(100000);
    }
    void Drag() {
        stick->Drag({0, 1});
        w.Frames(1);
        stick->Release();
    }
    int Coins() const { return CoinWallet::Instance()->Coins(); }
    GameState State() const { return GameStateHandler::Instance()->gameState(); }
    // The script from the first drag to the barrack built.
    void PlayThrough() {
        Drag();
        Clear(first);
        w.Frames(1);
        damage->Click();
        exit->Click();
        builder->OnFactoryBuilded.Invoke();
        w.Frames(1);
    }

    CombatWorld w;
    Tutorial* tutorial = nullptr;
    TutorialUI* ui = nullptr;
    EnemyGroup* first = nullptr;
    EnemyGroup* held = nullptr;
    Button *health = nullptr, *damage = nullptr, *speed = nullptr, *exit = nullptr;
    Joystick* stick = nullptr;
    GameObject* upgradeArea = nullptr;
    GameObject* barrack = nullptr;
    QuestWayPointer* quest = nullptr;
    BarracksBuilder* builder = nullptr;
    CanvasGroup* pad = nullptr;
    CanvasGroup* hints = nullptr;  // the group over every hint
    int bought = 0;
};

}  // namespace

TEST_F(TutorialLevel, EachStepOpensTheNextPartOfTheLevel) {
    Build(false);
    EXPECT_EQ(tutorial->Step(), 1);
    EXPECT_EQ(pad->alpha, 0);
    EXPECT_FALSE(held->gameObject()->activeSelf());
    EXPECT_EQ(ui->dragToMovePanel->alpha, 1);

    Drag();
    EXPECT_EQ(tutorial->Step(), 2);
    EXPECT_EQ(ui->dragToMovePanel->alpha, 0);
    EXPECT_EQ(ui->enemyPointer->alpha, 1);

    const int coins = Coins();
    Clear(first);
    w.Frames(1);
    EXPECT_EQ(tutorial->Step(), 3);
    EXPECT_TRUE(upgradeArea->activeSelf());
    EXPECT_EQ(Coins(), coins + Tutorial::kGift);
    // The hand points at the menu's damage button: it waits for the menu.
    EXPECT_FALSE(ui->upgradeHand->enabled());
    Game_UI::Instance()->OpenWindow(WindowType::Upgrade);
    w.Frames(1);
    EXPECT_TRUE(ui->upgradeHand->enabled());
    EXPECT_EQ(ui->questPointer->alpha, 1);
    EXPECT_EQ(ui->enemyPointer->alpha, 0);
    EXPECT_FALSE(exit->IsClickable());

    EXPECT_TRUE(damage->Click());
    EXPECT_EQ(tutorial->Step(), 4);
    EXPECT_EQ(bought, 1);  // the upgrade itself still went through
    EXPECT_FALSE(ui->upgradeHand->enabled());
    EXPECT_TRUE(ui->exitHand->enabled());
    EXPECT_TRUE(exit->IsClickable());

    EXPECT_TRUE(exit->Click());
    Game_UI::Instance()->OpenWindow(WindowType::Game);  // the menu closes
    EXPECT_EQ(tutorial->Step(), 5);
    EXPECT_FALSE(ui->exitHand->enabled());
    EXPECT_TRUE(barrack->activeSelf());
    EXPECT_EQ(quest->target.Get(),
              barrack);  // the arrow turns from the upgrade area to the build place
    EXPECT_EQ(w.prefs.GetInt(Tutorial::kTutorialKey, 0), 0);

    builder->OnFactoryBuilded.Invoke();
    EXPECT_EQ(tutorial->Step(), 6);
    EXPECT_EQ(pad->alpha, 1);
    EXPECT_TRUE(held->gameObject()->activeSelf());
    EXPECT_EQ(ui->enemyPointer->alpha, 1);
    EXPECT_EQ(ui->homePointer->alpha, 1);
    EXPECT_EQ(ui->questPointer->alpha, 0);
    for (Button* b : {health, damage, speed}) EXPECT_TRUE(b->IsClickable());
    EXPECT_EQ(w.prefs.GetInt(Tutorial::kTutorialKey, 0), 1);

    // Each step ran once: its trigger firing again changes nothing.
    builder->OnFactoryBuilded.Invoke();
    Drag();
    EXPECT_EQ(tutorial->Step(), 6);
    EXPECT_EQ(Coins(), coins + Tutorial::kGift);
}

// The hints sit under the level's windows and leave with their step: the battle sign goes when
// the army is sent, nothing of the tutorial covers a window, and the red pointer never leads to
// a group that is held back.
TEST_F(TutorialLevel, HintsSitUnderTheWindowsAndLeaveWithTheirStep) {
    Build(false);
    EnemyHandler* enemies = EnemyHandler::Instance();
    EXPECT_EQ(enemies->NearestEnemyPos(), first->gameObject());
    Drag();
    Clear(first);
    w.Frames(1);
    EXPECT_EQ(enemies->NearestEnemyPos(), nullptr);  // the held group is not there yet
    struct Case {
        WindowType window;
        float hints;
    };
    for (const Case c :
         {Case{WindowType::Upgrade, 0}, Case{WindowType::Settings, 0}, Case{WindowType::Game, 1}}) {
        Game_UI::Instance()->OpenWindow(c.window);
        w.Frames(1);
        EXPECT_EQ(hints->alpha, c.hints) << static_cast<int>(c.window);
    }
    damage->Click();
    exit->Click();
    builder->OnFactoryBuilded.Invoke();
    w.Frames(1);
    EXPECT_EQ(enemies->NearestEnemyPos(), held->gameObject());
    EXPECT_EQ(pad->alpha, 1);
    GameStateHandler::Instance()->ChangeState(GameState::Attack);
    EXPECT_EQ(pad->alpha, 0);
    GameStateHandler::Instance()->ChangeState(GameState::Win);
    w.Frames(1);
    EXPECT_EQ(hints->alpha, 0);  // the rate-us and win titles stand clear
}

TEST_F(TutorialLevel, OnlyTheStepsOwnTriggerAdvancesIt) {
    Build(false);
    // The first group falls before the first drag: nothing opens.
    const int coins = Coins();
    Clear(first);
    w.Frames(1);
    EXPECT_EQ(tutorial->Step(), 1);
    EXPECT_EQ(Coins(), coins);
    EXPECT_FALSE(upgradeArea->activeSelf());
    Drag();
    EXPECT_EQ(tutorial->Step(), 2);  // and it never will: that group's call has been made
}

TEST_F(TutorialLevel, TheMenuAllowsTheDamageUpgradeThenOnlyLeaving) {
    Build(false);
    Drag();
    Clear(first);
    w.Frames(1);
    // Health and speed buy as usual but do not advance the script; the exit takes no taps.
    EXPECT_TRUE(health->Click());
    EXPECT_TRUE(speed->Click());
    EXPECT_FALSE(exit->Click());
    EXPECT_EQ(tutorial->Step(), 3);
    EXPECT_EQ(bought, 2);

    EXPECT_TRUE(damage->Click());
    for (Button* b : {health, damage, speed}) EXPECT_FALSE(b->Click());
    EXPECT_EQ(bought, 3);
    EXPECT_TRUE(exit->Click());
    for (Button* b : {health, damage, speed}) EXPECT_FALSE(b->IsClickable());
    builder->OnFactoryBuilded.Invoke();
    for (Button* b : {health, damage, speed}) EXPECT_TRUE(b->IsClickable());
}

// Whichever start runs first, the held-back group has registered before it is put away, so the
// level is not won when the first group falls, and is won when the held-back one does.
class TutorialStartOrder : public TutorialLevel, public ::testing::WithParamInterface<bool> {};

TEST_P(TutorialStartOrder, HeldBackGroupsStillCount) {
    Build(GetParam());
    EXPECT_FALSE(held->gameObject()->activeSelf());
    EXPECT_EQ(EnemyHandler::Instance()->Groups().size(), 2u);
    PlayThrough();
    EXPECT_EQ(State(), GameState::Game);
    EXPECT_TRUE(held->gameObject()->activeSelf());
    Clear(held);
    w.Frames(1);
    EXPECT_EQ(State(), GameState::Win);
}

INSTANTIATE_TEST_SUITE_P(Tutorial, TutorialStartOrder, ::testing::Bool(), [](const auto& info) {
    return info.param ? "TutorialFirst" : "GroupsFirst";
});
