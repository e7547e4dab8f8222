#pragma once

#include <string>
#include <vector>

#include "game/units/IWeapon.h"
#include "game/units/ShootPoint.h"
#include "platform/core/Behaviour.h"

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace game {

class PauseManager;
class Projectile;

// A bot's gun: one projectile per muzzle and call, all at the same point. A paused game
// fires nothing.
class BaseWeapon : public platform::Behaviour, public IWeapon {
public:
    // Every ShootPoint on this object and the active objects below it, in hierarchy order,
    // collected at start.
    std::vector<ShootPoint*> shootPoints;
    platform::GameObject* attackCanvas = nullptr;  // a rocket launcher's ground marker

    void Start() override;
    void Shoot(EntityType targetType, const std::string& poolName,
               const platform::Vector3& targetPos, int damagePoints) override;
    // Picks the next volley's impact point: on the ground (height 0) within `radius` of
    // `target`, measured horizontally; nearer the centre is likelier than on a flat disc.
    void SetTargetForRocket(const platform::Vector3& target, float radius);
    void SetAttackZone(platform::GameObject* zone) { attackCanvas = zone; }
    const platform::Vector3& TargetPosition() const { return targetPosition; }

    template <class F>
    static void Reflect(F& f) {
        f.Field("attackCanvas", &BaseWeapon::attackCanvas);
    }

protected:
    // A projectile from pool `poolName` at muzzle `point`; nullptr when there is none to give.
    game::Projectile* Projectile(const std::string& poolName, const ShootPoint& point);

    PauseManager* pauseManager = nullptr;
    platform::Vector3 targetPosition{0, 0, 0};
};

}  // namespace game
