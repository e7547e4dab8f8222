#include "game/effects/VehicleCrushController.h"

#include "game/effects/ParticleHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

namespace game {

namespace {
constexpr const char* kPool = "Vehicle Dead";
constexpr int kMaxTiltDegrees = 45;
constexpr float kGunLaunchSpeed = 10;  // m/s along the gun's own up
}  // namespace

void VehicleCrushController::Start() {
    objectPool = platform::Engine::Current()->PoolsWith(kPool);
    // Its wreck burns for the rest of the level, beside every other wreck: one fire each.
    if (objectPool) objectPool->Plan(kPool, 1);
}

void VehicleCrushController::CrushVehicle() {
    platform::Engine* e = platform::Engine::Current();
    if (gun) {
        const float a =
            static_cast<float>(e->random().Range(-kMaxTiltDegrees, kMaxTiltDegrees + 1));
        platform::Transform& g = *gun->transform();
        g.SetParent(nullptr);
        // The third angle is the vehicle's quaternion z component read as degrees, as the wreck
        // has always tilted: under one degree, and 0 for a vehicle turned about the vertical only.
        const float q = transform()->rotation().z;
        gun->SetRotation(platform::EulerToQuaternion({a, a, q}));
        gun->SetKinematic(false);
        if (auto* box = gun->GetComponent<platform::BoxCollider>()) box->SetEnabled(true);
        // An impulse of 10 x mass on a body at rest (SetKinematic cleared its velocity). The
        // collider may have been off since the start, so the body may only be made at the next
        // physics step, which an impulse would miss; a velocity set now carries over to it.
        gun->SetVelocity(g.up() * kGunLaunchSpeed);
    }

    if (!objectPool) objectPool = e->PoolsWith(kPool);
    if (!objectPool) {
        platform::Log::Error(std::string("No object pool named '") + kPool + "'");
        return;
    }
    auto* fire = objectPool->Take<ParticleHandler>(kPool, transform()->position());
    if (!fire) return;
    platform::Transform& f = *fire->transform();
    f.SetEulerAngles({-90, 0, 0});
    f.SetParent(&body->transform());
}

}  // namespace game
