/*
 * Registers fifteen component types under text names: the animation, sound, muzzle flash and pad
 * components, and the hit, death, wreck and particle effects. Eight of them, from MaterialSwapper
 * to PEDestoryTimed, are also registered by RegisterEffectTypes under the same names, so a rename
 * has to be made in both functions. The two joint types are not registered here; a ragdoll's
 * joints get their names from RegisterEffectTypes. Each string stands apart from its class, so
 * changing the class name leaves the registered name as it was.
 */
#include "game/effects/RegisterEffectsTypes.h"

#include "game/effects/AnimationController.h"
#include "game/effects/AudioHandler.h"
#include "game/effects/AudioManager.h"
#include "game/effects/BloodSplatter.h"
#include "game/effects/EngineSound.h"
#include "game/effects/MaterialSwapper.h"
#include "game/effects/MuzzleFlash.h"
#include "game/effects/OneShotSound.h"
#include "game/effects/PEDestoryTimed.h"
#include "game/effects/PadFill.h"
#include "game/effects/ParticleHandler.h"
#include "game/effects/RagdollController.h"
#include "game/effects/StickmanMatSwapper.h"
#include "game/effects/VehicleCrushController.h"
#include "game/effects/VehicleMatSwapper.h"
#include "platform/data/TypeRegistry.h"

namespace game {

void RegisterEffectsTypes(platform::TypeRegistry& r) {
    r.RegisterComponent<AnimationController>("AnimationController");
    r.RegisterComponent<AudioHandler>("AudioHandler");
    r.RegisterComponent<AudioManager>("AudioManager");
    r.RegisterComponent<MaterialSwapper>("MaterialSwapper");
    r.RegisterComponent<StickmanMatSwapper>("StickmanMatSwapper");
    r.RegisterComponent<VehicleMatSwapper>("VehicleMatSwapper");
    r.RegisterComponent<RagdollController>("RagdollController");
    r.RegisterComponent<VehicleCrushController>("VehicleCrushController");
    r.RegisterComponent<BloodSplatter>("BloodSplatter");
    r.RegisterComponent<ParticleHandler>("ParticleHandler");
    r.RegisterComponent<PEDestoryTimed>("PEDestoryTimed");
    r.RegisterComponent<EngineSound>("EngineSound");
    r.RegisterComponent<OneShotSound>("OneShotSound");
    r.RegisterComponent<MuzzleFlash>("MuzzleFlash");
    r.RegisterComponent<PadFill>("PadFill");
}

}  // namespace game
