#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "game/flow/CoinWallet.h"
#include "game/upgrades/UpgradePanel.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileStore.h"
#include "platform/storage/TempDir.h"
#include "support/CombatWorld.h"

namespace testing_support {

// The level's flow with the real upgrade window (and physics, for the tank and the area), on a
// fresh data folder of its own. Files and preferences may be set before Load(), which builds the
// window (its creation reads them) and runs one frame (its start). Every callback of the upgrade
// model is logged in order.
class UpgradeRig : public ::testing::Test {
protected:
    void SetUp() override {
        folder = platform::DataFolder::Open(tmp.Path());
        ASSERT_TRUE(folder);
        files.emplace(*folder);
        w.engine.Install<platform::FileStore>(&*files);
    }

    void Load() {
        flow = w.LoadPrefab("prefabs/level_flow.json");
        ASSERT_TRUE(flow);
        panel = game::UpgradePanel::Instance();
        ASSERT_TRUE(panel);
        Listen();
        w.Frames(1);
        wallet = game::CoinWallet::Instance();
        ASSERT_TRUE(wallet);
    }

    void Listen() {
        auto two = [this](const char* name) {
            return [this, name](int tier, int level) {
                log.push_back(std::string(name) + "(" + std::to_string(tier) + "," +
                              std::to_string(level) + ")");
            };
        };
        panel->OnHPLevelChanged.Subscribe(two("HPLevel"));
        panel->OnDamageLevelChanged.Subscribe(two("DamageLevel"));
        panel->OnSpeedLevelChanged.Subscribe(two("SpeedLevel"));
        panel->OnHpChanged.Subscribe(
            [this](int v) { log.push_back("Hp(" + std::to_string(v) + ")"); });
        panel->OnDamageChanged.Subscribe(
            [this](int v) { log.push_back("Damage(" + std::to_string(v) + ")"); });
        panel->OnSpeedChanged.Subscribe(
            [this](float v) { log.push_back("Speed(" + std::to_string(v) + ")"); });
        panel->OnTierChanged.Subscribe([this](int t) {
            log.push_back("Tier(" + std::to_string(t) + ") stored " +
                          std::to_string(w.prefs.GetInt("currentTier", 1)));
        });
        panel->WindowOpened.Subscribe([this] { log.push_back("WindowOpened"); });
    }

    std::string Read(const std::string& name) const { return files->Read(name).value_or(""); }
    bool Exists(const std::string& name) const { return files->Exists(name); }
    void Write(const std::string& name, const std::string& text) { files->Write(name, text); }

    // Brings a type to its maximum level through the model (the payment is the caller's).
    void Max(game::UpgradeType type) {
        while (panel->GetStatsForUI(type).level < panel->GetStatsForUI(type).maxLevel)
            panel->TryUpgrade(type);
    }

    platform::testing::TempDir tmp;
    std::optional<platform::DataFolder> folder;
    std::optional<platform::FileStore> files;
    CombatWorld w;
    platform::GameObject* flow = nullptr;
    game::UpgradePanel* panel = nullptr;
    game::CoinWallet* wallet = nullptr;
    std::vector<std::string> log;
};

}  // namespace testing_support
