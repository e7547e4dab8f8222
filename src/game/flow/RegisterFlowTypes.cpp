/*
 * Enters the level-flow classes in the type registry, each under a name spelled like its class.
 */
#include "game/flow/RegisterFlowTypes.h"

#include "game/flow/BonusLifeDisplay.h"
#include "game/flow/CoinDisplay.h"
#include "game/flow/CoinLabel.h"
#include "game/flow/CoinWallet.h"
#include "game/flow/GameStarter.h"
#include "game/flow/GameStateHandler.h"
#include "game/flow/GameStatistic.h"
#include "game/flow/Game_UI.h"
#include "game/flow/LevelData.h"
#include "game/flow/LoseReasonDisplay.h"
#include "game/flow/PauseManager.h"
#include "game/flow/StatisticDisplay.h"
#include "game/flow/Timer.h"
#include "game/flow/TimerDisplay.h"
#include "platform/data/TypeRegistry.h"

namespace game {

void RegisterFlowTypes(platform::TypeRegistry& r) {
    // LevelData is a data asset, not a behaviour on an object, so it goes in through its own call;
    // the others are components.
    r.RegisterAsset<LevelData>("LevelData");
    // The name is a literal apart from the C++ type: renaming a class leaves its key as it was,
    // and changing the literal changes the key that lookups must use. A new component needs its
    // include above and a line here.
    r.RegisterComponent<GameStarter>("GameStarter");
    r.RegisterComponent<GameStateHandler>("GameStateHandler");
    r.RegisterComponent<LoseReasonDisplay>("LoseReasonDisplay");
    r.RegisterComponent<CoinLabel>("CoinLabel");
    r.RegisterComponent<PauseManager>("PauseManager");
    r.RegisterComponent<Timer>("Timer");
    r.RegisterComponent<TimerDisplay>("TimerDisplay");
    r.RegisterComponent<Game_UI>("Game_UI");
    r.RegisterComponent<CoinWallet>("CoinWallet");
    r.RegisterComponent<CoinDisplay>("CoinDisplay");
    r.RegisterComponent<GameStatistic>("GameStatistic");
    r.RegisterComponent<StatisticDisplay>("StatisticDisplay");
    r.RegisterComponent<BonusLifeDisplay>("BonusLifeDisplay");
}

}  // namespace game
