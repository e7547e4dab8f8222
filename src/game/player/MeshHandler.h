#pragma once

#include <vector>

#include "platform/core/Singleton.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace game {

class MeshSwapper;
class UpgradePanel;

// The tank's look: one model per tier and, within it, the parts of the current health, speed
// and damage levels (from the upgrade model's announcements); the dead material at death and
// the living one at every heal.
// Listens while enabled, the upgrade panel's OnTierChanged and its HP, speed and damage level
// events.
class MeshHandler : public platform::Singleton<MeshHandler> {
public:
    std::vector<platform::GameObject*> tiers;  // index 0 for tier 1
    std::vector<MeshSwapper*> meshSwappers;    // index 0 for tier 1
    // Renderers that show alive or dead; empty means every renderer under the tier models.
    std::vector<platform::MeshRenderer*> meshes;
    // The living look; none means each part's own colour.
    const platform::Material* standardMat = nullptr;
    const platform::Material* deadMat = nullptr;

    void ChangeTankMaterial(bool isAlive);
    // Handlers of the upgrade model's lists: tier index from 0; tier 1-3 with a level.
    // A tier model is shown with its swapper's followers.
    void ChangeTier(int tier);
    void SetHPMesh(int tier, int level);
    void SetSpeedMesh(int tier, int level);
    void SetDamageMesh(int tier, int level);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("tiers", &MeshHandler::tiers);
        f.Field("meshSwappers", &MeshHandler::meshSwappers);
        f.Field("meshes", &MeshHandler::meshes);
        f.Field("standardMat", &MeshHandler::standardMat);
        f.Field("deadMat", &MeshHandler::deadMat);
    }

private:
    MeshSwapper* SwapperOf(int tier) const;

    UpgradePanel* upgradePanel = nullptr;
};

}  // namespace game
