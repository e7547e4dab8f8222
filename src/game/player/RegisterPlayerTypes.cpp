/*
 * Enters the tank's component and asset types in the registry it is given, each under a string
 * equal to its class name. The function holds no state, and its entries are independent template
 * calls.
 */
#include "game/player/RegisterPlayerTypes.h"

#include "game/player/BallisticTankGun.h"
#include "game/player/BarrelRecoil.h"
#include "game/player/GunHandler.h"
#include "game/player/HealArea.h"
#include "game/player/MeshHandler.h"
#include "game/player/MeshSwapper.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerData.h"
#include "game/player/PlayerMover.h"
#include "game/player/TankGun.h"
#include "game/player/TankWeaponData.h"
#include "game/player/TargetTracker.h"
#include "game/player/TouchInput.h"
#include "game/player/TowerRotater.h"
#include "platform/data/TypeRegistry.h"

namespace game {

void RegisterPlayerTypes(platform::TypeRegistry& r) {
    // Data types held by pointer, such as this one and TankWeaponData, go in through
    // RegisterAsset; behaviours go in through RegisterComponent.
    r.RegisterAsset<PlayerData>("PlayerData");
    r.RegisterComponent<PlayerController>("PlayerController");
    r.RegisterComponent<PlayerMover>("PlayerMover");
    r.RegisterComponent<TouchInput>("TouchInput");
    r.RegisterComponent<HealArea>("HealArea");
    // The turret and gun types are entered by RegisterWeaponTypes too, so a changed name has to be
    // changed in both places.
    r.RegisterComponent<TowerRotater>("TowerRotater");
    r.RegisterComponent<TargetTracker>("TargetTracker");
    r.RegisterAsset<TankWeaponData>("TankWeaponData");
    r.RegisterComponent<GunHandler>("GunHandler");
    r.RegisterComponent<TankGun>("TankGun");
    r.RegisterComponent<BallisticTankGun>("BallisticTankGun");
    // TankMachineGun and PTRK come from TankGun.h and add no members, but GunHandler's fields ask
    // for these exact types, so each has its own entry.
    r.RegisterComponent<TankMachineGun>("TankMachineGun");
    r.RegisterComponent<PTRK>("PTRK");
    r.RegisterComponent<BarrelRecoil>("BarrelRecoil");
    r.RegisterComponent<MeshHandler>("MeshHandler");
    r.RegisterComponent<MeshSwapper>("MeshSwapper");
}

}  // namespace game
