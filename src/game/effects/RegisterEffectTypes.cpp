/*
 * Registers ten component types, two platform joints and eight game effects, each under a text
 * name. The names are plain strings beside the class, so renaming a class does not change its
 * registered name; PEDestoryTimed is spelled the same way in both. RegisterEffectsTypes registers
 * the same eight effects under the same names, but not the joints.
 */
#include "game/effects/RegisterEffectTypes.h"

#include "game/effects/BloodSplatter.h"
#include "game/effects/MaterialSwapper.h"
#include "game/effects/PEDestoryTimed.h"
#include "game/effects/ParticleHandler.h"
#include "game/effects/RagdollController.h"
#include "game/effects/StickmanMatSwapper.h"
#include "game/effects/VehicleCrushController.h"
#include "game/effects/VehicleMatSwapper.h"
#include "platform/data/TypeRegistry.h"
#include "platform/physics/Joints.h"

namespace game {

void RegisterEffectTypes(platform::TypeRegistry& r) {
    r.RegisterComponent<platform::HingeJoint>("HingeJoint");
    r.RegisterComponent<platform::ConeTwistJoint>("ConeTwistJoint");
    r.RegisterComponent<MaterialSwapper>("MaterialSwapper");
    r.RegisterComponent<StickmanMatSwapper>("StickmanMatSwapper");
    r.RegisterComponent<VehicleMatSwapper>("VehicleMatSwapper");
    r.RegisterComponent<RagdollController>("RagdollController");
    r.RegisterComponent<VehicleCrushController>("VehicleCrushController");
    r.RegisterComponent<BloodSplatter>("BloodSplatter");
    r.RegisterComponent<ParticleHandler>("ParticleHandler");
    r.RegisterComponent<PEDestoryTimed>("PEDestoryTimed");
}

}  // namespace game
