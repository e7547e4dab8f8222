#pragma once

#include <fstream>
#include <string>

#include "game/base/BarrackUpgrader.h"
#include "game/base/BarracksBuilder.h"
#include "game/base/UnitFactory.h"
#include "game/base/UnitPositionHandler.h"
#include "game/flow/CoinWallet.h"
#include "game/flow/GameStateHandler.h"
#include "game/player/PlayerController.h"
#include "game/player/TouchInput.h"
#include "game/units/BaseBotAI.h"
#include "game/units/BotStateProvider.h"
#include "game/units/EnemyGroup.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileStore.h"
#include "platform/storage/TempDir.h"
#include "platform/ui/Joystick.h"
#include "support/CombatWorld.h"

namespace testing_support {

// A level's flow with the army's command, a data folder of its own, a ground and the tank
// parked out of the way; barracks come from their prefabs, their units from a real pool.
class BaseRig {
public:
    BaseRig() {
        w.engine.Install<platform::FileStore>(&files);
        w.LoadPrefab("prefabs/level_flow.json");
        w.Ground(240);
        w.Make("Army")->AddComponent<game::BotStateProvider>();
        // One enemy far away, so the level is not won for want of enemies.
        platform::GameObject* far = w.Make("FarGroup", nullptr, false);
        far->transform().SetPosition({110, 0, 110});
        far->AddComponent<game::EnemyGroup>();
        far->AddChild(w.loader.InstantiatePrefab("prefabs/units/soldier_enemy.json"));
        far->SetActive(true);
        tank = w.LoadPrefab("prefabs/tank.json");
        Park({60, 0.8f, 60});
        DeclarePool("Rifleman", "prefabs/units/rifleman_friend.json");
        DeclarePool("Rocketeer", "prefabs/units/rocket_friend.json");
        w.Frames(2);
    }

    void DeclarePool(const std::string& name, const std::string& prefab) {
        w.scene().pools().Declare(
            name, [this, prefab] { return w.loader.InstantiatePrefab(prefab); }, 2);
    }
    // A barrack prefab at `at`, with its build price (and, for several barracks of one kind in
    // one test, its name) set before it wakes.
    platform::GameObject* Barrack(const platform::Vector3& at = {0, 0, 0}, int prise = 0,
                                  const std::string& prefab = "prefabs/base/barrack_rifleman.json",
                                  const std::string& name = "") {
        auto tree = w.loader.InstantiatePrefab(prefab);
        EXPECT_TRUE(tree);
        auto* builder = tree->GetComponentInChildren<game::BarracksBuilder>(true);
        if (prise > 0) builder->prise = prise;
        if (!name.empty()) builder->barrackName = name;
        tree->transform().SetPosition(at);
        return w.scene().AddRoot(std::move(tree));
    }
    static game::BarracksBuilder* Builder(platform::GameObject* b) {
        return b->GetComponentInChildren<game::BarracksBuilder>(true);
    }
    static game::UnitFactory* Factory(platform::GameObject* b) {
        return b->GetComponent<game::UnitFactory>();
    }
    static game::BarrackUpgrader* Upgrader(platform::GameObject* b) {
        return b->GetComponentInChildren<game::BarrackUpgrader>(true);
    }
    static game::UnitPositionHandler* Parking(platform::GameObject* b) {
        return b->GetComponentInChildren<game::UnitPositionHandler>(true);
    }
    // Puts the tank down at `at`, at rest.
    void Park(const platform::Vector3& at) {
        tank->transform().SetPosition(at);
        if (auto* rb = tank->GetComponent<platform::Rigidbody>()) {
            rb->SyncPose();
            rb->SetVelocity({0, 0, 0});
        }
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir.Path() / name) << text;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(dir.Path() / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    game::CoinWallet* Wallet() { return game::CoinWallet::Instance(); }
    game::BotStateProvider* Army() { return game::BotStateProvider::Instance(); }
    platform::Joystick* Stick() { return game::TouchInput::Instance()->Joystick(); }
    void Coins(int n) {
        Wallet()->GetCoinFromStorage(Wallet()->Coins());
        Wallet()->AddCoinToStorage(n);
    }

    platform::testing::TempDir dir;
    platform::FileStore files{*platform::DataFolder::Open(dir.Path())};
    CombatWorld w;
    platform::GameObject* tank = nullptr;
};

}  // namespace testing_support
