#include "app/RegisterTypes.h"

#include "game/ads/ADManager.h"
#include "game/ads/BannerManager.h"
#include "game/ads/GDPRManager.h"
#include "game/ads/GDPRPanel.h"
#include "game/ads/RateUsPanel.h"
#include "game/effects/AnimationController.h"
#include "game/flow/CoinDisplay.h"
#include "game/flow/CoinWallet.h"
#include "game/flow/GameStarter.h"
#include "game/flow/GameStateHandler.h"
#include "game/flow/GameStatistic.h"
#include "game/flow/Game_UI.h"
#include "game/flow/LevelData.h"
#include "game/flow/PauseManager.h"
#include "game/flow/StatisticDisplay.h"
#include "game/flow/Timer.h"
#include "game/flow/TimerDisplay.h"
#include "game/loot/BonusLifeDisplay.h"
#include "game/player/HealArea.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerData.h"
#include "game/player/PlayerMover.h"
#include "game/player/TouchInput.h"
#include "game/units/BaseBotAI.h"
#include "game/units/BotData.h"
#include "game/units/Tower.h"
#include "game/units/TowerData.h"
#include "game/units/TriggerArea.h"
#include "game/effects/AudioManager.h"
#include "game/effects/RegisterEffectTypes.h"
#include "game/loot/RegisterLootTypes.h"
#include "game/player/RegisterWeaponTypes.h"
#include "game/units/Helicopter.h"
#include "game/units/MLRS.h"
#include "game/units/SniperTank.h"
#include "game/units/StickmanUnit.h"
#include "game/units/VehicleUnit.h"
#include "platform/animation/AnimationEvents.h"
#include "platform/audio/RegisterAudioTypes.h"
#include "platform/animation/RegisterAnimationTypes.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RegisterRenderTypes.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace app {

void RegisterTypes(platform::TypeRegistry& r) {
    using namespace platform;
    r.RegisterComponent<RectTransform>("RectTransform");
    r.RegisterComponent<CanvasGroup>("CanvasGroup");
    r.RegisterComponent<Button>("Button");
    r.RegisterComponent<Slider>("Slider");
    r.RegisterComponent<Image>("Image");
    r.RegisterComponent<Text>("Text");
    r.RegisterComponent<Joystick>("Joystick");
    RegisterAnimationTypes(r);
    RegisterAudioTypes(r);
    r.RegisterComponent<SphereCollider>("SphereCollider");
    r.RegisterComponent<BoxCollider>("BoxCollider");
    r.RegisterComponent<CapsuleCollider>("CapsuleCollider");
    r.RegisterComponent<MeshCollider>("MeshCollider");
    r.RegisterComponent<Rigidbody>("Rigidbody");
    r.RegisterAsset<PhysicsLayers>("PhysicsLayers");
    r.RegisterComponent<NavMeshAgent>("NavMeshAgent");
    r.RegisterComponent<NavMeshSurface>("NavMeshSurface");
    r.RegisterComponent<NavMeshObstacle>("NavMeshObstacle");
    r.RegisterAsset<Material>("Material");
    r.RegisterComponent<MeshRenderer>("MeshRenderer");
    r.RegisterComponent<LineRenderer>("LineRenderer");
    r.RegisterComponent<TrailRenderer>("TrailRenderer");
    r.RegisterComponent<ParticleSystem>("ParticleSystem");
    r.RegisterComponent<Camera>("Camera");
    r.RegisterComponent<Light>("Light");
    RegisterRenderTypes(r);

    using namespace game;
    r.RegisterAsset<LevelData>("LevelData");
    r.RegisterComponent<GameStarter>("GameStarter");
    r.RegisterComponent<GameStateHandler>("GameStateHandler");
    r.RegisterComponent<PauseManager>("PauseManager");
    r.RegisterComponent<Timer>("Timer");
    r.RegisterComponent<TimerDisplay>("TimerDisplay");
    r.RegisterComponent<Game_UI>("Game_UI");
    r.RegisterComponent<CoinWallet>("CoinWallet");
    r.RegisterComponent<CoinDisplay>("CoinDisplay");
    r.RegisterComponent<GameStatistic>("GameStatistic");
    r.RegisterComponent<StatisticDisplay>("StatisticDisplay");
    r.RegisterComponent<ADManager>("ADManager");
    r.RegisterComponent<BannerManager>("BannerManager");
    r.RegisterComponent<GDPRManager>("GDPRManager");
    r.RegisterComponent<GDPRPanel>("GDPRPanel");
    r.RegisterComponent<RateUsPanel>("RateUsPanel");
    r.RegisterComponent<BonusLifeDisplay>("BonusLifeDisplay");
    r.RegisterComponent<AnimationController>("AnimationController");
    RegisterSoundTypes(r);
    RegisterLootTypes(r);
    RegisterEffectTypes(r);
    RegisterWeaponTypes(r);
    r.RegisterComponent<StickmanUnit>("StickmanUnit");
    r.RegisterComponent<VehicleUnit>("VehicleUnit");
    r.RegisterComponent<Helicopter>("Helicopter");
    r.RegisterComponent<MLRS>("MLRS");
    r.RegisterComponent<SniperTank>("SniperTank");
    // Animation events call the kinds' own methods, looked up by their dynamic type.
    AnimationEvents::Register<StickmanUnit>("Shoot", &StickmanUnit::Shoot);
    AnimationEvents::Register<VehicleUnit>("Shoot", &VehicleUnit::Shoot);
    AnimationEvents::Register<Helicopter>("Shoot", &Helicopter::Shoot);
    AnimationEvents::Register<MLRS>("Shoot", &MLRS::Shoot);
    AnimationEvents::Register<MLRS>("GetEnemyPosition", &MLRS::GetEnemyPosition);
    AnimationEvents::Register<SniperTank>("Shoot", &SniperTank::Shoot);
    r.RegisterAsset<PlayerData>("PlayerData");
    r.RegisterComponent<PlayerController>("PlayerController");
    r.RegisterComponent<PlayerMover>("PlayerMover");
    r.RegisterComponent<TouchInput>("TouchInput");
    r.RegisterComponent<HealArea>("HealArea");
    r.RegisterAsset<BotData>("BotData");
    r.RegisterComponent<BaseRangeAI>("BaseRangeAI");
    AnimationEvents::Register<BaseRangeAI>("Shoot", &BaseRangeAI::Shoot);
    r.RegisterComponent<TriggerArea>("TriggerArea");
    r.RegisterAsset<TowerData>("TowerData");
    r.RegisterComponent<Tower>("Tower");
}

}  // namespace app
