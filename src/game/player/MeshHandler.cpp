/*
 * Switches the tank's visible models, parts and materials. Awake settles the list of renderers
 * that ChangeTankMaterial later repaints, and between enable and disable the upgrade panel's
 * events drive the tier and level methods. Tier changes arrive as an index from 0 and are used
 * directly, while level changes carry a tier from 1 to 3 and pass through SwapperOf, which turns
 * it into an index.
 */
#include "game/player/MeshHandler.h"

#include <algorithm>

#include "game/player/MeshSwapper.h"
#include "game/upgrades/UpgradePanel.h"
#include "platform/core/GameObject.h"

namespace game {

void MeshHandler::Awake() {
    Singleton::Awake();
    // A list that was filled in beforehand is kept as it is; gathering happens only for an empty
    // one.
    if (!meshes.empty()) return;
    // Every renderer of the models and of the level parts (some parts, the guns, are shared by
    // the tiers and sit outside the models), each once.
    std::vector<platform::GameObject*> roots(tiers.begin(), tiers.end());
    for (MeshSwapper* s : meshSwappers) {
        if (!s) continue;
        for (auto* list : {&s->hpObjects, &s->speedObjects, &s->damageObjects, &s->followers})
            roots.insert(roots.end(), list->begin(), list->end());
    }
    std::vector<platform::MeshRenderer*> found;
    for (platform::GameObject* root : roots)
        if (root) root->GetComponentsInChildren(found, true);
    for (platform::MeshRenderer* r : found)
        if (std::find(meshes.begin(), meshes.end(), r) == meshes.end()) meshes.push_back(r);
}

void MeshHandler::OnEnable() {
    // The panel is remembered so that OnDisable detaches from the same object these handlers were
    // attached to, even if Instance() would by then return something else.
    upgradePanel = UpgradePanel::Instance();
    if (!upgradePanel) return;
    upgradePanel->OnTierChanged.Subscribe(this, &MeshHandler::ChangeTier);
    upgradePanel->OnHPLevelChanged.Subscribe(this, &MeshHandler::SetHPMesh);
    upgradePanel->OnSpeedLevelChanged.Subscribe(this, &MeshHandler::SetSpeedMesh);
    upgradePanel->OnDamageLevelChanged.Subscribe(this, &MeshHandler::SetDamageMesh);
}

void MeshHandler::OnDisable() {
    if (!upgradePanel) return;
    upgradePanel->OnTierChanged.Unsubscribe(this, &MeshHandler::ChangeTier);
    upgradePanel->OnHPLevelChanged.Unsubscribe(this, &MeshHandler::SetHPMesh);
    upgradePanel->OnSpeedLevelChanged.Unsubscribe(this, &MeshHandler::SetSpeedMesh);
    upgradePanel->OnDamageLevelChanged.Unsubscribe(this, &MeshHandler::SetDamageMesh);
    upgradePanel = nullptr;
}

void MeshHandler::ChangeTier(int tier) {
    const int count = static_cast<int>(tiers.size());
    if (tier < 0 || tier >= count) return;  // a damaged "currentTier" keeps the model shown
    // Everything is hidden first and the chosen tier is shown only after the loop. An object
    // listed as a follower of several tiers therefore ends up visible, whereas showing and hiding
    // in one pass could switch it off again at a later index.
    for (int i = 0; i < count; ++i) {
        if (tiers[i]) tiers[i]->SetActive(false);
        if (i < static_cast<int>(meshSwappers.size()) && meshSwappers[i])
            for (platform::GameObject* o : meshSwappers[i]->followers)
                if (o) o->SetActive(false);
    }
    if (tiers[tier]) tiers[tier]->SetActive(true);
    // The swapper list may be shorter than the tier list; such a tier shows its model without
    // followers.
    if (tier < static_cast<int>(meshSwappers.size()) && meshSwappers[tier])
        for (platform::GameObject* o : meshSwappers[tier]->followers)
            if (o) o->SetActive(true);
}

void MeshHandler::ChangeTankMaterial(bool isAlive) {
    const platform::Material* material = isAlive ? standardMat : deadMat;
    for (platform::MeshRenderer* r : meshes)
        if (r) r->material = material;
}

MeshSwapper* MeshHandler::SwapperOf(int tier) const {
    // Tier 1 gives index 0. Tier 0 gives nullptr, and so does tier 3 when only two swappers are
    // listed; the three callers then change nothing.
    if (tier < 1 || tier > 3 || tier > static_cast<int>(meshSwappers.size())) return nullptr;
    return meshSwappers[tier - 1];
}

void MeshHandler::SetHPMesh(int tier, int level) {
    if (MeshSwapper* s = SwapperOf(tier)) s->SetHPMesh(level);
}

void MeshHandler::SetSpeedMesh(int tier, int level) {
    if (MeshSwapper* s = SwapperOf(tier)) s->SetSpeedMesh(level);
}

void MeshHandler::SetDamageMesh(int tier, int level) {
    if (MeshSwapper* s = SwapperOf(tier)) s->SetDamageMesh(level);
}

}  // namespace game
